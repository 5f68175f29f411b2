/* The document painter.  Every element already carries its rectangle in
 * document coordinates; drawing subtracts the window's scroll offsets.  The
 * painter keeps nothing between calls apart from the document's
 * top-visible element, which it writes. */
#include "document/painter.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/align.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/forms.h"
#include "document/layout.h"
#include "document/linelayout.h"
#include "document/measure.h"
#include "document/tablelayout.h"
#include "document/textpool.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"

/* ---- colours ---- */

/* A colour the page gave (its given-flag) counts unless document
 * attributes are ignored. */
static int InForce(const Document *d, unsigned flag)
{
    return (d->docFlags & flag) && !gPrefs.Ignore_Document_Attributes;
}

/* The colour of text that is no link: the page's, the system's or the
 * preference. */
static COLORREF TextColour(const Document *d)
{
    if (InForce(d, DOC_FLAG_TEXT))
        return d->textColor;
    if (gPrefs.Use_System_Colors)
        return GetSysColor(COLOR_WINDOWTEXT);
    return gPrefs.Text_Color;
}

// The run's own font colour comes first, so it wins even inside a link. Then come the visited
// link, the plain link and ordinary text. kindData1.fontColor is read only for a text element
// flagged EF_FONT_COLOR.
void DRAW_SetElementTextColor(HDC dc, const DocElement *e, Document *d)
{
    COLORREF colour;
    if (e->kind == ELEM_TEXT && (e->flags & EF_FONT_COLOR))
        colour = e->kindData1.fontColor;
    else if ((e->flags & EF_LINK) && (e->flags & EF_VISITED))
        colour = InForce(d, DOC_FLAG_VLINK) ? d->visitedColor : gPrefs.Anchor_Color_Visited;
    else if (e->flags & EF_LINK)
        colour = InForce(d, DOC_FLAG_LINK) ? d->linkColor : gPrefs.Anchor_Color;
    else
        colour = TextColour(d);
    SetTextColor(dc, colour);
}

/* ---- small drawing helpers ---- */

static void Offset(RECT *r, const WindowRecord *w)
{
    // Turns document coordinates into window coordinates: with scrollY 300, a top of 500 becomes
    // 200.
    OffsetRect(r, -w->scrollX, -w->scrollY);
}

static void FillBand(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    // Callers may pass bands that collapse on very small shapes, such as the right edge of a rule
    // one pixel high; those draw nothing.
    if (right <= left || bottom <= top)
        return;
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, brush);
}

// Uses whatever pen and brush the context holds, so the inside is filled too. Outline is the
// variant that leaves the inside alone.
void DRAW_Rectangle(HDC dc, const RECT *r)
{
    Rectangle(dc, r->left, r->top, r->right, r->bottom);
}

// LineTo leaves out its end point, and the next line starts there, so the frame closes. The right
// and bottom lines lie at r->right and r->bottom themselves, one pixel further out than Rectangle
// would put them.
static void Outline(HDC dc, const RECT *r)
{
    MoveToEx(dc, r->left, r->top, 0);
    LineTo(dc, r->right, r->top);
    LineTo(dc, r->right, r->bottom);
    LineTo(dc, r->left, r->bottom);
    LineTo(dc, r->left, r->top);
}

// Rectangles that merely touch do not meet: one ending at 100 and one starting at 100 give 0.
static int Meets(const RECT *a, const RECT *b)
{
    return a->left < b->right && a->right > b->left && a->top < b->bottom && a->bottom > b->top;
}

// Leaves the font selected and does not hand back the old one, so the caller must restore it;
// DRAW_ElementList does so once after its walk. Without a font the previous one stays selected.
static void SelectFontOf(HDC dc, Document *d, int index)
{
    FontRecord *font = FONT_GetForRun(d, &d->elements[index]);
    if (font && font->font)
        SelectObject(dc, font->font);
}

/* ---- rules, tables ---- */

