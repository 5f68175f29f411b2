/* Document builder: elements, text, white space, blocks, lists, fonts,
 * images, rules, the title, and showing the document while it loads.
 *
 * Elements are addressed by index only: every append may move the array.
 * A failed append never lets text land in another element: an element that
 * cannot be made is simply missing, a character that cannot open its run is
 * dropped, and the first such failure of a document is reported once. */
#include "document/builder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/busy.h"
#include "core/bytebuffer.h"
#include "core/error.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/url.h"
#include "core/window.h"
#include "document/clientmap.h"
#include "document/document.h"
#include "document/docview.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/htmldtd.h"
#include "document/stylesheet.h"
#include "document/tables.h"
#include "document/textpool.h"
#include "document/windoc.h"
#include "document/winlayout.h"
#include "document/wintitle.h"
#include "lumeret_core_ids.h"
#include "lumeret_document_ids.h"
#include "media/imagecache.h"
#include "net/request.h"

#define BLD_BULLET 0x95        /* the Windows-1252 bullet of UL items */

// The pointer holds only until the next element is added, so callers that add elements, directly
// or through another call, fetch it again by index afterwards.
static DocElement *BLD_Element(DocBuilder *b, int index)
{
    return &b->document->elements[index];
}

static const TextStyle *BLD_Style(DocBuilder *b, int style)
{
    return STY_GetStyle(b->document->styleSheet, style);
}

static int BLD_IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static void BLD_ReportNoMemory(DocBuilder *b)
{
    if (!b->failureReported) {
        b->failureReported = 1;
        ERR_Report(NULL, IDS_NO_MEMORY, NULL, NULL);
    }
}

// Only the flag is cleared. The element stays as it is, and the next character opens a new one
// that picks up the style, font, link and character flags in force by then. This is why each
// change of format below ends with this call.
static void BLD_CloseRun(DocBuilder *b)
{
    b->runOpen = 0;
}

