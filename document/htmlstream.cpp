/* The "text/html" structured object: element dispatch, paragraph style,
 * title and source.
 *
 * A paragraph-style change is only requested by block elements; it takes
 * effect at the first non-blank text or at an element marked to apply it,
 * so white space between blocks never makes paragraphs of its own.  The
 * context stack follows the tokenizer's open elements and tells which text
 * rule applies (dropped, raw, title or filled); pushes past its 63 entries
 * are counted so that every end still pops its own entry. */
#include "document/htmlstream.h"

#include <stdlib.h>
#include <string.h>

#include "core/bytebuffer.h"
#include "core/error.h"
#include "core/strutil.h"
#include "core/url.h"
#include "document/builder.h"
#include "document/clientmap.h"
#include "document/forms.h"
#include "document/htmldtd.h"
#include "document/stylesheet.h"
#include "document/tables.h"
#include "lumeret_core_ids.h"
#include "net/request.h"
#include "net/stream.h"

/* The title is shown in captions and menus; nothing longer is kept. */
#define HTML_TITLE_MAX 1024
#define HTML_TITLE_STEP 128

// The initialisers are positional and must follow the member order of StructuredClass.
// HTML_PutChar, HTML_EndElement and HTML_PutEntity have the same signature, as do HTML_Write and
// HTML_AppendSource, so swapping two of them would still compile.
const StructuredClass gHtmlClass = {
    "text/html",
    HTML_Free,
    HTML_Abort,
    HTML_PutChar,
    HTML_PutString,
    HTML_Write,
    HTML_StartElement,
    HTML_EndElement,
    HTML_PutEntity,
    HTML_AppendSource,
    HTML_Finish,
    NULL,
};

// The overload for character codes held as int; an unsigned char argument promotes to int and
// lands here too. A non-breaking space (0xA0) is not in the set, so it counts as text and makes a
// pending style take effect.
static int HTML_IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* --- paragraph style --------------------------------------------------- */

static void HTML_SetStyle(HtmlStream *h, int style)
{
    // The flag stays set when the style changes and changes back before any text. After </H1><H1>
    // the style goes from H1 to the outer one and back to H1, and the builder is still told H1
    // anew at the next text.
    if (style != h->currentStyle) {
        h->currentStyle = style;
        h->stylePending = 1;
    }
}

// Passes on whatever style is current now, so of several changes made since the last flush only
// the final one reaches the builder.
static void HTML_FlushStyle(HtmlStream *h)
{
    BLD_SetParagraphStyle(h->builder, h->currentStyle);
    h->stylePending = 0;
}

/* "F": a requested style takes effect before the element. */
static void HTML_ApplyPending(HtmlStream *h)
{
    if (h->stylePending)
        HTML_FlushStyle(h);
}

/* --- context stack ----------------------------------------------------- */

static int HTML_Innermost(HtmlStream *h)
{
    // At the root this is -1, which matches no element number.
    return h->context[h->contextTop].element;
}

// The stack grows downwards, from HTML_CONTEXT_SIZE - 1 to 0. Once index 0 is taken, further
// pushes are only counted, and until they are popped the deepest stored entry keeps deciding style
// and text rule.
static void HTML_PushContext(HtmlStream *h, int element)
{
    if (h->contextTop == 0) {
        h->contextOverflow++;
        return;
    }
    h->contextTop--;
    // HTML_StartElement pushes after the start handler has run, so this is the style inside the
    // element, not the one before it.
    h->context[h->contextTop].style = h->currentStyle;
    h->context[h->contextTop].element = element;
}

// Counted pushes are undone first because they are the innermost ones. The root entry is never
// removed, so surplus end tags at the bottom do nothing.
static void HTML_PopContext(HtmlStream *h)
{
    if (h->contextOverflow > 0)
        h->contextOverflow--;
    else if (h->contextTop < HTML_CONTEXT_SIZE - 1)
        h->contextTop++;
}