static void DrawRule(WindowRecord *w, HDC dc, Document *d, const DocElement *e)
{
    RECT r;
    LAY_RuleRect(&r, e);
    Offset(&r, w);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // An unshaded rule is one solid block in the text colour. The brush is created here and so
    // must be deleted, unlike the system brushes below, which belong to Windows.
    if (e->flags & EF_RULE_NOSHADE) {
        HBRUSH brush = CreateSolidBrush(TextColour(d));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return;
    }
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    // Dark top and left edges with light right and bottom ones make the rule look sunken. The
    // light bands start one pixel in, which leaves the top right and bottom left corners dark.
    FillBand(dc, r.left, r.top, r.right, r.top + 1, shadow);
    FillBand(dc, r.left, r.top, r.left + 1, r.bottom, shadow);
    FillBand(dc, r.right - 1, r.top + 1, r.right, r.bottom, light);
    FillBand(dc, r.left + 1, r.bottom - 1, r.right, r.bottom, light);
}

/* ---- images ---- */

static int IsDocked(const DocElement *e)
{
    // This range test needs the docking values of align to stay consecutive, with ALIGN_DOCK_LEFT
    // first and ALIGN_DOCK_BOTTOM last.
    return e->align >= ALIGN_DOCK_LEFT && e->align <= ALIGN_DOCK_BOTTOM;
}

// On an 8-bit screen the colour table holds indices into the palette selected in the context,
// otherwise RGB values. The palette must therefore be selected before images are drawn, as
// DRAW_ElementList does with PAL_Select.
static UINT ColourUsage(void)
{
    return gApp.screenDepth == 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
}

// The four bands lie inside r, each b pixels thick, so the border takes its room from the
// element's box. An image with a map counts as a link here even without EF_LINK.
static void DrawImageBorder(HDC dc, Document *d, const DocElement *e, const RECT *r, int b)
{
    COLORREF colour;
    if (e->flags & (EF_LINK | EF_USEMAP))
        colour = (e->flags & EF_VISITED) ? d->visitedColor : d->linkColor;
    else
        colour = TextColour(d);
    HBRUSH brush = CreateSolidBrush(colour);
    FillBand(dc, r->left, r->top, r->left + b, r->bottom, brush);
    FillBand(dc, r->right - b, r->top, r->right, r->bottom, brush);
    FillBand(dc, r->left, r->top, r->right, r->top + b, brush);
    FillBand(dc, r->left, r->bottom - b, r->right, r->bottom, brush);
    DeleteObject(brush);
}