// Brings a number read from the page into the range of a 16-bit field: -5 becomes 0 and 70000
// becomes 65535.
static uint16_t BLD_Clamp16(int value)
{
    return (uint16_t)(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

// Reads the decimal number at the start of an attribute value and stops at the first other
// character, so "50%" gives 50 and "abc" gives 0. A null value gives 0 as well; callers that must
// tell a missing value from a zero ask BLD_Given first.
int BLD_ReadNumber(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        text++;
    int negative = 0;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        // Once the value has nine digits the rest are skipped, not added: "12345678901" gives
        // 123456789. The largest result is 999999999, so a 32-bit long cannot overflow.
        if (value < 100000000)
            value = value * 10 + (*text - '0');
    }
    return (int)(negative ? -value : value);
}

static int BLD_Given(const char *value)
{
    return value && *value;
}

// Compares without regard to case. A missing value matches no word, so callers can test an
// attribute without checking it for null.
static int BLD_Is(const char *value, const char *word)
{
    return value && STR_CompareNoCase(value, word) == 0;
}

/* --- elements and text ------------------------------------------------- */

int BLD_AppendText(Document *document, const char *text, int length, int flag)
{
    return document->text.ops->append(&document->text, text, length, flag);
}

/* Appends text to the pool for an element's offset and 16-bit length;
 * answers the offset, or -1 when nothing could be appended. */
static int BLD_AppendField(DocBuilder *b, const char *text, int *length)
{
    // The offset is taken before the append because the new text begins where the pool ended. The
    // length is cut to 65535 to fit the element's 16-bit field.
    int offset = b->document->text.used;
    int appended = BLD_AppendText(b->document, text, -1, 0);
    if (appended <= 0) {
        *length = 0;
        return -1;
    }
    *length = appended > 0xFFFF ? 0xFFFF : appended;
    return offset;
}

// The one place where elements are made. It stamps each with the state of the moment (link, HL
// mark, style and, for text, font and character flags), so a change of state affects only elements
// added later. Answers the index, or -1 when the array cannot grow.
int BLD_AddElement(DocBuilder *b, int kind)
{
    Document *doc = b->document;
    // An open text area is ended before the new index is taken, so whatever that adds comes ahead
    // of this element.
    if (b->textAreaOpen)
        FORM_EndTextArea(b);
    if (BLD_NeedsImplicitCell(b)) {
        // Only kinds that show something or structure content open the missing table cell. Breaks,
        // blank lines and indents do not, and text is left out because BLD_AddChar and
        // BLD_AddString open the cell themselves at the first printing character.
        switch (kind) {
        case ELEM_IMAGE: case ELEM_RULE: case ELEM_KIND_8:
        case ELEM_INPUT_TEXT: case ELEM_INPUT_PASSWORD: case ELEM_INPUT_CHECKBOX:
        case ELEM_INPUT_RADIO: case ELEM_INPUT_SUBMIT: case ELEM_INPUT_RESET:
        case ELEM_SELECT_COMBO: case ELEM_SELECT_LIST: case ELEM_TEXTAREA:
        case ELEM_SELECT_MULTI: case ELEM_ITEM_BEGIN: case ELEM_ITEM_END:
        case ELEM_INPUT_IMAGE: case ELEM_KIND_28: case ELEM_TABLE_BEGIN:
            BLD_BeginDataCell(b, NULL, NULL, NULL, NULL, NULL, NULL);
            break;
        }
    }
    // Text must not go on in an earlier run once another element follows it. Cleared before the
    // array grows, so this holds on failure too; BLD_OpenRun sets it again after its call.
    b->runOpen = 0;
    if (doc->elementCount >= doc->elementCapacity &&
        ELEM_GrowArray(&doc->elements, &doc->elementCapacity) != 0) {
        BLD_ReportNoMemory(b);
        return -1;
    }
    int index = doc->elementCount++;
    b->previous = b->current;
    b->current = index;
    DocElement *e = BLD_Element(b, index);
    memset(e, 0, sizeof(*e));
    // The elements form a doubly linked list by index, with -1 at both ends. Indices stay right
    // when the array moves, where pointers would not.
    if (doc->lastElement >= 0)
        BLD_Element(b, doc->lastElement)->next = index;
    e->prev = doc->lastElement;
    e->next = -1;
    doc->lastElement = index;
    e->kind = (uint8_t)kind;
    if (kind == ELEM_TEXT)
        e->kindData2.font.fontIndex = -1;
    // Every element of an anchor shares the one copy of the address that BLD_BeginAnchor put into
    // the pool.
    if (b->linkOn) {
        e->flags |= EF_LINK;
        e->hrefOffset = b->linkHrefOffset;
        e->hrefLength = (uint16_t)b->linkHrefLength;
        // Asked only after the address fields are filled in, since the call gets nothing but the
        // element's index to find the link by.
        if (DOC_IsLinkVisited(doc, index))
            BLD_Element(b, index)->flags |= EF_VISITED;
    }
    if (b->hlOn)
        BLD_Element(b, index)->flags |= EF_HL;
    // The anchor name waits for the first text or image, so a break or indent after the anchor
    // does not take it. It is appended before textOffset is set below, because a run has to begin
    // at the end of the pool. The name is forgotten even when the append fails.
    if (b->pendingName[0] && (kind == ELEM_TEXT || kind == ELEM_IMAGE)) {
        int length;
        int offset = BLD_AppendField(b, b->pendingName, &length);
        e = BLD_Element(b, index);
        if (offset >= 0) {
            e->flags |= EF_NAME;
            e->nameOffset = offset;
            e->nameLength = (uint16_t)length;
        }
        b->pendingName[0] = '\0';
    }
    e = BLD_Element(b, index);
    if (kind == ELEM_TEXT) {
        e->kindData2.font.fontKey = BLD_Style(b, b->style)->fontKey;
        e->textOffset = doc->text.used;
        e->textLength = 0;
        // The top entry is enough, as BLD_PushFont copies the outer settings into it. A size given
        // there replaces the font key of the style.
        if (b->fontDepth > 0) {
            const BuilderFont *font = &b->fontStack[b->fontDepth];
            if (font->set & BLD_FONT_SIZE_SET)
                e->kindData2.font.fontKey = font->size;
            if (font->set & BLD_FONT_COLOR_SET) {
                e->kindData1.fontColor = font->color;
                e->flags |= EF_FONT_COLOR;
            }
        }
        e->kindData2.font.charFlags = b->charFlags;
    }
    e->style = b->style;
    return index;
}

/* Opens a new text run; 0 when it cannot be made. */
static int BLD_OpenRun(DocBuilder *b)
{
    if (BLD_AddElement(b, ELEM_TEXT) < 0)
        return 0;
    // Set after the call, because BLD_AddElement clears it.
    b->runOpen = 1;
    return 1;
}

/* Appends one character to the open run, opening a run when none is open
 * or the open one is full; the character is dropped when no run can be
 * had. */
static void BLD_AppendToRun(DocBuilder *b, int c)
{
    // A full run is continued in a new one with the same attributes, so long text is split without
    // loss.
    if (b->runOpen && BLD_Element(b, b->current)->textLength >= ELEM_MAX_TEXT)
        b->runOpen = 0;
    if (!b->runOpen && !BLD_OpenRun(b))
        return;
    char ch = (char)c;
    DocElement *e = BLD_Element(b, b->current);
    // A run is one unbroken stretch of the pool, described by offset and length alone. If its end
    // is not the end of the pool, the next character would lie outside that stretch.
    if (e->textOffset + e->textLength != b->document->text.used) {
        /* something else went into the pool since the run began */
        if (!BLD_OpenRun(b))
            return;
    }
    // The length grows only when the character really went in, so it never counts a byte that is
    // not there. The element is fetched again because BLD_OpenRun may have moved the array.
    if (BLD_AppendText(b->document, &ch, 1, 0) == 1)
        BLD_Element(b, b->current)->textLength++;
}

// Collects the label of a pending option in the builder and not in the pool. Leading blanks are
// dropped, and characters past BLD_NAME_MAX are ignored; the terminator is rewritten after each
// character, so the buffer can be read as a string at any time.
static void BLD_AddOptionChar(DocBuilder *b, int c)
{
    if (c == '\n' || c == '\r')
        return;
    if (BLD_IsBlank(c) && b->optionTextLength == 0)
        return;
    if (b->optionTextLength < BLD_NAME_MAX) {
        b->optionText[b->optionTextLength++] = (char)c;
        b->optionText[b->optionTextLength] = '\0';
    }
}

static void BLD_AddTextAreaChar(DocBuilder *b, int c)
{
    int result;
    // Windows edit controls need CR LF at a line end, so a lone LF is stored as two bytes. The LF
    // is written only when the CR went in.
    if (c == '\n' || c == '\r') {
        result = BUF_PutChar(b->textAreaText, '\r');
        if (result == 0)
            result = BUF_PutChar(b->textAreaText, '\n');
    } else {
        result = BUF_PutChar(b->textAreaText, c);
    }
    if (result != 0)
        BLD_ReportNoMemory(b);
}

// Sends one character to where text goes at present: first a pending option, then an open text
// area, then the document. There the style's fill decides whether white space is kept as it stands
// or collapsed.
void BLD_AddChar(DocBuilder *b, int c)
{
    // A caller may pass a signed char: -23 becomes 233 here, and the tests below can rely on 0 to
    // 255.
    c &= 0xFF;
    if (c == 0)
        return;    /* the pool ends texts at a NUL: it cannot be part of a run */
    if (b->optionPending) {
        BLD_AddOptionChar(b, c);
        return;
    }
    if (b->textAreaOpen && b->textAreaText) {
        BLD_AddTextAreaChar(b, c);
        return;
    }
    if (!BLD_Style(b, b->style)->fill) {
        if (c == '\t') {
            BLD_AddElement(b, ELEM_TAB);
            return;
        }
        if (c == '\n' || c == '\f' || c == '\r') {
            /* LF CR and CR LF (the kept source of a page, text files
             * written on this system) are one line end each; the second
             * character of a pair leaves 0 as the last character, so that
             * the next line end counts again. */
            if ((c == '\r' && b->lastChar == '\n') || (c == '\n' && b->lastChar == '\r')) {
                b->lastChar = 0;
                return;
            }
            // Adds the line end as an element, not as a character. For CR LF the CR comes here and
            // is then kept as lastChar, by which the LF is recognised and skipped.
            BLD_Break(b);
        } else {
            /* preformatted text in a table gets its cell as filled text does */
            if (!b->runOpen && c != ' ' && BLD_NeedsImplicitCell(b))
                BLD_BeginDataCell(b, NULL, NULL, NULL, NULL, NULL, NULL);
            BLD_AppendToRun(b, c);
            // Blanks alone do not count as content, so a line of spaces leaves the line start and
            // the blank line suppression as they were.
            if (c != ' ') {
                b->lineStart = 0;
                b->suppressBlankLine = 0;
            }
        }
        b->lastChar = (uint8_t)c;
        return;
    }
    if (c < 128 && BLD_IsBlank(c))
        c = ' ';
    // Collapses white space: a blank is dropped at a line start and, inside an open run, after
    // another blank.
    if (c == ' ') {
        if (b->lineStart) {
            /* dropped at a line start */
        } else if (b->lastChar == ' ') {
            // With no run open the blank is kept even after a blank. In "a <IMG> b" the image has
            // closed the run, and without this the blank behind the image would be lost to the one
            // before it.
            if (!b->runOpen)
                BLD_AppendToRun(b, c);
        } else {
            BLD_AppendToRun(b, c);
        }
    } else {
        if (!b->runOpen && BLD_NeedsImplicitCell(b))
            BLD_BeginDataCell(b, NULL, NULL, NULL, NULL, NULL, NULL);
        // The first printing character ends the line start, so later blanks count, and uses up the
        // suppression, so the next paragraph gets its blank line.
        b->lineStart = 0;
        b->suppressBlankLine = 0;
        BLD_AppendToRun(b, c);
    }
    // Dropped blanks are recorded too, so the next blank is still seen as following one.
    b->lastChar = (uint8_t)c;
}

// Adds a stretch of text with the same result as BLD_AddChar for each character. With crAsBlank a
// CR is a blank and not a line end, which makes a difference in preformatted text.
void BLD_AddChars(DocBuilder *b, const char *text, int length, int crAsBlank)
{
    TextPool *pool = &b->document->text;
    int i = 0;
    while (i < length) {
        /* Printable characters, and single blanks, that extend the open
         * run of filled text go straight into the pool: what BLD_AddChar
         * would do with them, without the calls. */
        if (b->runOpen && !b->optionPending && !(b->textAreaOpen && b->textAreaText) &&
            BLD_Style(b, b->style)->fill) {
            DocElement *e = BLD_Element(b, b->current);
            // The batch is limited by what the run can still hold and by what the pool has left
            // without growing, with one byte kept free. Growing the pool and opening runs are left
            // to BLD_AddChar.
            int room = ELEM_MAX_TEXT - e->textLength;
            if (pool->capacity - 1 - pool->used < room)
                room = pool->capacity - 1 - pool->used;
            // The same rule as in BLD_AppendToRun: the run must end where the pool ends, or the
            // bytes copied here would not belong to it.
            if (e->textOffset + e->textLength == pool->used && room > 0) {
                char *to = pool->data + pool->used;
                int n = 0, last = b->lastChar, printed = 0;
                while (i < length && n < room) {
                    int c = (unsigned char)text[i];
                    if (c == '\r' && crAsBlank)
                        c = ' ';
                    // Takes anything above a blank, and a blank that follows neither a line start
                    // nor another blank. For "a  b" the batch ends after "a "; the next round
                    // takes nothing here, so BLD_AddChar drops the second blank, and "b" starts a
                    // new batch.
                    if (!(c > ' ' || (c == ' ' && !(b->lineStart && !printed) && last != ' ')))
                        break;
                    to[n++] = (char)c;
                    printed |= c != ' ';
                    last = c;
                    i++;
                }
                if (n > 0) {
                    // The copy bypassed the append, so the pool, the run and the builder's white
                    // space state are brought up to date by hand. All of them must agree before
                    // the next character is looked at.
                    pool->used += n;
                    e->textLength = (uint16_t)(e->textLength + n);
                    if (printed) {
                        b->lineStart = 0;
                        b->suppressBlankLine = 0;
                    }
                    b->lastChar = (uint8_t)last;
                    continue;
                }
            }
        }
        // Also reached when the batch took nothing, so every round consumes at least one character
        // and the loop ends.
        int c = (unsigned char)text[i++];
        BLD_AddChar(b, c == '\r' && crAsBlank ? ' ' : c);
    }
}

// Adds a string as text in a run of its own.
void BLD_AddString(DocBuilder *b, const char *text)
{
    if (!text)
        return;
    BLD_CloseRun(b);
    // The cell is opened before the first character when anything in the string prints.
    // BLD_AddChar alone would open it at the first printing character, leaving leading blanks of
    // preformatted text in front of the cell.
    if (BLD_NeedsImplicitCell(b)) {
        for (const char *s = text; *s; s++) {
            if (!BLD_IsBlank((unsigned char)*s)) {
                BLD_BeginDataCell(b, NULL, NULL, NULL, NULL, NULL, NULL);
                break;
            }
        }
    }
    for (; *text; text++)
        BLD_AddChar(b, (unsigned char)*text);
}

/* --- breaks and blocks ------------------------------------------------- */

void BLD_Break(DocBuilder *b)
{
    BLD_AddElement(b, ELEM_BREAK);
    b->lineStart = 1;
}

// The break comes before the clearing element, so the line is ended first. Without CLEAR nothing
// more is added; a value other than left or right, such as "all", clears both sides.
void BLD_LineBreak(DocBuilder *b, const char *clear)
{
    BLD_Break(b);
    if (!clear)
        return;
    if (BLD_Is(clear, "left"))
        BLD_AddElement(b, ELEM_CLEAR_LEFT);
    else if (BLD_Is(clear, "right"))
        BLD_AddElement(b, ELEM_CLEAR_RIGHT);
    else
        BLD_AddElement(b, ELEM_CLEAR_ALL);
}

// The count is kept in 8 bits: 300 is stored as 255. Zero adds no element at all.
void BLD_AddBlankLines(DocBuilder *b, int n)
{
    if (n == 0)
        return;
    int index = BLD_AddElement(b, ELEM_BLANK_LINES);
    if (index >= 0)
        BLD_Element(b, index)->blankLines = (uint8_t)(n < 0 ? 0 : n > 255 ? 255 : n);
}

// A paragraph is set off by one blank line unless suppressBlankLine is set, which is then used up.
// A list item sets it, so that text in a paragraph right after the bullet stays on the bullet's
// line.
void BLD_BeginParagraph(DocBuilder *b, const char *align)
{
    if (b->suppressBlankLine)
        b->suppressBlankLine = 0;
    else
        BLD_AddBlankLines(b, 1);
    b->lineStart = 1;
    // The end tag of a paragraph may be omitted in HTML, so an alignment still open from the last
    // one is closed before a new one begins.
    BLD_EndParagraph(b);
    if (BLD_Is(align, "center")) {
        BLD_AddElement(b, ELEM_CENTER_BEGIN);
        b->pendingAlign = ALIGN_CENTER;
    } else if (BLD_Is(align, "right")) {
        BLD_AddElement(b, ELEM_RIGHT_BEGIN);
        b->pendingAlign = ALIGN_RIGHT;
    }
}

// Does nothing when no alignment is pending, so it can be called for a stray end tag and by
// BLD_BeginParagraph alike.
void BLD_EndParagraph(DocBuilder *b)
{
    if (b->pendingAlign == ALIGN_RIGHT) {
        BLD_AddElement(b, ELEM_RIGHT_END);
        b->lineStart = 1;
    } else if (b->pendingAlign == ALIGN_CENTER) {
        BLD_AddElement(b, ELEM_CENTER_END);
        b->lineStart = 1;
    }
    b->pendingAlign = 0;
}

// Changes the paragraph style. Normally the old style's space after and indents are closed first
// and the new style's are opened next; with suppressBlankLine set there is neither break nor
// space. An index out of range means STYLE_NORMAL.
void BLD_SetParagraphStyle(DocBuilder *b, int style)
{
    if (style < 0 || style >= STYLE_COUNT)
        style = STYLE_NORMAL;
    if (!b->suppressBlankLine) {
        const TextStyle *oldStyle = BLD_Style(b, b->style);
        const TextStyle *newStyle = BLD_Style(b, style);
        BLD_Break(b);
        BLD_AddBlankLines(b, oldStyle->after);
        for (int i = 0; i < oldStyle->indent; i++)
            BLD_AddElement(b, ELEM_INDENT_END);
        for (int i = 0; i < newStyle->indent; i++)
            BLD_AddElement(b, ELEM_INDENT_BEGIN);
        BLD_AddBlankLines(b, newStyle->before);
    } else {
        b->suppressBlankLine = 0;
    }
    // Set only now, so the spacing and indent elements above still carry the old style.
    b->style = (uint8_t)style;
    // The new style's flags replace the current ones, so bold or italic still switched on does not
    // carry over into it.
    b->charFlags = BLD_Style(b, style)->charFlags;
    BLD_CloseRun(b);
}

void BLD_BeginCenter(DocBuilder *b)
{
    BLD_AddElement(b, ELEM_CENTER_BEGIN);
}

void BLD_EndCenter(DocBuilder *b)
{
    BLD_AddElement(b, ELEM_CENTER_END);
    b->lineStart = 1;
}

void BLD_BeginRight(DocBuilder *b)
{
    BLD_AddElement(b, ELEM_RIGHT_BEGIN);
}

void BLD_EndRight(DocBuilder *b)
{
    BLD_AddElement(b, ELEM_RIGHT_END);
    b->lineStart = 1;
}

/* --- links and character format ---------------------------------------- */

void BLD_BeginAnchor(DocBuilder *b, const char *href, const char *name)
{
    if (href) {
        int length;
        int offset = BLD_AppendField(b, href, &length);
        if (offset >= 0) {
            b->linkOn = 1;
            b->linkHrefOffset = offset;
            b->linkHrefLength = length;
        }
    }
    if (name) {
        strncpy(b->pendingName, name, BLD_NAME_MAX);
        // strncpy writes no terminator when the name fills the buffer; longer names are cut to
        // BLD_NAME_MAX characters.
        b->pendingName[BLD_NAME_MAX] = '\0';
    }
    // The open run was stamped before the anchor, so text of the link needs a run of its own.
    BLD_CloseRun(b);
}

void BLD_EndAnchor(DocBuilder *b)
{
    // An anchor with only a name has no link to end, and its name goes on waiting for a text or
    // image.
    if (!b->linkOn)
        return;
    b->linkOn = 0;
    b->linkHrefOffset = 0;
    b->linkHrefLength = 0;
    BLD_CloseRun(b);
}

void BLD_BeginHL(DocBuilder *b)
{
    b->hlOn = 1;
    BLD_CloseRun(b);
}

void BLD_EndHL(DocBuilder *b)
{
    b->hlOn = 0;
    BLD_CloseRun(b);
}

// The flags are switches, not counters: after two BLD_BoldOn calls, one BLD_BoldOff ends bold.
static void BLD_SetCharFlag(DocBuilder *b, int flag, int on)
{
    if (on)
        b->charFlags |= (uint8_t)flag;
    else
        b->charFlags &= (uint8_t)~flag;
    BLD_CloseRun(b);
}

void BLD_BoldOn(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_BOLD, 1); }
void BLD_BoldOff(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_BOLD, 0); }
void BLD_ItalicOn(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_ITALIC, 1); }
void BLD_ItalicOff(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_ITALIC, 0); }
void BLD_UnderlineOn(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_UNDERLINE, 1); }
void BLD_UnderlineOff(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_UNDERLINE, 0); }
void BLD_FixedOn(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_FIXED, 1); }
void BLD_FixedOff(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_FIXED, 0); }
void BLD_StrikeOn(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_STRIKE, 1); }
void BLD_StrikeOff(DocBuilder *b) { BLD_SetCharFlag(b, CHAR_STRIKE, 0); }

