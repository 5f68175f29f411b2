/* The built-in HTML tables: 75 elements with their attribute lists and
 * content kinds, and 71 entities with their Windows-1252 texts. */
#include "document/htmldtd.h"

// Constant tables that tell the tokenizer which tags, attributes and entities exist, and the
// stream how to treat them. Everything is addressed by position: a row's place is the element's
// number, and a name's place in its attribute list is the index into the present and values arrays
// of a start tag. The lists come first because the element rows take their addresses and sizes,
// and gHtmlDtd at the end joins elements and entities into the one object that SGML_Create and
// HtmlStream use. Names stand in ASCII order, so inserting one shifts the numbers of those behind
// it.
static const char *const kAAttributes[] = {
    "EFFECT", "HREF", "ID", "METHODS", "NAME", "PRINT", "REL", "REV", "SHAPE", "TITLE",
};
// Shared by the rows whose elements take just these three. A change here alters the count and
// indexes of all those rows at once, so an element that needs one more attribute gets its own
// list, as OL does with COMPACT.
static const char *const kCommonAttributes[] = {"ID", "INDEX", "LANG"};
static const char *const kAreaAttributes[] = {"COORDS", "HREF", "NOHREF", "SHAPE"};
static const char *const kBaseAttributes[] = {"HREF"};
// Serves both BASEFONT and FONT, so COLOR, FACE and SIZE are 0, 1 and 2 for either. HTML_Start
// passes all three on for FONT but reads only SIZE for BASEFONT.
static const char *const kBasefontAttributes[] = {"COLOR", "FACE", "SIZE"};
static const char *const kBodyAttributes[] = {
    "ALINK", "BACKGROUND", "BGCOLOR", "LINK", "TEXT", "VLINK",
};
static const char *const kBrAttributes[] = {"CLEAR"};
// Used by CAPTION and also by P: ALIGN is index 0 in both.
static const char *const kCaptionAttributes[] = {"ALIGN"};
static const char *const kDlAttributes[] = {"COMPACT", "ID", "INDEX"};
static const char *const kFormAttributes[] = {"ACTION", "ID", "INDEX", "LANG", "METHOD"};
static const char *const kHrAttributes[] = {"ALIGN", "NOSHADE", "SIZE", "WIDTH"};
// IMAGE and IMG share this list, which lets HTML_StartImage read either tag with the HTML_IMG_
// indexes. ISMAP, index 6, counts by its presence alone.
static const char *const kImgAttributes[] = {
    "ALIGN", "ALT", "BORDER", "DOCK", "HEIGHT", "HSPACE", "ISMAP", "SRC", "USEMAP", "VSPACE",
    "WIDTH",
};
// A name keeps its slot even where the stream does not read it. HTML_StartInput passes over ERROR
// at index 3, but dropping it would move MAX from 4 to 3 and shift the names behind it too.
static const char *const kInputAttributes[] = {
    "ALIGN", "CHECKED", "DISABLED", "ERROR", "MAX", "MAXLENGTH", "MIN", "NAME", "SIZE", "SRC",
    "TYPE", "VALUE",
};
static const char *const kIsindexAttributes[] = {"ACTION"};
static const char *const kLAttributes[] = {"ALIGN", "ID", "INDEX", "LANG"};
static const char *const kLiAttributes[] = {"ID", "INDEX", "LANG", "SRC"};
static const char *const kLinkAttributes[] = {"HREF", "IDREF", "METHODS", "REL", "REV"};
static const char *const kMapAttributes[] = {"NAME"};
static const char *const kNextidAttributes[] = {"N"};
static const char *const kOlAttributes[] = {"COMPACT", "ID", "INDEX", "LANG"};
static const char *const kOptionAttributes[] = {"DISABLED", "LANG", "SELECTED", "VALUE"};
static const char *const kSelectAttributes[] = {"ERROR", "LANG", "MULTIPLE", "NAME", "SIZE"};
// BORDER, index 1, can stand without a value; HTML_Start reads it so that a bare BORDER differs
// from a missing one.
static const char *const kTableAttributes[] = {
    "ALIGN", "BORDER", "BORDERSTYLE", "CELLPADDING", "CELLSPACING", "NOWRAP", "WIDTH",
};
// One list for TD and TH, because HTML_Start reads both kinds of cell with the HTML_TD_ indexes.
static const char *const kCellAttributes[] = {
    "ALIGN", "COLSPAN", "NOWRAP", "ROWSPAN", "VALIGN", "WIDTH",
};
static const char *const kTextareaAttributes[] = {
    "COLS", "DISABLED", "ERROR", "LANG", "NAME", "ROWS",
};
static const char *const kTrAttributes[] = {"ALIGN", "NOWRAP", "VALIGN"};
static const char *const kUlAttributes[] = {"COMPACT", "ID", "INDEX", "LANG", "PLAIN", "WRAP"};