// Draws either the picture with its border or, when the picture cannot be used, a placeholder of
// border, text and perhaps a red cross. It needs w->paintDC to be set and changes no layout data.
void DRAW_ImageElement(WindowRecord *w, int index, int print)
{
    if (!w || !w->currentDoc || !w->paintDC)
        return;
    Document *d = w->currentDoc;
    if (index < 0 || index >= d->elementCount)
        return;
    HDC dc = w->paintDC;
    const DocElement *e = &d->elements[index];
    ImageInfo *info = e->kindData2.image;
    if (!info || IsDocked(e))
        return;
    int b = LAY_Scale(d, e->border);
    RECT box = e->rect;
    int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    // On screen the picture must fill the box exactly: at 100 pixels wide with a border of 2, the
    // box must be 104 wide. Printing stretches the picture instead, so there the sizes may differ.
    int drawable = (info->flags & 7) == 0 &&
                   (print || (info->width == boxWidth - 2 * b && info->height == boxHeight - 2 * b));
    RECT shown = box;
    Offset(&shown, w);
    if (drawable) {
        // A picture that passes the test but has no header or bits yet draws nothing, not even its
        // border or text.
        if (!info->header || !info->bits)
            return;
        if (print) {
            DIB_StretchDraw(dc, shown.left + b, shown.top + b, boxWidth - 2 * b, boxHeight - 2 * b,
                            0, 0, info->width, info->height, info);
        } else if ((info->flags & (IMG_LOADING | IMG_PARTIAL)) && info->firstPass) {
            // During the first pass only the decoded rows are drawn. Source rows count from the
            // bottom of the picture, so the top rows start at height - rows: with 50 of 200 rows
            // ready, the source starts at row 150.
            int rows = info->readyRow;
            if (rows > info->height)
                rows = info->height;
            if (rows > 0)
                DIB_DrawImage(w, dc, box.left, box.top, box.right, box.top + 2 * b + rows, b, 0,
                              info->height - rows, info->width, rows, info->bits, info->header,
                              ColourUsage(), SRCCOPY, info->transparent);
        } else {
            DIB_DrawImage(w, dc, box.left, box.top, box.right, box.bottom, b, 0, 0, info->width,
                          info->height, info->bits, info->header, ColourUsage(), SRCCOPY,
                          info->transparent);
        }
        if (b > 0)
            DrawImageBorder(dc, d, e, &shown, b);
        return;
    }
    // Without text there is no placeholder at all, and the border is left out as well.
    if (e->textOffset < 0 || e->textLength == 0)
        return;
    if (b > 0)
        DrawImageBorder(dc, d, e, &shown, b);
    FontRecord *font = FONT_GetDefault(d);
    if (font && font->font)
        SelectObject(dc, font->font);
    DRAW_SetElementTextColor(dc, e, d);
    // The inset of 2 * b on each side matches the four scaled borders that LAY_ScaledImageSize
    // adds to the text's extent. Clipping to the box keeps longer text from running over its
    // neighbours.
    d->text.ops->drawRun(&d->text, font, e->textOffset, e->textLength, dc, shown.left + 2 * b,
                         shown.top + 2 * b, &shown, ETO_CLIPPED);
    // The cross runs from corner to corner, one pixel inside the border. The old pen goes back
    // into the context before the red one is deleted, since a selected pen must not be deleted.
    if (info->flags & 3) {
        HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        int inset = b + 1;
        MoveToEx(dc, shown.left + inset, shown.top + inset, 0);
        LineTo(dc, shown.right - inset, shown.bottom - inset);
        MoveToEx(dc, shown.right - inset, shown.top + inset, 0);
        LineTo(dc, shown.left + inset, shown.bottom - inset);
        SelectObject(dc, old);
        DeleteObject(red);
    }
}

// Paints only what has been decoded since the last drawing, without repainting the whole element.
// It reads drawnRow and drawnPass but does not advance them.
void DRAW_ImageRowsProgressive(WindowRecord *w, int index)
{
    if (!w || !w->currentDoc || !w->paintDC)
        return;
    Document *d = w->currentDoc;
    if (index < 0 || index >= d->elementCount)
        return;
    const DocElement *e = &d->elements[index];
    ImageInfo *info = e->kindData2.image;
    if (e->kind != ELEM_IMAGE || !info || IsDocked(e) || !info->header || !info->bits)
        return;
    int b = LAY_Scale(d, e->border);
    const RECT &box = e->rect;
    int drawn = info->drawnRow;
    int decoded = info->readyRow > info->height ? info->height : info->readyRow;
    // A drawn count that is negative or beyond the decoded rows cannot be continued from, so
    // drawing starts again at the top.
    if (drawn < 0 || drawn > decoded)
        drawn = 0;
    // A newer pass is ready: the rows below the drawn ones are painted first, down to the
    // picture's last row (source row 0). Then drawn goes back to 0, so the step below repaints the
    // decoded rows from the top.
    if (!info->firstPass && info->readyPass > info->drawnPass) {
        if (drawn < info->height)
            DIB_DrawImage(w, w->paintDC, box.left, box.top + drawn, box.right, box.bottom, b, 0,
                          0, info->width, info->height - drawn, info->bits, info->header,
                          ColourUsage(), SRCCOPY, info->transparent);
        drawn = 0;
    }
    // With height 200, 50 rows drawn and 80 decoded, this paints 30 rows from source row 120,
    // starting 50 pixels below the box's top.
    if (decoded > drawn)
        DIB_DrawImage(w, w->paintDC, box.left, box.top + drawn, box.right, box.top + 2 * b + decoded,
                      b, 0, info->height - decoded, info->width, decoded - drawn, info->bits,
                      info->header, ColourUsage(), SRCCOPY, info->transparent);
}