/* --- lists ------------------------------------------------------------- */

static void BLD_CloseDefinitionData(DocBuilder *b)
{
    if (b->ddOpen) {
        BLD_AddElement(b, ELEM_INDENT_END);
        b->ddOpen = 0;
    }
}

// Starts a list of the given HTML element, which later decides the marker of its items. Lists
// nested deeper than BLD_LIST_MAX are only counted, but their begin and end elements are still
// added, so the document stays balanced.
void BLD_BeginList(DocBuilder *b, int element)
{
    BLD_CloseDefinitionData(b);
    BLD_Break(b);
    BLD_AddElement(b, ELEM_LIST_BEGIN);
    if (b->listDepth < BLD_LIST_MAX) {
        b->listStack[b->listDepth].element = element;
        b->listStack[b->listDepth].itemCount = 0;
        b->listDepth++;
    } else {
        b->listOverflow++;
    }
}

void BLD_EndList(DocBuilder *b, int element)
{
    // The lists past the stack are the innermost, so they are closed before any that are on it.
    if (b->listOverflow > 0) {
        BLD_Break(b);
        BLD_AddElement(b, ELEM_LIST_END);
        b->listOverflow--;
        return;
    }
    if (b->listDepth == 0)
        return;
    // An item is normally ended by the next one; the last has none after it and is ended here. A
    // suppression left by an empty item is dropped too, so that it does not reach the paragraph
    // behind the list.
    if (b->listStack[b->listDepth - 1].itemCount != 0) {
        BLD_AddElement(b, ELEM_ITEM_END);
        b->suppressBlankLine = 0;
    }
    BLD_Break(b);
    BLD_AddElement(b, ELEM_LIST_END);
    b->listDepth--;
}

