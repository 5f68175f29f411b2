/* Conversion of documents to plain text (see totext.h).  Tables come out
 * row by row, a row to a line (wrapped like other text) with its cells a
 * blank apart. */
#include "document/totext.h"

#include <string.h>

#include "core/busy.h"
#include "core/bytebuffer.h"
#include "core/res.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/stylesheet.h"
#include "document/textpool.h"
#include "lumeret_document_ids.h"

enum { LINE_WIDTH = 72 };

struct PlainWriter {
    ByteBuffer *out;
    int lines;
    int column;
    int indent;
    int lineStart;        /* the indent is still to be written on this line */
    int bulletPending;
};

static void Put(PlainWriter *pw, const char *bytes, int n)
{
    if (n > 0)
        BUF_PutBlock(pw->out, bytes, n);
}

static int LastByteIsDigit(PlainWriter *pw)
{
    size_t n = BUF_Length(pw->out);
    if (n == 0)
        return 0;
    char last = ((const char *)BUF_Data(pw->out))[n - 1];
    return last >= '0' && last <= '9';
}

static void PLAIN_NewLine(PlainWriter *pw)
{
    Put(pw, "\r\n", 2);
    pw->lines++;
    pw->column = 0;
    pw->lineStart = 1;
}

static void PLAIN_WriteIndent(PlainWriter *pw)
{
    if (!pw->lineStart)
        return;
    int n = pw->indent / 2;
    if (n <= 0)
        return;
    /* A tab a level, the bullet of an item before the last: the tabs go in
     * blocks, as deep lists indent every line by dozens. */
    static const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (int left = n - 1; left > 0; left -= (int)sizeof kTabs - 1)
        Put(pw, kTabs, left < (int)sizeof kTabs - 1 ? left : (int)sizeof kTabs - 1);
    if (pw->bulletPending) {
        char bullet[3] = {' ', ' ', n == 1 ? '*' : n == 2 ? 'o' : '+'};
        Put(pw, bullet, 3);
        pw->bulletPending = 0;
    }
    Put(pw, kTabs, 1);
    pw->lineStart = 0;
}

static void PLAIN_WriteWrapped(PlainWriter *pw, const char *text, int length)
{
    while (length > 0) {
        if (pw->column + length <= LINE_WIDTH) {
            PLAIN_WriteIndent(pw);
            Put(pw, text, length);
            pw->column += length;
            return;
        }
        int limit = LINE_WIDTH - pw->column;
        if (limit > length - 1)
            limit = length - 1;
        int k = limit;
        while (k >= 1 && text[k] != ' ')
            k--;
        if (k >= 1) {
            PLAIN_WriteIndent(pw);
            Put(pw, text, k + 1);
            PLAIN_NewLine(pw);
            text += k + 1;
            length -= k + 1;
        } else if (pw->column == 0) {
            PLAIN_WriteIndent(pw);
            Put(pw, text, LINE_WIDTH);
            PLAIN_NewLine(pw);
            text += LINE_WIDTH;
            length -= LINE_WIDTH;
        } else {
            PLAIN_NewLine(pw);
        }
    }
}

static int StyleFills(Document *d, const DocElement *e)
{
    StyleSheet *sheet = d->styleSheet ? d->styleSheet : gStyleSheet;
    if (!sheet || e->style >= STYLE_COUNT || !sheet->styles[e->style])
        return 1;
    return sheet->styles[e->style]->fill != 0;
}

/* Characters from..to of a text element, wrapped when its style fills. */
static void WriteRun(PlainWriter *pw, Document *d, const DocElement *e, int from, int to)
{
    if (e->textOffset < 0 || e->textOffset + e->textLength > d->text.used)
        return;
    if (from < 0)
        from = 0;
    if (to > e->textLength)
        to = e->textLength;
    if (to <= from)
        return;
    const char *text = TXT_At(&d->text, e->textOffset + from);
    if (StyleFills(d, e)) {
        PLAIN_WriteWrapped(pw, text, to - from);
    } else {
        PLAIN_WriteIndent(pw);
        Put(pw, text, to - from);
        pw->column += to - from;
    }
}

