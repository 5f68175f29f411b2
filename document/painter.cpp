/* The document painter.  Not drawing yet: documents are not laid out, so
 * there is nothing to draw; the entry points exist for the view and the
 * printing code. */
#include "document/painter.h"

#include "core/window.h"

void DRAW_ElementList(WindowRecord *window, const RECT *rect, int drawFields, int startElement,
                      int stopElement, int opaque, int print)
{
    (void)window, (void)rect, (void)drawFields, (void)startElement, (void)stopElement;
    (void)opaque, (void)print;
}

void DRAW_ImageElement(WindowRecord *window, int element, int print)
{
    (void)window, (void)element, (void)print;
}

void DRAW_ImageRowsProgressive(WindowRecord *window, int element)
{
    (void)window, (void)element;
}

void DRAW_SetElementTextColor(HDC dc, const DocElement *element, Document *document)
{
    (void)element;
    if (dc && document)
        SetTextColor(dc, document->textColor);
}

void DRAW_UpdateSelection(WindowRecord *window, TextPosition start, TextPosition end, int draw)
{
    (void)window, (void)start, (void)end, (void)draw;
}

void DRAW_TextRunHighlighted(WindowRecord *window, int element, int from, int to)
{
    (void)window, (void)element, (void)from, (void)to;
}

HRGN DRAW_SelectionRegion(WindowRecord *window, TextPosition start, TextPosition end)
{
    (void)window, (void)start, (void)end;
    return 0;
}

void DRAW_Rectangle(HDC dc, const RECT *rect)
{
    Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
}