/* ---- form fields when printing ---- */

/* The window's text, allocated; 0 when memory runs out. */
static char *WindowText(HWND window)
{
    int n = GetWindowTextLengthA(window);
    char *text = (char *)malloc((size_t)n + 1);
    if (!text)
        return 0;
    // Keeps the result a valid empty string should GetWindowTextA copy nothing. The caller frees
    // the text.
    text[0] = 0;
    GetWindowTextA(window, text, n + 1);
    return text;
}

/* The text of a list item, allocated; 0 when there is none. */
static char *ItemText(HWND control, int item, int combo)
{
    // Both list and combo messages answer -1 for an item that does not exist, which ends here as
    // no text.
    LRESULT n = SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, item, 0);
    if (n < 0)
        return 0;
    char *text = (char *)malloc((size_t)n + 1);
    if (!text)
        return 0;
    text[0] = 0;
    SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, item, (LPARAM)text);
    text[n] = 0;
    return text;
}

// Prints the rows the list currently shows, from its top index on. The number of rows comes from
// the control's size on screen and is then spread over the printed height h.
static void DrawListPicture(HDC dc, HWND control, RECT r, int h)
{
    RECT window;
    GetWindowRect(control, &window);
    LRESULT itemHeight = SendMessageA(control, LB_GETITEMHEIGHT, 0, 0);
    int rows = itemHeight > 0 ? (int)((window.bottom - window.top) / itemHeight) : 0;
    if (rows <= 0 || h / rows <= 0) {
        /* a list that shows no whole row prints as its frame */
        DRAW_Rectangle(dc, &r);
        return;
    }
    // A window 100 pixels high with items of 16 shows 6 rows; printed at h = 610 each row gets
    // 101, so the frame is 606 high and may end a little above r.bottom.
    int rowHeight = h / rows;
    RECT frame = {r.left, r.top, r.right, r.top + rows * rowHeight};
    DRAW_Rectangle(dc, &frame);
    RECT inner = frame;
    // The second frame leaves a column one row height wide at the right, which the item texts
    // below keep out of.
    inner.right -= rowHeight;
    DRAW_Rectangle(dc, &inner);
    int count = (int)SendMessageA(control, LB_GETCOUNT, 0, 0);
    int top = (int)SendMessageA(control, LB_GETTOPINDEX, 0, 0);
    // With bottom alignment the y given to ExtTextOutA is the lower edge of the text, so each item
    // sits on the bottom of its row.
    UINT oldAlign = SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
    COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
    for (int i = 0; i < rows; i++) {
        int item = top + i;
        // A list with fewer items than rows leaves the remaining rows blank.
        if (item < 0 || item >= count)
            break;
        RECT row = {r.left + 1, r.top + i * rowHeight, r.right - rowHeight - 1,
                    r.top + (i + 1) * rowHeight};
        char *text = ItemText(control, item, 0);
        if (!text)
            continue;
        UINT options = ETO_CLIPPED;
        // LB_GETSEL answers a negative value on error, hence the test for more than 0. ETO_OPAQUE
        // fills the whole row with the black background, not just the part behind the letters.
        if (SendMessageA(control, LB_GETSEL, item, 0) > 0) {
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkColor(dc, RGB(0, 0, 0));
            options |= ETO_OPAQUE;
        }
        ExtTextOutA(dc, row.left + rowHeight / 8, row.bottom - 1, options, &row, text,
                    (UINT)strlen(text), 0);
        // The colours are reset after each item, or the rows after a selected one would come out
        // white on black too.
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        free(text);
    }
    SetTextAlign(dc, oldAlign);
}