static void PLAIN_WriteElement(PlainWriter *pw, Document *d, int i)
{
    const DocElement *e = &d->elements[i];
    switch (e->kind) {
    case ELEM_TEXT:
        WriteRun(pw, d, e, 0, e->textLength);
        break;
    case ELEM_BLANK_LINES:
        for (int n = 0; n < e->blankLines; n++)
            PLAIN_NewLine(pw);
        pw->lineStart = 1;
        break;
    case ELEM_RULE: {
        char dashes[LINE_WIDTH];
        memset(dashes, '-', sizeof dashes);
        PLAIN_NewLine(pw);
        Put(pw, dashes, LINE_WIDTH);
        PLAIN_NewLine(pw);
        break;
    }
    case ELEM_BREAK:
        if (pw->column != 0 || !StyleFills(d, e))
            PLAIN_NewLine(pw);
        pw->lineStart = 1;
        break;
    case ELEM_LIST_BEGIN:
    case ELEM_LIST_END:
    case ELEM_KIND_8:
    case ELEM_INDENT_BEGIN:
    case ELEM_INDENT_END:
    case ELEM_ITEM_END:
        pw->indent = e->depth;
        break;
    case ELEM_ITEM_BEGIN:
        /* A nested item's number follows the indent already written: a TAB
         * keeps it from running into the item's text ("1" and "25.x"). */
        if (!pw->lineStart && pw->column > 0 && LastByteIsDigit(pw))
            Put(pw, "\t", 1);
        pw->indent = e->depth;
        break;
    case ELEM_TAB:
        Put(pw, "\t", 1);
        break;
    case ELEM_KIND_28:
        pw->bulletPending = 1;
        pw->indent = e->depth;
        break;
    case ELEM_TABLE_BEGIN:
    case ELEM_TABLE_END:
        /* a table stands on lines of its own */
        if (pw->column != 0)
            PLAIN_NewLine(pw);
        pw->lineStart = 1;
        break;
    case ELEM_CELL_BEGIN:
        /* so that the words of two cells do not run together: a row
         * begins a line, the cells of a row are a blank apart */
        if (pw->column != 0 && e->grid[0] == 0) {
            PLAIN_NewLine(pw);
        } else if (pw->column != 0) {
            Put(pw, " ", 1);
            pw->column++;
        }
        break;
    }
}

static int Next(Document *d, int i)
{
    int n = d->elements[i].next;
    return n >= 0 && n < d->elementCount ? n : -1;
}

static ByteBuffer *Begin(PlainWriter *pw)
{
    memset(pw, 0, sizeof *pw);
    pw->lineStart = 1;
    pw->out = BUF_New();
    return pw->out;
}

ByteBuffer *PLAIN_DocumentToText(WindowRecord *w)
{
    Document *d = w ? w->currentDoc : 0;
    PlainWriter pw;
    if (!d || !Begin(&pw))
        return 0;
    BUSY_Push(w, BUSY_MODAL, RES_GetString(IDS_FORMATTING_TEXT));
    BUSY_SetRange(w, 0, 100, (unsigned)d->elementCount);
    /* The gauge shows whole percents: it is told at each hundredth of the
     * elements, not at every one of a long page. */
    int done = 0, step = d->elementCount / 100 > 1 ? d->elementCount / 100 : 1, told = 0;
    for (int i = d->elementCount > 0 ? 0 : -1; i >= 0; i = Next(d, i)) {
        PLAIN_WriteElement(&pw, d, i);
        if (++done - told >= step) {
            BUSY_SetPosition(w, (unsigned)done);
            told = done;
        }
    }
    if (done > told)
        BUSY_SetPosition(w, (unsigned)done);
    BUSY_Pop(w);
    return pw.out;
}

ByteBuffer *PLAIN_SelectionToText(WindowRecord *w)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d)
        return 0;
    TextPosition s = d->highlightStart, e = d->highlightEnd;
    if (s.element < 0 || s.element >= d->elementCount || e.element < 0 ||
        e.element >= d->elementCount)
        return 0;
    PlainWriter pw;
    if (!Begin(&pw))
        return 0;
    BUSY_Push(w, BUSY_MODAL, RES_GetString(IDS_CONVERTING_SELECTION));
    int i = s.element;
    const DocElement *first = &d->elements[i];
    if (first->kind == ELEM_TEXT) {
        if (s.element == e.element) {
            WriteRun(&pw, d, first, s.offset, e.offset);
            i = -1;
        } else {
            WriteRun(&pw, d, first, s.offset, first->textLength);
            i = Next(d, i);
        }
    }
    for (; i >= 0 && i != e.element; i = Next(d, i))
        PLAIN_WriteElement(&pw, d, i);
    if (i == e.element) {
        const DocElement *last = &d->elements[i];
        if (last->kind == ELEM_TEXT)
            WriteRun(&pw, d, last, 0, e.offset);
        else
            PLAIN_WriteElement(&pw, d, i);
    }
    BUSY_Pop(w);
    return pw.out;
}