// Decides for start and end alike whether an element takes a stack entry; both must get the same
// answer or the stack would drift from the open elements.
static int HTML_IsHeld(const Dtd *dtd, int element)
{
    int kind = dtd->elements[element].contentKind;
    return kind != SGML_EMPTY && kind != SGML_UNNESTED;
}

/* --- text -------------------------------------------------------------- */

enum { TEXT_DROPPED, TEXT_RAW, TEXT_TITLE, TEXT_FILLED };

// Only the innermost held element counts. A B inside PRE takes no entry, so its text stays raw.
static int HTML_TextRule(HtmlStream *h)
{
    switch (HTML_Innermost(h)) {
    case HTML_COMMENT:
        return TEXT_DROPPED;
    case HTML_LISTING: case HTML_PLAINTEXT: case HTML_PRE: case HTML_TEXTAREA: case HTML_XMP:
        return TEXT_RAW;
    case HTML_TITLE:
        return TEXT_TITLE;
    default:
        return TEXT_FILLED;
    }
}

// Characters past the limit are dropped silently; the title keeps its first 1024.
static void HTML_AddTitleChar(HtmlStream *h, int c)
{
    if (h->title.size < HTML_TITLE_MAX)
        CBUF_PutChar(&h->title, (char)c);
}

int HTML_PutChar(void *object, int c)
{
    HtmlStream *h = (HtmlStream *)object;
    // Brings a sign-extended char back to 0 to 255, the range in which it is compared and handed
    // on.
    c &= 0xFF;
    switch (HTML_TextRule(h)) {
    case TEXT_DROPPED:
        break;
    case TEXT_RAW:
        BLD_AddChar(h->builder, c);
        break;
    case TEXT_TITLE:
        HTML_AddTitleChar(h, HTML_IsBlank(c) ? ' ' : c);
        break;
    default:
        // White space in front of the first text of a new style is swallowed and leaves the
        // request pending; the first other character applies the style and is then added in it.
        if (h->stylePending) {
            if (HTML_IsBlank(c))
                break;
            HTML_FlushStyle(h);
        }
        BLD_AddChar(h->builder, c == '\r' ? ' ' : c);
        break;
    }
    return 1;
}

int HTML_PutString(void *object, const char *text)
{
    HtmlStream *h = (HtmlStream *)object;
    if (!text)
        return 1;
    switch (HTML_TextRule(h)) {
    case TEXT_DROPPED:
        break;
    case TEXT_RAW:
        BLD_AddString(h->builder, text);
        break;
    case TEXT_TITLE:
        for (; *text; text++)
            HTML_AddTitleChar(h, (unsigned char)*text);
        break;
    default:
        // The same rule as in HTML_PutChar, for a whole string: leading blanks are skipped, and a
        // string of nothing but blanks leaves the style pending.
        if (h->stylePending) {
            while (*text && HTML_IsBlank((unsigned char)*text))
                text++;
            if (!*text)
                break;
            HTML_FlushStyle(h);
        }
        // The cast keeps bytes from 0x80 up positive where char is signed.
        for (; *text; text++)
            BLD_AddChar(h->builder, *text == '\r' ? ' ' : (unsigned char)*text);
        break;
    }
    return 1;
}

int HTML_Write(void *object, const char *data, int length)
{
    HtmlStream *h = (HtmlStream *)object;
    int i = 0;
    /* Up to the first character that ends a pending style, and text of
     * other rules, byte by byte; the rest of the span in one go. */
    while (i < length && (h->stylePending || HTML_TextRule(h) != TEXT_FILLED))
        HTML_PutChar(object, (unsigned char)data[i++]);
    // Characters alone never request a style or change the context, so once the loop stops its
    // condition holds for the rest of the span. With a style pending, "\n  Hi there" sends 4 bytes
    // singly, up to the H that applies the style, and the other 7 in one call.
    if (i < length)
        BLD_AddChars(h->builder, data + i, length - i, 1);
    return 1;
}