// Starts an item of the innermost list. The third item of an OL gives a break, the end of item
// two, the text "3" and then ELEM_ITEM_BEGIN, so the marker stands before the item's content. An
// item outside a list adds nothing.
void BLD_ListItem(DocBuilder *b)
{
    if (b->listOverflow > 0) {
        /* an item of a list nested past the stack: a new line only */
        BLD_Break(b);
        return;
    }
    if (b->listDepth == 0)
        return;
    BuilderList *list = &b->listStack[b->listDepth - 1];
    BLD_Break(b);
    if (list->itemCount != 0)
        BLD_AddElement(b, ELEM_ITEM_END);
    list->itemCount++;
    switch (list->element) {
    case HTML_DL:
        b->suppressBlankLine = 1;
        break;
    case HTML_OL: {
        char number[16];
        snprintf(number, sizeof(number), "%ld", (long)list->itemCount);
        BLD_AddString(b, number);
        // Set after the marker and not before, since adding a printing character clears it.
        b->suppressBlankLine = 1;
        break;
    }
    case HTML_UL:
        BLD_AddChar(b, BLD_BULLET);
        b->suppressBlankLine = 1;
        break;
    default:
        break;
    }
    BLD_AddElement(b, ELEM_ITEM_BEGIN);
    // The marker has ended the line start. Setting it again drops the blanks between the item's
    // tag and its text.
    b->lineStart = 1;
}

