/* Window layout.  The line layout is not built yet: documents are not
 * positioned, and a layout call only checks that there is something to lay
 * out. */
#include "document/winlayout.h"

#include "core/document.h"
#include "core/window.h"

void LAY_ReformatWindow(WindowRecord *window)
{
    if (!window || !window->currentDoc || window->currentDoc->elementCount == 0)
        return;
}

void LAY_ReformatWindowFromTop(WindowRecord *window)
{
    if (!window || !window->currentDoc || window->currentDoc->elementCount == 0)
        return;
    window->currentDoc->restartLine = -1;
    LAY_ReformatWindow(window);
}

void LAY_LayoutForPrint(Document *document, const RECT *page)
{
    (void)document, (void)page;
}

int LAY_ImageSizeChanged(Document *document, int element)
{
    (void)document, (void)element;
    return 0;
}

int LAY_FindResizedImage(Document *document)
{
    (void)document;
    return 0;
}

void LAY_MarkVisitedLinks(Document *document)
{
    (void)document;
}

void LAY_NormalizeTextPos(Document *document, TextPosition *position)
{
    (void)document, (void)position;
}