int HTML_PutEntity(void *object, int entity)
{
    HtmlStream *h = (HtmlStream *)object;
    // The text goes through HTML_PutString, so an entity follows the same rule as its
    // surroundings: kept in a title, dropped in a COMMENT. A number out of range adds nothing.
    if (entity >= 0 && entity < h->dtd->entityCount)
        HTML_PutString(object, h->dtd->entityTexts[entity]);
    return 1;
}

/* --- addresses --------------------------------------------------------- */

static int HTML_IsBlank(char c)
{
    // The overload for plain char, used on attribute values. It leaves out the vertical tab and
    // form feed that the int overload accepts.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns an address that the caller frees, or null when memory runs out. A null value is treated
// as the empty text.
char *HTML_ResolveURL(const char *value, const char *base)
{
    /* Most values have nothing to trim: they need no copy of their own. */
    size_t n = value ? strlen(value) : 0;
    // The length test comes first so that value[n - 1] is never read on an empty value.
    if (n && !HTML_IsBlank(value[0]) && !HTML_IsBlank(value[n - 1]))
        return URL_Parse(value, base, URLPART_ALL);
    char *copy = STR_Dup(value ? value : "");
    if (!copy)
        return NULL;
    // The trimmed pointer serves only for the parse; free needs the pointer that STR_Dup returned.
    char *result = URL_Parse(STR_Trim(copy), base, URLPART_ALL);
    free(copy);
    return result;
}

/* --- element dispatch -------------------------------------------------- */

/* The attributes of one start tag; a null present array means no
 * attribute at all (writers of generated pages pass that). */
struct Attributes {
    // Flags by attribute index, in the order of the element's list in htmldtd.cpp; values runs
    // parallel to it and may be null as a whole.
    const int *present;
    const char *const *values;
    int count;
};

static int ATTR_Has(const Attributes *a, int i)
{
    // The bound is the length of this element's own list, so an index beyond it reads as absent
    // instead of running past the array.
    return a->present && i < a->count && a->present[i];
}

/* The value when the attribute is present with one, else null. */
static const char *ATTR_Get(const Attributes *a, int i)
{
    return ATTR_Has(a, i) && a->values ? a->values[i] : NULL;
}

/* As ATTR_Get, but present without a value reads as the empty text. */
static const char *ATTR_OrEmpty(const Attributes *a, int i)
{
    if (!ATTR_Has(a, i))
        return NULL;
    const char *value = ATTR_Get(a, i);
    return value ? value : "";
}

static void HTML_StartAnchor(HtmlStream *h, const Attributes *a)
{
    const char *href = ATTR_Get(a, HTML_A_HREF);
    char *resolved = NULL;
    HTML_ApplyPending(h);
    // A bare fragment goes to the builder as written, so a BASE address cannot turn a jump within
    // the page into a link elsewhere. Without HREF, null is passed on beside the name.
    if (href && href[0] != '#')
        href = resolved = HTML_ResolveURL(href, h->baseURL);
    BLD_BeginAnchor(h->builder, href, ATTR_Get(a, HTML_A_NAME));
    free(resolved);
}

// Works on a copy because the value is const and trimming needs writable text. The new base counts
// only for attributes resolved after this tag; addresses already handed on keep the old one.
static void HTML_SetBase(HtmlStream *h, const char *href)
{
    if (!href)
        return;
    char *copy = STR_Dup(href);
    if (!copy)
        return;
    STR_CopyN(h->baseURL, STR_Trim(copy), HTML_BASE_URL_MAX);
    free(copy);
}

/* A resolved copy of the attribute when it is present (one without a value
 * resolves to the base), else null; the caller frees it. */
static char *HTML_ResolveAttribute(HtmlStream *h, const Attributes *a, int i)
{
    return ATTR_Has(a, i) ? HTML_ResolveURL(ATTR_Get(a, i), h->baseURL) : NULL;
}

static void HTML_StartBody(HtmlStream *h, const Attributes *a)
{
    char *background = HTML_ResolveAttribute(h, a, HTML_BODY_BACKGROUND);
    BLD_SetBody(h->builder, ATTR_Get(a, HTML_BODY_ALINK), background,
                ATTR_Get(a, HTML_BODY_BGCOLOR), ATTR_Get(a, HTML_BODY_LINK),
                ATTR_Get(a, HTML_BODY_TEXT), ATTR_Get(a, HTML_BODY_VLINK));
    free(background);
}

static void HTML_StartImage(HtmlStream *h, const Attributes *a)
{
    // An image without SRC is ignored altogether and leaves a pending style pending.
    if (!ATTR_Has(a, HTML_IMG_SRC))
        return;
    char *src = HTML_ResolveAttribute(h, a, HTML_IMG_SRC);
    char *usemap = NULL;
    const char *map = ATTR_Get(a, HTML_IMG_USEMAP);
    if (map) {
        // Leading blanks go first so that the '#' test sees the real first character: " #nav" must
        // resolve against the document, not the base.
        while (*map == ' ' || *map == '\t' || *map == '\r' || *map == '\n')
            map++;
        /* '#name' is a map of this document, whatever BASE says */
        usemap = HTML_ResolveURL(map, map[0] == '#' ? h->documentURL : h->baseURL);
    }
    HTML_ApplyPending(h);
    // SRC was present, so a null here means that resolving failed; the image is then left out.
    if (src)
        BLD_AddImage(h->builder, src, ATTR_Get(a, HTML_IMG_WIDTH), ATTR_Get(a, HTML_IMG_HEIGHT),
                     ATTR_Get(a, HTML_IMG_ALIGN), ATTR_Has(a, HTML_IMG_ISMAP), usemap,
                     ATTR_Get(a, HTML_IMG_ALT), ATTR_Get(a, HTML_IMG_BORDER),
                     ATTR_Get(a, HTML_IMG_HSPACE), ATTR_Get(a, HTML_IMG_VSPACE),
                     ATTR_Get(a, HTML_IMG_DOCK));
    free(src);
    free(usemap);
}

static void HTML_StartInput(HtmlStream *h, const Attributes *a)
{
    char *src = HTML_ResolveAttribute(h, a, HTML_INPUT_SRC);
    HTML_ApplyPending(h);
    FORM_AddInput(h->builder, ATTR_Has(a, HTML_INPUT_CHECKED), ATTR_Has(a, HTML_INPUT_DISABLED),
                  ATTR_Get(a, HTML_INPUT_MAX), ATTR_Get(a, HTML_INPUT_MIN),
                  ATTR_Get(a, HTML_INPUT_NAME), ATTR_Get(a, HTML_INPUT_SIZE),
                  ATTR_Get(a, HTML_INPUT_TYPE), ATTR_Get(a, HTML_INPUT_VALUE),
                  ATTR_Get(a, HTML_INPUT_MAXLENGTH), ATTR_Get(a, HTML_INPUT_ALIGN), src);
    free(src);
}

static void HTML_StartForm(HtmlStream *h, const Attributes *a)
{
    char *action = HTML_ResolveAttribute(h, a, HTML_FORM_ACTION);
    // Without ACTION the form goes to the base address.
    FORM_Begin(h->builder, ATTR_Has(a, HTML_FORM_ACTION) ? action : h->baseURL,
               ATTR_Get(a, HTML_FORM_METHOD));
    free(action);
}

static void HTML_StartIsIndex(HtmlStream *h, const Attributes *a)
{
    char *action = HTML_ResolveAttribute(h, a, HTML_ISINDEX_ACTION);
    HTML_ApplyPending(h);
    // The base serves both when ACTION is missing and when it could not be resolved.
    BLD_AddIsIndex(h->builder, action ? action : h->baseURL, NULL);
    free(action);
}

// May be called with no map open, as it is from HTML_StartMap and HTML_Free; clearing the pointer
// keeps a map from being ended twice.
static void HTML_EndMap(HtmlStream *h)
{
    if (h->openMap) {
        MAP_EndMap(h->openMap);
        h->openMap = NULL;
    }
}

static void HTML_StartMap(HtmlStream *h, const Attributes *a)
{
    // Maps do not nest: a second MAP ends the first. One without NAME then leaves no map open, and
    // its AREA tags are skipped.
    HTML_EndMap(h);
    if (ATTR_Get(a, HTML_MAP_NAME))
        h->openMap = MAP_BeginMap(ATTR_Get(a, HTML_MAP_NAME), h->documentURL, h->baseURL);
}

/* The start handlers of the dispatch table. */
static void HTML_Start(HtmlStream *h, int n, const Attributes *a)
{
    DocBuilder *b = h->builder;
    switch (n) {
    case HTML_A: HTML_StartAnchor(h, a); break;
    case HTML_ADDRESS: HTML_SetStyle(h, STYLE_ADDRESS); break;
    case HTML_AREA:
        if (h->openMap)
            MAP_AddArea(h->openMap, ATTR_Get(a, HTML_AREA_COORDS), ATTR_Get(a, HTML_AREA_HREF),
                        ATTR_Has(a, HTML_AREA_NOHREF), ATTR_Get(a, HTML_AREA_SHAPE));
        break;
    case HTML_B: case HTML_STRONG: HTML_ApplyPending(h); BLD_BoldOn(b); break;
    case HTML_BASE: HTML_SetBase(h, ATTR_Get(a, HTML_BASE_HREF)); break;
    case HTML_BASEFONT: BLD_SetBaseFont(b, ATTR_Get(a, HTML_BASEFONT_SIZE)); break;
    case HTML_BLOCKQUOTE: HTML_SetStyle(h, STYLE_BLOCKQUOTE); break;
    case HTML_BODY: HTML_StartBody(h, a); break;
    // The builder can tell a bare CLEAR, read as empty text, from none at all, read as null.
    case HTML_BR: HTML_ApplyPending(h); BLD_LineBreak(b, ATTR_OrEmpty(a, HTML_BR_CLEAR)); break;
    case HTML_CAPTION: BLD_BeginCaption(b, ATTR_Get(a, HTML_CAPTION_ALIGN)); break;
    case HTML_CENTER: BLD_BeginCenter(b); break;
    case HTML_CITE: case HTML_DFN: case HTML_EM: case HTML_I:
        HTML_ApplyPending(h); BLD_ItalicOn(b); break;
    case HTML_CODE: case HTML_SAMP: case HTML_TT: case HTML_VAR:
        HTML_ApplyPending(h); BLD_FixedOn(b); break;
    case HTML_DD: BLD_DefinitionData(b); break;
    // The element number goes along because one builder call serves all four kinds of list.
    case HTML_DIR: case HTML_MENU: case HTML_OL: case HTML_UL: BLD_BeginList(b, n); break;
    case HTML_DL: BLD_BeginDefinitionList(b); break;
    case HTML_DT: BLD_DefinitionTerm(b); break;
    case HTML_FONT:
        BLD_PushFont(b, ATTR_Get(a, HTML_FONT_COLOR), ATTR_Get(a, HTML_FONT_FACE),
                     ATTR_Get(a, HTML_FONT_SIZE));
        break;
    case HTML_FORM: HTML_StartForm(h, a); break;
    case HTML_H1: case HTML_H2: case HTML_H3: case HTML_H4: case HTML_H5: case HTML_H6:
    case HTML_H7:
        // Relies on H1 to H7 having consecutive numbers among both elements and styles: H3 gives
        // STYLE_H1 + 2.
        HTML_SetStyle(h, STYLE_H1 + (n - HTML_H1));
        break;
    case HTML_HL: BLD_BeginHL(b); break;
    case HTML_HR:
        HTML_ApplyPending(h);
        BLD_AddRule(b, ATTR_Get(a, HTML_HR_SIZE), ATTR_Get(a, HTML_HR_ALIGN),
                    ATTR_Get(a, HTML_HR_WIDTH), ATTR_Has(a, HTML_HR_NOSHADE));
        break;
    case HTML_IMAGE: case HTML_IMG: HTML_StartImage(h, a); break;
    case HTML_INPUT: HTML_StartInput(h, a); break;
    case HTML_ISINDEX: HTML_StartIsIndex(h, a); break;
    case HTML_KBD: BLD_FixedOn(b); BLD_BoldOn(b); break;
    case HTML_LI: HTML_ApplyPending(h); BLD_ListItem(b); break;
    // Applied at once because raw text goes straight to the builder without looking at
    // stylePending; left pending, the LISTING text would be added in the old style. PLAINTEXT, PRE
    // and XMP do likewise.
    case HTML_LISTING: HTML_SetStyle(h, STYLE_LISTING); HTML_ApplyPending(h); break;
    case HTML_MAP: HTML_StartMap(h, a); break;
    case HTML_OPTION:
        FORM_BeginOption(b, ATTR_Has(a, HTML_OPTION_SELECTED), ATTR_Get(a, HTML_OPTION_VALUE));
        break;
    case HTML_P: HTML_ApplyPending(h); BLD_BeginParagraph(b, ATTR_Get(a, HTML_P_ALIGN)); break;
    case HTML_PLAINTEXT: HTML_SetStyle(h, STYLE_PLAINTEXT); HTML_ApplyPending(h); break;
    case HTML_PRE: HTML_SetStyle(h, STYLE_PRE); HTML_ApplyPending(h); break;
    case HTML_S: case HTML_STRIKE: HTML_ApplyPending(h); BLD_StrikeOn(b); break;
    case HTML_SELECT:
        HTML_ApplyPending(h);
        FORM_BeginSelect(b, ATTR_Get(a, HTML_SELECT_NAME), ATTR_Has(a, HTML_SELECT_MULTIPLE),
                         ATTR_Get(a, HTML_SELECT_SIZE));
        break;
    case HTML_TABLE:
        HTML_ApplyPending(h);
        BLD_BeginTable(b, ATTR_Get(a, HTML_TABLE_ALIGN), ATTR_OrEmpty(a, HTML_TABLE_BORDER),
                       ATTR_Get(a, HTML_TABLE_BORDERSTYLE), ATTR_Get(a, HTML_TABLE_CELLPADDING),
                       ATTR_Get(a, HTML_TABLE_CELLSPACING), ATTR_Get(a, HTML_TABLE_NOWRAP),
                       ATTR_Get(a, HTML_TABLE_WIDTH));
        break;
    case HTML_TBODY: BLD_BeginTBody(b); break;
    case HTML_TFOOT: BLD_BeginTFoot(b); break;
    case HTML_THEAD: BLD_BeginTHead(b); break;
    case HTML_TD: case HTML_TH: {
        // The two cell functions take the same arguments, so only the choice between them depends
        // on the tag.
        void (*begin)(DocBuilder *, const char *, const char *, const char *, const char *,
                      const char *, const char *) =
            n == HTML_TD ? BLD_BeginDataCell : BLD_BeginHeaderCell;
        begin(b, ATTR_Get(a, HTML_TD_ALIGN), ATTR_Get(a, HTML_TD_COLSPAN),
              ATTR_Get(a, HTML_TD_NOWRAP), ATTR_Get(a, HTML_TD_ROWSPAN),
              ATTR_Get(a, HTML_TD_VALIGN), ATTR_Get(a, HTML_TD_WIDTH));
        break;
    }
    case HTML_TEXTAREA:
        HTML_ApplyPending(h);
        FORM_BeginTextArea(b, ATTR_Get(a, HTML_TEXTAREA_COLS), ATTR_Get(a, HTML_TEXTAREA_NAME),
                           ATTR_Get(a, HTML_TEXTAREA_ROWS));
        break;
    // A later TITLE replaces the earlier one instead of adding to it.
    case HTML_TITLE: CBUF_Clear(&h->title); break;
    case HTML_TR:
        BLD_BeginRow(b, ATTR_Get(a, HTML_TR_ALIGN), ATTR_Get(a, HTML_TR_NOWRAP),
                     ATTR_Get(a, HTML_TR_VALIGN));
        break;
    case HTML_U: HTML_ApplyPending(h); BLD_UnderlineOn(b); break;
    case HTML_XMP: HTML_SetStyle(h, STYLE_XMP); HTML_ApplyPending(h); break;
    default: break;
    }
}

static void HTML_EndTitle(HtmlStream *h)
{
    // If the terminator cannot be added, the title is not handed on, since data might not be a
    // proper string.
    if (CBUF_Terminate(&h->title) != 0)
        return;
    BLD_SetTitle(h->builder, h->title.data);
    // Takes the terminator out of the count again, so that size covers the text alone.
    h->title.size--;
}

/* The end handlers; answers 0 for an element that only restores. */
static int HTML_End(HtmlStream *h, int n)
{
    DocBuilder *b = h->builder;
    switch (n) {
    case HTML_A: HTML_ApplyPending(h); BLD_EndAnchor(b); return 1;
    case HTML_B: case HTML_STRONG: BLD_BoldOff(b); return 1;
    case HTML_CAPTION: HTML_ApplyPending(h); BLD_EndCaption(b); return 1;
    case HTML_CENTER: HTML_ApplyPending(h); BLD_EndCenter(b); return 1;
    case HTML_CITE: case HTML_DFN: case HTML_EM: case HTML_I: BLD_ItalicOff(b); return 1;
    case HTML_CODE: case HTML_SAMP: case HTML_TT: case HTML_VAR: BLD_FixedOff(b); return 1;
    case HTML_DIR: case HTML_MENU: case HTML_OL: case HTML_UL: BLD_EndList(b, n); return 1;
    case HTML_DL: BLD_EndDefinitionList(b); return 1;
    case HTML_FONT: BLD_PopFont(b); return 1;
    case HTML_FORM: FORM_End(b); return 1;
    case HTML_HL: HTML_ApplyPending(h); BLD_EndHL(b); return 1;
    // Switched off in the reverse of the order in which the start handler switched them on.
    case HTML_KBD: BLD_BoldOff(b); BLD_FixedOff(b); return 1;
    case HTML_MAP: HTML_EndMap(h); return 1;
    case HTML_P: BLD_EndParagraph(b); return 1;
    case HTML_S: case HTML_STRIKE: BLD_StrikeOff(b); return 1;
    case HTML_SELECT: FORM_EndSelect(b); return 1;
    case HTML_TABLE: HTML_ApplyPending(h); BLD_EndTable(b); return 1;
    case HTML_TEXTAREA: FORM_EndTextArea(b); return 1;
    case HTML_TITLE: HTML_EndTitle(h); return 1;
    case HTML_TR: HTML_ApplyPending(h); BLD_EndRow(b); return 1;
    case HTML_U: BLD_UnderlineOff(b); return 1;
    default: return 0;
    }
}

int HTML_StartElement(void *object, int element, const int *present, const char *const *values)
{
    HtmlStream *h = (HtmlStream *)object;
    // An unknown number is accepted and ignored, because it would index past the element table.
    if (element < 0 || element >= h->dtd->elementCount)
        return 1;
    Attributes a = {present, values, h->dtd->elements[element].attributeCount};
    // The handler runs before the push so that the entry records the style it sets. With H1 inside
    // BLOCKQUOTE, the stack holds the BLOCKQUOTE style and above it H1.
    HTML_Start(h, element, &a);
    if (HTML_IsHeld(h->dtd, element))
        HTML_PushContext(h, element);
    return 1;
}

int HTML_EndElement(void *object, int element)
{
    HtmlStream *h = (HtmlStream *)object;
    if (element < 0 || element >= h->dtd->elementCount)
        return 1;
    // The pop must come before the style is restored: after </H1> the top is then the BLOCKQUOTE
    // entry, and its style becomes current again. Popping later would bring back H1 itself.
    if (HTML_IsHeld(h->dtd, element))
        HTML_PopContext(h);
    // Reached by headings, ADDRESS, PRE and other elements without an end action; the restored
    // style is only a request until text or an applying element comes.
    if (!HTML_End(h, element))
        HTML_SetStyle(h, h->context[h->contextTop].style);
    return 1;
}

/* --- source, progress, end --------------------------------------------- */

int HTML_AppendSource(void *object, const char *data, int length)
{
    HtmlStream *h = (HtmlStream *)object;
    // The buffer's result is passed back, unlike in the text handlers, which answer 1 whatever
    // happens.
    return BUF_PutBlock(h->source, data, length);
}

int HTML_Finish(void *object)
{
    DocBuilder *builder = ((HtmlStream *)object)->builder;
    BLD_ScrollToFragment(builder);
    // Answers 0 when the builder is full, so the caller can tell that case at the end of the
    // input.
    return !BLD_IsFull(builder);
}

int HTML_IsFull(HtmlStream *h)
{
    return BLD_IsFull(h->builder);
}

// Frees just the title text and the record. The callers must first have finished or aborted the
// builder, dealt with an open map and passed the end on to the chained stream.
static void HTML_Release(HtmlStream *h)
{
    CBUF_Clear(&h->title);
    free(h);
}

void HTML_Free(void *object)
{
    HtmlStream *h = (HtmlStream *)object;
    // A style requested by the last tags must reach the builder before the document is closed.
    HTML_ApplyPending(h);
    BLD_EndDocument(h->builder);
    HTML_EndMap(h);
    // The chained stream is owned from creation on and freed here; one without a chained stream
    // ends with the builder.
    if (h->chained)
        h->chained->cls->free(h->chained);
    HTML_Release(h);
}

void HTML_Abort(void *object, int code)
{
    HtmlStream *h = (HtmlStream *)object;
    HTML_ApplyPending(h);
    BLD_Abort(h->builder);
    // An open map is aborted rather than ended, which is where this path differs from HTML_Free.
    if (h->openMap) {
        MAP_AbortMap(h->openMap);
        h->openMap = NULL;
    }
    if (h->chained)
        h->chained->cls->abort(h->chained, code);
    HTML_Release(h);
}

HtmlStream *HTML_Create(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                        Atom outputFormat, Stream *chained)
{
    HtmlStream *h = (HtmlStream *)calloc(1, sizeof(HtmlStream));
    if (!h)
        return NULL;
    h->cls = &gHtmlClass;
    h->dtd = &gHtmlDtd;
    // Points into the request's address without a copy, so that string must stay valid as long as
    // the stream. It falls back to an empty text when the request has no address.
    h->documentURL = request && request->address && request->address->currentAddress
                         ? request->address->currentAddress : "";
    // The base gets its own storage because a BASE tag overwrites it, while documentURL keeps the
    // original for maps of this page.
    STR_CopyN(h->baseURL, h->documentURL, HTML_BASE_URL_MAX);
    h->title.step = HTML_TITLE_STEP;
    // The root entry: normal style and no element, hence filled text. The zeros from calloc supply
    // the rest, such as no pending style, no overflow and no open map.
    h->contextTop = HTML_CONTEXT_SIZE - 1;
    h->context[h->contextTop].style = STYLE_NORMAL;
    h->context[h->contextTop].element = -1;
    h->chained = chained;
    h->source = BUF_New();
    if (!h->source) {
        free(h);
        return NULL;
    }
    h->builder = BLD_New(window, request, chained, h->source);
    if (!h->builder) {
        // On failure only what was made here is undone; the chained stream is left to the caller.
        BUF_Delete(h->source);
        free(h);
        return NULL;
    }
    BLD_Flush(h->builder);
    BLD_SetParagraphStyle(h->builder, STYLE_NORMAL);
    return h;
}

Stream *HTML_ToPresent(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                       Atom outputFormat, Stream *sink)
{
    HtmlStream *h = HTML_Create(window, request, parameter, inputType, outputFormat, sink);
    if (!h) {
        ERR_Report(window, IDS_NO_MEMORY, NULL, NULL);
        return NULL;
    }
    // The parser receives h as its target object, and the caller gets the parser, not h.
    Stream *parser = SGML_Create(window, &gHtmlDtd, h, request);
    if (!parser) {
        h->chained = NULL;    /* the sink stays the caller's */
        HTML_Abort(h, 0);
    }
    return parser;
}