// Expands to two initialisers, the list and its length: kAreaAttributes holds 4 pointers, so its
// row gets 4. The argument must be a real array, since sizeof on a pointer would give a wrong
// count. Rows without attributes write NULL, 0 themselves.
#define ATTRS(list) list, (int)(sizeof(list) / sizeof(list[0]))

// The content kind decides more than parsing: HTML_IsHeld keeps SGML_EMPTY and SGML_UNNESTED
// elements off the context stack. TD, LI and DD are SGML_EMPTY although text follows them, so that
// text obeys the rule of the enclosing held element. The fixed size rejects surplus rows at
// compile time, but a missing row would only leave a zeroed one at the end.
const DtdElement gHtmlElements[HTML_ELEMENT_COUNT] = {
    {"A", ATTRS(kAAttributes), SGML_NORMAL},
    {"ADDED", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"ADDRESS", NULL, 0, SGML_NORMAL},
    {"AREA", ATTRS(kAreaAttributes), SGML_EMPTY},
    {"ARG", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"B", NULL, 0, SGML_UNNESTED},
    {"BASE", ATTRS(kBaseAttributes), SGML_NORMAL},
    {"BASEFONT", ATTRS(kBasefontAttributes), SGML_EMPTY},
    {"BLOCKQUOTE", NULL, 0, SGML_NORMAL},
    {"BODY", ATTRS(kBodyAttributes), SGML_NORMAL},
    {"BR", ATTRS(kBrAttributes), SGML_EMPTY},
    {"CAPTION", ATTRS(kCaptionAttributes), SGML_NORMAL},
    {"CENTER", NULL, 0, SGML_UNNESTED},
    {"CITE", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"CMD", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"CODE", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"COMMENT", NULL, 0, SGML_NORMAL},
    {"DD", ATTRS(kCommonAttributes), SGML_EMPTY},
    {"DFN", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"DIR", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"DL", ATTRS(kDlAttributes), SGML_NORMAL},
    {"DT", ATTRS(kCommonAttributes), SGML_EMPTY},
    {"EM", ATTRS(kCommonAttributes), SGML_UNNESTED},
    {"FONT", ATTRS(kBasefontAttributes), SGML_UNNESTED},
    {"FORM", ATTRS(kFormAttributes), SGML_NORMAL},
    {"H1", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"H2", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"H3", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"H4", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"H5", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"H6", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"H7", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"HEAD", NULL, 0, SGML_NORMAL},
    {"HL", NULL, 0, SGML_NORMAL},
    {"HR", ATTRS(kHrAttributes), SGML_EMPTY},
    {"HTML", NULL, 0, SGML_NORMAL},
    {"I", ATTRS(kCommonAttributes), SGML_UNNESTED},
    {"IMAGE", ATTRS(kImgAttributes), SGML_EMPTY},
    {"IMG", ATTRS(kImgAttributes), SGML_EMPTY},
    {"INPUT", ATTRS(kInputAttributes), SGML_EMPTY},
    {"ISINDEX", ATTRS(kIsindexAttributes), SGML_EMPTY},
    {"KBD", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"L", ATTRS(kLAttributes), SGML_NORMAL},
    {"LI", ATTRS(kLiAttributes), SGML_EMPTY},
    {"LINK", ATTRS(kLinkAttributes), SGML_EMPTY},
    {"LISTING", NULL, 0, SGML_LITERAL},
    {"LIT", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"MAP", ATTRS(kMapAttributes), SGML_NORMAL},
    {"MENU", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"NEXTID", ATTRS(kNextidAttributes), SGML_EMPTY},
    {"OL", ATTRS(kOlAttributes), SGML_NORMAL},
    {"OPTION", ATTRS(kOptionAttributes), SGML_EMPTY},
    {"P", ATTRS(kCaptionAttributes), SGML_UNNESTED},
    {"PLAINTEXT", NULL, 0, SGML_LITERAL},
    {"PRE", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"Q", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"S", ATTRS(kCommonAttributes), SGML_UNNESTED},
    {"SAMP", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"SELECT", ATTRS(kSelectAttributes), SGML_NORMAL},
    {"STRIKE", ATTRS(kCommonAttributes), SGML_UNNESTED},
    {"STRONG", ATTRS(kCommonAttributes), SGML_UNNESTED},
    {"TABLE", ATTRS(kTableAttributes), SGML_NORMAL},
    {"TBODY", NULL, 0, SGML_NORMAL},
    {"TD", ATTRS(kCellAttributes), SGML_EMPTY},
    {"TEXTAREA", ATTRS(kTextareaAttributes), SGML_NORMAL},
    {"TFOOT", NULL, 0, SGML_NORMAL},
    {"TH", ATTRS(kCellAttributes), SGML_EMPTY},
    {"THEAD", NULL, 0, SGML_NORMAL},
    {"TITLE", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"TR", ATTRS(kTrAttributes), SGML_UNNESTED},
    {"TT", ATTRS(kCommonAttributes), SGML_UNNESTED},
    {"U", ATTRS(kCommonAttributes), SGML_UNNESTED},
    {"UL", ATTRS(kUlAttributes), SGML_NORMAL},
    {"VAR", ATTRS(kCommonAttributes), SGML_NORMAL},
    {"XMP", NULL, 0, SGML_LITERAL},
};