void BLD_BeginDefinitionList(DocBuilder *b)
{
    BLD_BeginList(b, HTML_DL);
    b->ddOpen = 0;
}

void BLD_EndDefinitionList(DocBuilder *b)
{
    // The indent was opened inside the list, so it has to end before the list does.
    BLD_CloseDefinitionData(b);
    BLD_EndList(b, HTML_DL);
}

void BLD_DefinitionTerm(DocBuilder *b)
{
    BLD_Break(b);
    BLD_CloseDefinitionData(b);
}

void BLD_DefinitionData(DocBuilder *b)
{
    BLD_Break(b);
    // Several definitions in a row share one indent; only a new term, a list or the end of the
    // definition list closes it.
    if (!b->ddOpen)
        BLD_AddElement(b, ELEM_INDENT_BEGIN);
    b->ddOpen = 1;
}

/* --- fonts and colours ------------------------------------------------- */

static int BLD_ClampFontSize(int size)
{
    return size < 1 ? 1 : size > 7 ? 7 : size;
}

void BLD_SetBaseFont(DocBuilder *b, const char *size)
{
    if (size)
        b->baseFontSize = BLD_ClampFontSize(BLD_ReadNumber(size));
    BLD_CloseRun(b);
}

// Puts a font on the stack, taking from the outer one whatever is not given, so each entry is
// complete by itself. Fonts beyond BLD_FONT_MAX are only counted, which lets BLD_PopFont match
// them with their end tags.
void BLD_PushFont(DocBuilder *b, const char *color, const char *face, const char *size)
{
    if (b->fontDepth >= BLD_FONT_MAX) {
        b->fontOverflow++;
        return;
    }
    const BuilderFont *outer = b->fontDepth > 0 ? &b->fontStack[b->fontDepth] : NULL;
    BuilderFont font = {0, 0, 0};
    if (color) {
        font.color = BLD_ParseColor(color);
        font.set |= BLD_FONT_COLOR_SET;
    } else if (outer && (outer->set & BLD_FONT_COLOR_SET)) {
        font.color = outer->color;
        font.set |= BLD_FONT_COLOR_SET;
    }
    if (size) {
        int value = BLD_ReadNumber(size);
        // A signed size counts from the base font and not from the enclosing font. With base 3,
        // "+2" gives 5, "-1" gives 2 and "+9" gives 12, cut to 7; an unsigned "4" is taken as it
        // is.
        if (strchr(size, '-') || strchr(size, '+'))
            value += b->baseFontSize;
        font.size = (uint8_t)BLD_ClampFontSize(value);
        font.set |= BLD_FONT_SIZE_SET;
    } else if (outer && (outer->set & BLD_FONT_SIZE_SET)) {
        font.size = outer->size;
        font.set |= BLD_FONT_SIZE_SET;
    }
    // The depth is raised first, so entry 0 is never used and the top is fontStack[fontDepth]. The
    // array therefore needs BLD_FONT_MAX + 1 entries.
    b->fontDepth++;
    b->fontStack[b->fontDepth] = font;
    BLD_CloseRun(b);
}