// The picture is made from the live control window's text and state, so a field without one prints
// nothing. Insets and button shapes are fractions of the height h and so grow with the printed
// size.
static void DrawFieldPicture(WindowRecord *w, HDC dc, const DocElement *e)
{
    if (!e->control || !e->control->controlWindow)
        return;
    HWND control = e->control->controlWindow;
    RECT r = e->rect;
    Offset(&r, w);
    int h = r.bottom - r.top;
    switch (e->kind) {
    case ELEM_INPUT_TEXT: {
        char *text = WindowText(control);
        if (!text)
            return;
        DRAW_Rectangle(dc, &r);
        RECT inside = r;
        inside.left += h / 8;
        UINT format = e->control->multiLine ? DT_NOPREFIX | DT_WORDBREAK
                                            : DT_NOPREFIX | DT_SINGLELINE | DT_WORDBREAK | DT_VCENTER;
        DrawTextA(dc, text, -1, &inside, format);
        free(text);
        break;
    }
    case ELEM_INPUT_PASSWORD: {
        char *text = WindowText(control);
        if (!text)
            return;
        // The characters are overwritten before drawing, so only their number shows on paper.
        for (char *c = text; *c; c++)
            *c = '*';
        r.left += h / 8;
        DRAW_Rectangle(dc, &r);
        DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        free(text);
        break;
    }
    case ELEM_INPUT_CHECKBOX: {
        // The box is a square as wide as the element is high, at its left edge, whatever the
        // element's width.
        RECT square = {r.left, r.top, r.left + h, r.bottom};
        DRAW_Rectangle(dc, &square);
        if (SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            MoveToEx(dc, square.left, square.top, 0);
            LineTo(dc, square.right, square.bottom);
            MoveToEx(dc, square.right, square.top, 0);
            LineTo(dc, square.left, square.bottom);
        }
        break;
    }
    case ELEM_INPUT_RADIO: {
        int x = r.left, y = r.top;
        // Arc with the same start and end point draws the full circle and leaves its inside
        // unfilled.
        Arc(dc, x, y, x + h, y + h, x, y + h / 2, x, y + h / 2);
        if (SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
            // The dot is inset by a fifth of the height: at h = 20 it runs from 4 to 16.
            Ellipse(dc, x + h / 5, y + h / 5, x + h - h / 5, y + h - h / 5);
            SelectObject(dc, old);
        }
        break;
    }
    case ELEM_INPUT_SUBMIT:
    case ELEM_INPUT_RESET: {
        char *text = WindowText(control);
        if (!text)
            return;
        RoundRect(dc, r.left, r.top, r.right, r.bottom, h / 3, h / 3);
        DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        free(text);
        break;
    }
    case ELEM_SELECT_COMBO: {
        LRESULT selected = SendMessageA(control, CB_GETCURSEL, 0, 0);
        // A combo box with nothing selected prints nothing, not even its frame.
        if (selected == CB_ERR)
            return;
        char *text = ItemText(control, (int)selected, 1);
        if (!text)
            return;
        DRAW_Rectangle(dc, &r);
        RECT field = r;
        // Splits off a square of side h at the right: a field of 200 by 20 keeps 180 for the text.
        field.right -= h;
        DRAW_Rectangle(dc, &field);
        field.left += h / 8;
        DrawTextA(dc, text, -1, &field,
                  DT_NOPREFIX | DT_SINGLELINE | DT_WORDBREAK | DT_VCENTER);
        free(text);
        break;
    }
    case ELEM_SELECT_LIST:
    case ELEM_SELECT_MULTI:
        DrawListPicture(dc, control, r, h);
        break;
    case ELEM_TEXTAREA: {
        char *text = WindowText(control);
        if (!text)
            return;
        DRAW_Rectangle(dc, &r);
        DrawTextA(dc, text, -1, &r, DT_NOPREFIX | DT_WORDBREAK);
        free(text);
        break;
    }
    default:
        break;
    }
}

/* ---- the walk ---- */