// Parallel to gHtmlEntityTexts, so both must change together: "amp" is entry 34 here and "&" is
// entry 34 there. Capitals sort before small letters, and case matters: "Aacute" is entry 1 and
// "aacute" entry 30.
const char *const gHtmlEntityNames[HTML_ENTITY_COUNT] = {
    "AElig", "Aacute", "Acirc", "Agrave", "Aring", "Atilde", "Auml", "Ccedil", "ETH", "Eacute",
    "Ecirc", "Egrave", "Euml", "Iacute", "Icirc", "Igrave", "Iuml", "Ntilde", "Oacute", "Ocirc",
    "Ograve", "Oslash", "Otilde", "Ouml", "THORN", "Uacute", "Ucirc", "Ugrave", "Uuml",
    "Yacute", "aacute", "acirc", "aelig", "agrave", "amp", "aring", "atilde", "auml", "ccedil",
    "copy", "eacute", "ecirc", "egrave", "eth", "euml", "gt", "iacute", "icirc", "igrave",
    "iuml", "lt", "nbsp", "ntilde", "oacute", "ocirc", "ograve", "oslash", "otilde", "ouml",
    "quot", "reg", "shy", "szlig", "thorn", "trade", "uacute", "ucirc", "ugrave", "uuml",
    "yacute", "yuml",
};

/* One Windows-1252 byte each; the soft hyphen disappears. */
const char *const gHtmlEntityTexts[HTML_ENTITY_COUNT] = {
    "\xc6", "\xc1", "\xc2", "\xc0", "\xc5", "\xc3", "\xc4", "\xc7", "\xd0", "\xc9", "\xca",
    "\xc8", "\xcb", "\xcd", "\xce", "\xcc", "\xcf", "\xd1", "\xd3", "\xd4", "\xd2", "\xd8",
    "\xd5", "\xd6", "\xde", "\xda", "\xdb", "\xd9", "\xdc", "\xdd", "\xe1", "\xe2", "\xe6",
    "\xe0", "&", "\xe5", "\xe3", "\xe4", "\xe7", "\xa9", "\xe9", "\xea", "\xe8", "\xf0", "\xeb",
    ">", "\xed", "\xee", "\xec", "\xef", "<", "\xa0", "\xf1", "\xf3", "\xf4", "\xf2", "\xf8",
    "\xf5", "\xf6", "\"", "\xae", "", "\xdf", "\xfe", "\x99", "\xfa", "\xfb", "\xf9", "\xfc",
    "\xfd", "\xff",
};

// Both entity arrays share one count, which HTML_PutEntity checks before it indexes the texts.
const Dtd gHtmlDtd = {
    gHtmlElements, HTML_ELEMENT_COUNT, gHtmlEntityNames, gHtmlEntityTexts, HTML_ENTITY_COUNT,
};