void BLD_PopFont(DocBuilder *b)
{
    // Uncounted fonts past the stack end first, being the innermost. An end tag without a font
    // changes no depth.
    if (b->fontOverflow > 0)
        b->fontOverflow--;
    else if (b->fontDepth > 0)
        b->fontDepth--;
    BLD_CloseRun(b);
}

int BLD_IsHexDigit(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static int BLD_HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Reads a hexadecimal colour after skipping what comes before the first digit, such as "#".
// "#FF8000" becomes 0xFF8000, that is red 255, green 128, blue 0. With more than six digits the
// last six count; without any, or for null, the result is black.
COLORREF BLD_ParseColor(const char *value)
{
    uint32_t rgb = 0;
    if (value) {
        while (*value && !BLD_IsHexDigit((unsigned char)*value))
            value++;
        for (; BLD_IsHexDigit((unsigned char)*value); value++)
            rgb = (rgb << 4) | (uint32_t)BLD_HexValue((unsigned char)*value);
    }
    return PAL_PaletteRGB((int)((rgb >> 16) & 0xFF), (int)((rgb >> 8) & 0xFF), (int)(rgb & 0xFF));
}

/* A given BODY colour goes into the document with its given-flag. */
static void BLD_SetDocumentColor(Document *doc, const char *value, COLORREF *field, unsigned flag)
{
    // A colour not given leaves both field and flag alone, so a later BODY changes only the
    // colours it names.
    if (value) {
        *field = BLD_ParseColor(value);
        doc->docFlags |= flag;
    }
}

void BLD_SetBody(DocBuilder *b, const char *alink, const char *background, const char *bgcolor,
                 const char *link, const char *text, const char *vlink)
{
    Document *doc = b->document;
    if (background) {
        /* The record's use from IMG_GetImage is the one the document holds
         * (and releases when it is destroyed); a second BODY replaces it. */
        ImageInfo *image = IMG_GetImage(background, 0, 0, NULL, -1);
        if (image) {
            // The new use is taken before the old one is given up, so naming the same image again
            // never leaves it without a use in between.
            IMG_ReleaseImage(doc->background);
            doc->background = image;
        }
    }
    BLD_SetDocumentColor(doc, bgcolor, &doc->backgroundColor, DOC_FLAG_BGCOLOR);
    BLD_SetDocumentColor(doc, alink, &doc->activeColor, DOC_FLAG_ALINK);
    BLD_SetDocumentColor(doc, link, &doc->linkColor, DOC_FLAG_LINK);
    BLD_SetDocumentColor(doc, vlink, &doc->visitedColor, DOC_FLAG_VLINK);
    BLD_SetDocumentColor(doc, text, &doc->textColor, DOC_FLAG_TEXT);
}

/* --- images, rules, the index prompt ----------------------------------- */

static int BLD_ImageAlign(const char *align)
{
    if (BLD_Is(align, "top"))
        return ALIGN_TOP;
    if (BLD_Is(align, "middle"))
        return ALIGN_MIDDLE;
    if (BLD_Is(align, "left"))
        return ALIGN_LEFT;
    if (BLD_Is(align, "right"))
        return ALIGN_RIGHT;
    // Also the alignment of an image with a missing or unknown ALIGN.
    return ALIGN_BOTTOM;
}

static void BLD_AddFloat(DocBuilder *b, int index)
{
    DocFloat *node = (DocFloat *)malloc(sizeof(DocFloat));
    if (!node) {
        ERR_Report(NULL, IDS_NO_MEMORY, NULL, NULL);
        return;
    }
    node->element = index;
    // Put at the head, so the list runs from the latest float to the first. It holds element
    // indices, which stay right when the array moves.
    node->next = b->document->floats;
    b->document->floats = node;
}

void BLD_AddImage(DocBuilder *b, const char *src, const char *width, const char *height,
                  const char *align, int ismap, const char *usemap, const char *alt,
                  const char *border, const char *hspace, const char *vspace, const char *dock)
{
    if (!src) {
        BLD_AddString(b, "<IMAGE>");
        return;
    }
    int index = BLD_AddElement(b, ELEM_IMAGE);
    if (index < 0)
        return;
    DocElement *e = BLD_Element(b, index);
    // Without BORDER an image in a link gets a border of 2 and others none. An explicit 0 removes
    // it from a linked image too.
    int value = BLD_Given(border) ? BLD_ReadNumber(border) : (b->linkOn ? 2 : 0);
    e->border = (uint8_t)(value < 0 ? 0 : value > 255 ? 255 : value);
    e->kindData1.space.hspace = BLD_Given(hspace) ? BLD_Clamp16(BLD_ReadNumber(hspace)) : 2;
    e->kindData1.space.vspace = BLD_Given(vspace) ? BLD_Clamp16(BLD_ReadNumber(vspace)) : 2;
    int length = 0;
    int offset = BLD_Given(alt) ? BLD_AppendField(b, alt, &length) : -1;
    e = BLD_Element(b, index);
    if (offset >= 0) {
        e->textOffset = offset;
        e->textLength = (uint16_t)length;
    } else {
        // Without an alternative text the image points to the default text that BLD_New stored
        // once for the whole document.
        e->textOffset = b->imageTextOffset;
        e->textLength = (uint16_t)b->imageTextLength;
    }
    if (ismap)
        e->flags |= EF_ISMAP;
    e->align = (uint8_t)BLD_ImageAlign(align);
    if (e->align == ALIGN_LEFT || e->align == ALIGN_RIGHT)
        BLD_AddFloat(b, index);
    e = BLD_Element(b, index);
    // DOCK replaces the alignment set above; a missing or unknown value leaves it.
    if (BLD_Is(dock, "left"))
        e->align = ALIGN_DOCK_LEFT;
    else if (BLD_Is(dock, "top"))
        e->align = ALIGN_DOCK_TOP;
    else if (BLD_Is(dock, "right"))
        e->align = ALIGN_DOCK_RIGHT;
    else if (BLD_Is(dock, "bottom"))
        e->align = ALIGN_DOCK_BOTTOM;
    if (BLD_Given(usemap)) {
        ClientMap *map = MAP_GetMap(usemap);
        if (map) {
            // Each image that refers to the map counts as one use of it.
            map->useCount++;
            e = BLD_Element(b, index);
            e->flags |= EF_USEMAP;
            e->kindData3.map = map;
        }
    }
    int widthHint = 0, heightHint = 0;
    // The size is passed on only when both numbers are given and positive. A width of 100 without
    // a height gives 0 and 0, never half a size.
    if (width && height) {
        widthHint = BLD_ReadNumber(width);
        heightHint = BLD_ReadNumber(height);
        if (widthHint < 1 || heightHint < 1)
            widthHint = heightHint = 0;
    }
    // The image cache gets the element's index and not its address, because the array may move
    // while the page goes on loading.
    ImageInfo *image = IMG_GetImage(src, widthHint, heightHint, b->document, index);
    BLD_Element(b, index)->kindData2.image = image;
}

void BLD_AddRule(DocBuilder *b, const char *size, const char *align, const char *width,
                 int noshade)
{
    int index = BLD_AddElement(b, ELEM_RULE);
    // Set even when the rule could not be made, so blanks after it are dropped either way.
    b->lineStart = 1;
    if (index < 0)
        return;
    DocElement *e = BLD_Element(b, index);
    e->kindData1.rule.size = BLD_Given(size) ? BLD_Clamp16(BLD_ReadNumber(size)) : 2;
    if (BLD_Given(width)) {
        e->kindData1.rule.width = BLD_Clamp16(BLD_ReadNumber(width));
        // The flag tells how the number is meant: "50%" stores 50 with EF_RULE_PERCENT, "50"
        // stores 50 with EF_RULE_PIXELS. With no width neither flag is set.
        e->flags |= strchr(width, '%') ? EF_RULE_PERCENT : EF_RULE_PIXELS;
    }
    if (BLD_Is(align, "left"))
        e->align = ALIGN_LEFT;
    else if (BLD_Is(align, "right"))
        e->align = ALIGN_RIGHT;
    else
        e->align = ALIGN_CENTER;
    if (noshade)
        e->flags |= EF_RULE_NOSHADE;
}

// Builds the old index prompt from ordinary parts: a rule, the prompt text, a GET form with a
// single text field named isindex, and a closing rule.
void BLD_AddIsIndex(DocBuilder *b, const char *action, const char *prompt)
{
    char text[256];
    if (BLD_Given(prompt))
        STR_CopyN(text, prompt, sizeof(text) - 1);
    else
        STR_CopyN(text, RES_GetString(IDS_ISINDEX_PROMPT), sizeof(text) - 1);
    BLD_AddRule(b, NULL, NULL, NULL, 0);
    BLD_AddString(b, text);
    FORM_Begin(b, action, "GET");
    FORM_AddInput(b, 0, 0, NULL, NULL, "isindex", NULL, "text", NULL, NULL, NULL, NULL);
    FORM_End(b);
    BLD_AddRule(b, NULL, NULL, NULL, 0);
}

/* --- the document ------------------------------------------------------ */

DocBuilder *BLD_New(WindowRecord *window, Request *request, Stream *chained, ByteBuffer *source)
{
    DocBuilder *b = (DocBuilder *)calloc(1, sizeof(DocBuilder));
    if (!b)
        return NULL;
    b->window = window;
    b->lineStart = 1;
    // Zero would be a valid element index, so "none" has to be set apart from what calloc leaves.
    b->selectElement = -1;
    b->baseFontSize = 3;
    b->recordVisit = request && (request->flags & REQ_FLAG_HISTORY) != 0;
    // The builder keeps a pointer into the request's address, not a copy, so the address must last
    // as long as the fragment is wanted.
    b->fragment = request && request->address ? request->address->currentFragment : NULL;
    if (b->fragment && !b->fragment[0])
        b->fragment = NULL;    /* "page#" asks for no place in the page */
    if (window && window->currentDoc)
        WIN_ReleaseCurrentDoc(window->currentDoc, window);
    b->document = DOC_New(window, request, source);
    if (!b->document) {
        free(b);
        return NULL;
    }
    const char *imageText = RES_GetString(IDS_IMAGE_TEXT);
    // Stored ahead of all page text; images without an alternative text share this one copy.
    b->imageTextOffset = b->document->text.used;
    b->imageTextLength = BLD_AppendText(b->document, imageText, -1, 0);
    if (window)
        WIN_SetCurrentDoc(b->document, window);
    return b;
}

void BLD_Flush(DocBuilder *builder)
{
}

// Sets the title, a null one as empty. The copy is made before the old title is freed, so a
// failure leaves the old one in place.
void BLD_SetTitle(DocBuilder *b, const char *text)
{
    Document *doc = b->document;
    char *copy = STR_Dup(text ? text : "");
    if (!copy) {
        BLD_ReportNoMemory(b);
        return;
    }
    free(doc->title);
    doc->title = copy;
    if (b->window)
        STR_SetWindowTitle(b->window);
    // The visit is recorded with the first title, so that the history gets a name with the
    // address. Later titles of the same page change the window but add no second visit.
    if (b->recordVisit && !b->visitRecorded) {
        b->visitRecorded = 1;
        if (gDocumentWindows.addVisit)
            gDocumentWindows.addVisit(doc->url, doc->title, time(NULL));
    }
}

static void BLD_LowerBusyLevel(DocBuilder *b)
{
    // Only ever lowers the level: a window already at BUSY_BACKGROUND or below is left alone.
    if (BUSY_GetLevel(b->window) > BUSY_BACKGROUND)
        BUSY_SetLevel(b->window, BUSY_BACKGROUND, BUSY_ALL_ENTRIES);
}

/* The element of the pending fragment when it exists and is not the last
 * element, else -1. */
static int BLD_FragmentElement(DocBuilder *b)
{
    int element = ACC_FindNamedAnchor(b->document, b->fragment);
    // A target that is still the last element has nothing after it to show yet. Once ELEM_END has
    // been appended, a real target can no longer be last.
    if (element < 0 || element == b->document->lastElement)
        return -1;
    return element;
}

// Shows the page while it loads, for as long as it is not complete. With a fragment pending,
// nothing is laid out until its target has arrived.
void BLD_ScrollToFragment(DocBuilder *b)
{
    if (b->document->complete || !gPrefs.Reformat_Handling)
        return;
    if (!b->fragment) {
        BLD_LowerBusyLevel(b);
        if (b->current > 0)
            LAY_ReformatWindow(b->window);
        return;
    }
    int element = BLD_FragmentElement(b);
    if (element < 0)
        return;
    LAY_ReformatWindow(b->window);
    // The layout must come first, as new elements have no position before it. After a successful
    // scroll the fragment is forgotten, so later calls do not pull the reader back; otherwise it
    // stays and the next call tries again.
    if (gDocumentView.scrollToElement && gDocumentView.scrollToElement(b->window, element)) {
        BLD_LowerBusyLevel(b);
        b->fragment = NULL;
    } else {
        b->document->restartLine = -1;
    }
}

static long BLD_DocumentSize(const Document *doc)
{
    // Counts the memory reserved, not the part in use, for text and elements, plus the length of
    // the kept source.
    long size = (long)doc->text.capacity + (long)doc->elementCapacity * (long)sizeof(DocElement);
    if (doc->source)
        size += BUF_Length(doc->source);
    return size;
}

// Answers whether the document has reached its size bound. Once full it stays full, and the
// message appears only the first time. Nothing is stopped here; the caller has to act on the
// answer.
int BLD_IsFull(DocBuilder *b)
{
    if (!b->full && BLD_DocumentSize(b->document) >= BLD_MAX_DOCUMENT) {
        b->full = 1;
        char limit[32];
        snprintf(limit, sizeof limit, "%d MB", BLD_MAX_DOCUMENT / (1024 * 1024));
        // The address goes into a message on screen, so a password in it is hidden first. The
        // result is a separate string, freed after the report.
        char *shown = URL_HidePassword(b->document->url ? b->document->url : "");
        ERR_Report(b->window, IDS_PAGE_TOO_LARGE, shown ? shown : "", limit);
        free(shown);
    }
    return b->full;
}

// Finishes a page that has loaded. Open tables are closed before ELEM_END, so that it is the last
// element, and the fragment gets its final try after that. The builder is freed and must not be
// used again; the document lives on.
void BLD_EndDocument(DocBuilder *b)
{
    BLD_EndOpenTables(b);
    BLD_AddElement(b, ELEM_END);
    /* A page cut at the bound is not the whole page: never kept as such. */
    b->document->complete = !b->full;
    if (gPrefs.Reformat_Handling) {
        if (!b->fragment) {
            BLD_LowerBusyLevel(b);
            LAY_ReformatWindow(b->window);
        } else {
            int element = BLD_FragmentElement(b);
            if (element >= 0) {
                BLD_LowerBusyLevel(b);
                LAY_ReformatWindow(b->window);
                if (gDocumentView.scrollToElement)
                    gDocumentView.scrollToElement(b->window, element);
                b->fragment = NULL;
            }
        }
    }
    BUF_Delete(b->textAreaText);
    free(b);
}

// Ends a load that was broken off. What has arrived is closed properly and laid out whatever the
// preferences say, but the document is not marked complete. The builder is freed here as well.
void BLD_Abort(DocBuilder *b)
{
    BLD_EndOpenTables(b);
    BLD_AddElement(b, ELEM_END);
    LAY_ReformatWindow(b->window);
    BUF_Delete(b->textAreaText);
    free(b);
}