static void DrawElement(WindowRecord *w, HDC dc, Document *d, int index, int drawFields,
                        int print)
{
    const DocElement *e = &d->elements[index];
    switch (e->kind) {
    case ELEM_TEXT:
        DRAW_SetElementTextColor(dc, e, d);
        d->text.ops->drawRun(&d->text, FONT_GetForRun(d, &d->elements[index]), e->textOffset,
                             e->textLength, dc,
                             e->rect.left - w->scrollX, e->rect.top - w->scrollY, 0, 0);
        break;
    case ELEM_IMAGE:
    case ELEM_INPUT_IMAGE:
        DRAW_ImageElement(w, index, print);
        break;
    case ELEM_RULE:
        DrawRule(w, dc, d, e);
        break;
    case ELEM_TABLE_BEGIN:
    case ELEM_CELL_BEGIN:
        // Tables and cells are only outlined, because their contents are elements of their own
        // that the walk reaches separately.
        if (e->border) {
            RECT r;
            if (e->kind == ELEM_TABLE_BEGIN)
                LAY_TableBodyRect(d, index, &r);
            else
                LAY_CellBorders(d, index, &r);
            if (!IsRectEmpty(&r)) {
                Offset(&r, w);
                Outline(dc, &r);
            }
        }
        break;
    default:
        if (drawFields && LAY_IsFormField(e->kind))
            DrawFieldPicture(w, dc, e);
        break;
    }
}

/* The first and last element to walk for the rectangle (document
 * coordinates), from the final lines. */
static void WalkBounds(Document *d, const RECT *r, int *start, int *stop)
{
    int line = 0;
    if (*start == DRAW_NONE) {
        while (line <= d->restartLine && d->lines[line].bottom < r->top)
            line++;
        // A rectangle below all the lines falls back to the last one.
        if (line > d->restartLine)
            line = d->restartLine;
        *start = d->lines[line].firstElement;
    }
    if (*stop == DRAW_NONE) {
        int k = line;
        while (k <= d->restartLine && d->lines[k].top <= r->bottom)
            k++;
        if (k > d->restartLine)
            *stop = d->lines[d->restartLine].lastElement;
        else
            *stop = k == 0 ? 0 : d->lines[k - 1].lastElement;
    }
}

// The rectangle comes in window coordinates. The function saves the context's state, walks the
// chain between the bounds, adds the floats, restores the state and finally lays the selection
// over the result. It draws nothing until a layout has recorded lines.
void DRAW_ElementList(WindowRecord *w, const RECT *rect, int drawFields, int startElement,
                      int stopElement, int opaque, int print)
{
    if (!w || !w->currentDoc || !w->paintDC || !rect)
        return;
    Document *d = w->currentDoc;
    if (d->lineCount == 0 || d->restartLine < 0 || !d->lines)
        return;
    if (d->restartLine >= d->lineCount)
        return;
    HDC dc = w->paintDC;
    PAL_Select(dc);
    COLORREF oldText = SetTextColor(dc, d->textColor);
    COLORREF oldBack = SetBkColor(dc, gPrefs.Background_Color);
    int oldMode = SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    UINT oldAlign = SetTextAlign(dc, TA_TOP | TA_LEFT);
    HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);

    RECT r = *rect;
    OffsetRect(&r, w->scrollX, w->scrollY);
    int bounded = startElement != DRAW_NONE || stopElement != DRAW_NONE;
    int start = startElement, stop = stopElement;
    WalkBounds(d, &r, &start, &stop);
    // At the top of the document the answer is known to be element 0. Otherwise -1 asks the walk
    // to record the first element that meets the rectangle. A walk with given bounds does not
    // reset the value.
    if (!bounded)
        d->topVisibleElement = w->scrollY == 0 ? 0 : -1;

    // No more steps than there are elements, so a chain that loops back on itself cannot hang the
    // painter.
    int guard = d->elementCount;
    for (int i = start; i >= 0 && i < d->elementCount && guard-- > 0; i = d->elements[i].next) {
        if (Meets(&d->elements[i].rect, &r)) {
            if (d->topVisibleElement == -1)
                d->topVisibleElement = i;
            SelectFontOf(dc, d, i);
            DrawElement(w, dc, d, i, drawFields, print);
        }
        // Tested after drawing, so the stop element itself is included. A stop of 0 sets no limit,
        // and the walk goes on to the chain's end.
        if (stop > 0 && i == stop)
            break;
    }
    /* Floats that start on a line above the rectangle reach into it. */
    for (DocFloat *f = d->floats; f; f = f->next) {
        int i = f->element;
        if (i < 0 || i >= d->elementCount || !Meets(&d->elements[i].rect, &r))
            continue;
        // A float of another kind is not drawn here, yet it can still become the top visible
        // element.
        if (d->topVisibleElement == -1)
            d->topVisibleElement = i;
        SelectFontOf(dc, d, i);
        int kind = d->elements[i].kind;
        if (kind == ELEM_IMAGE || kind == ELEM_INPUT_IMAGE)
            DRAW_ImageElement(w, i, print);
    }

    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextAlign(dc, oldAlign);
    /* The fonts belong to the font cache: the context must not keep one
     * (a printer context outlives none of them, a cache flush deletes them). */
    SelectObject(dc, oldFont);
    // The walk has just painted the text in its normal colours, so the highlight must follow it.
    // It is left out on paper and while the user is dragging a selection.
    if (!print && !w->dragSelecting)
        DRAW_UpdateSelection(w, d->highlightStart, d->highlightEnd, 1);
}

/* ---- selection ---- */

void DRAW_TextRunHighlighted(WindowRecord *w, int index, int from, int to)
{
    if (!w || !w->currentDoc || !w->paintDC)
        return;
    Document *d = w->currentDoc;
    if (index < 0 || index >= d->elementCount || d->elements[index].kind != ELEM_TEXT)
        return;
    HDC dc = w->paintDC;
    const DocElement *e = &d->elements[index];
    int length = e->textLength;
    // Both ends are included, and a negative end means the rest of the run: for 10 characters, -1
    // becomes 9. An empty run gives -1 and leaves at the test below.
    if (to < 0 || to >= length)
        to = length - 1;
    if (from < 0)
        from = 0;
    if (from > to)
        return;
    FontRecord *font = FONT_GetForRun(d, &d->elements[index]);
    e = &d->elements[index];
    HGDIOBJ oldFont = font && font->font ? SelectObject(dc, font->font) : 0;
    // Opaque mode makes the text output itself paint the highlight colour behind the letters; no
    // separate fill is needed.
    int oldMode = SetBkMode(dc, OPAQUE);
    COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    UINT oldAlign = SetTextAlign(dc, TA_TOP | TA_LEFT);
    SIZE lead = {0, 0};
    // The width of the characters before from places the highlighted part exactly over the text
    // already there: a run at x 100 with a lead of 21 starts at 121, less the scroll offset.
    FONT_MeasureText(font, dc, TXT_At(&d->text, e->textOffset), from, &lead);
    d->text.ops->drawRun(&d->text, font, e->textOffset + from, to - from + 1, dc,
                         e->rect.left + lead.cx - w->scrollX, e->rect.top - w->scrollY, 0, 0);
    SetTextAlign(dc, oldAlign);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
}

// Passes over anything but text, and runs with no character at from, so the walk in
// DRAW_UpdateSelection can hand it every element it meets.
static void HighlightFrom(WindowRecord *w, int index, int from, int to)
{
    const DocElement *e = &w->currentDoc->elements[index];
    if (e->kind == ELEM_TEXT && e->textLength > from)
        DRAW_TextRunHighlighted(w, index, from, to);
}

// With draw set, the highlight is painted straight into w->paintDC. Without it, the selection's
// area is invalidated and the window repainted at once. The end offset is exclusive here, while
// DRAW_TextRunHighlighted takes an inclusive one, hence the - 1 in the calls.
void DRAW_UpdateSelection(WindowRecord *w, TextPosition start, TextPosition end, int draw)
{
    if (!w || !w->currentDoc || start.element < 0)
        return;
    Document *d = w->currentDoc;
    if (start.element >= d->elementCount)
        return;
    if (!draw) {
        HRGN region = DRAW_SelectionRegion(w, start, end);
        if (region && w->viewWindow) {
            InvalidateRgn(w->viewWindow, region, TRUE);
            UpdateWindow(w->viewWindow);
        }
        // InvalidateRgn does not take over the region, so it is deleted here in either case.
        if (region)
            DeleteObject(region);
        return;
    }
    if (start.element == end.element) {
        // Offsets 3 to 7 highlight characters 3 to 6; equal or reversed offsets highlight nothing.
        if (end.offset > start.offset)
            HighlightFrom(w, start.element, start.offset, end.offset - 1);
        return;
    }
    int guard = d->elementCount;
    // Follows the chain, not the indices, because split tails are appended to the array but linked
    // in after their heads. The start must precede the end in the chain; otherwise everything to
    // the chain's end is highlighted.
    for (int i = start.element; i >= 0 && i < d->elementCount && guard-- > 0;
         i = d->elements[i].next) {
        if (i == start.element) {
            HighlightFrom(w, i, start.offset, -1);
        } else if (i == end.element) {
            if (end.offset > 0)
                HighlightFrom(w, i, 0, end.offset - 1);
            break;
        } else {
            HighlightFrom(w, i, 0, -1);
        }
    }
}

/* The width of the first n characters of a run in its font. */
static int LeadWidth(HDC dc, Document *d, int index, int n)
{
    if (n <= 0)
        return 0;
    const DocElement *e = &d->elements[index];
    // An offset past the run's end counts as its end.
    if (n > e->textLength)
        n = e->textLength;
    FontRecord *font = FONT_GetForRun(d, &d->elements[index]);
    e = &d->elements[index];
    HGDIOBJ old = font && font->font ? SelectObject(dc, font->font) : 0;
    SIZE size = {0, 0};
    FONT_MeasureText(font, dc, TXT_At(&d->text, e->textOffset), n, &size);
    if (old)
        SelectObject(dc, old);
    return size.cx;
}

// Builds the area of the selected text in window coordinates, cut to the client area. The caller
// owns the region and must delete it; 0 comes back for bad arguments or when no region can be
// made.
HRGN DRAW_SelectionRegion(WindowRecord *w, TextPosition start, TextPosition end)
{
    if (!w || !w->currentDoc || start.element < 0)
        return 0;
    Document *d = w->currentDoc;
    RECT client = {0, 0, 0, 0};
    if (w->viewWindow)
        GetClientRect(w->viewWindow, &client);
    RECT visible = client;
    OffsetRect(&visible, w->scrollX, w->scrollY);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region)
        return 0;
    HDC dc = GetDC(0);
    int inside = 0;
    int guard = d->elementCount;
    // The walk starts at the chain's head and switches inside on at the start element and off
    // after the end element, so text between them is taken whole.
    for (int i = 0; i >= 0 && i < d->elementCount && guard-- > 0; i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        int isStart = i == start.element, isEnd = i == end.element;
        if (isStart)
            inside = 1;
        if (e->kind == ELEM_TEXT && (inside || isEnd) && Meets(&e->rect, &visible)) {
            RECT r = e->rect;
            if (isStart && start.offset != 0)
                r.left += LeadWidth(dc, d, i, start.offset);
            // Measured from the element's own left edge, as r.left may already have moved. For a
            // run at 100 with a start width of 20 and an end width of 50, the part is 120 to 150.
            if (isEnd)
                r.right = e->rect.left + LeadWidth(dc, d, i, end.offset);
            Offset(&r, w);
            if (r.right > r.left) {
                HRGN part = CreateRectRgnIndirect(&r);
                if (part) {
                    // CombineRgn copies the shape into region, so part can be deleted straight
                    // away.
                    CombineRgn(region, region, part, RGN_OR);
                    DeleteObject(part);
                }
            }
        }
        if (isEnd)
            inside = 0;
    }
    ReleaseDC(0, dc);
    // Without a view window the client rectangle is empty, and so is the region returned.
    HRGN clip = CreateRectRgnIndirect(&client);
    if (clip) {
        CombineRgn(region, region, clip, RGN_AND);
        DeleteObject(clip);
    }
    return region;
}
