/* The HTML element, attribute and entity numbers: what every writer of
 * element-level calls (the tokenizer, the protocols' own pages) and every
 * receiver of them agree on.
 *
 * Element numbers are positions in the element table (sorted by name) and
 * attribute numbers positions in each element's attribute list (sorted by
 * name); every receiver of start and end calls dispatches on them, so the
 * order of both is part of the interface.  Entity numbers are positions in
 * the entity table, sorted by byte value.  The tables themselves are the
 * documents' (document/htmldtd.h). */
#ifndef NET_HTMLCODES_H
#define NET_HTMLCODES_H

/* Element numbers. */
enum {
    HTML_A = 0,
    HTML_ADDED = 1,
    HTML_ADDRESS = 2,
    HTML_AREA = 3,
    HTML_ARG = 4,
    HTML_B = 5,
    HTML_BASE = 6,
    HTML_BASEFONT = 7,
    HTML_BLOCKQUOTE = 8,
    HTML_BODY = 9,
    HTML_BR = 10,
    HTML_CAPTION = 11,
    HTML_CENTER = 12,
    HTML_CITE = 13,
    HTML_CMD = 14,
    HTML_CODE = 15,
    HTML_COMMENT = 16,
    HTML_DD = 17,
    HTML_DFN = 18,
    HTML_DIR = 19,
    HTML_DL = 20,
    HTML_DT = 21,
    HTML_EM = 22,
    HTML_FONT = 23,
    HTML_FORM = 24,
    HTML_H1 = 25,
    HTML_H2 = 26,
    HTML_H3 = 27,
    HTML_H4 = 28,
    HTML_H5 = 29,
    HTML_H6 = 30,
    HTML_H7 = 31,
    HTML_HEAD = 32,
    HTML_HL = 33,
    HTML_HR = 34,
    HTML_HTML = 35,
    HTML_I = 36,
    HTML_IMAGE = 37,
    HTML_IMG = 38,
    HTML_INPUT = 39,
    HTML_ISINDEX = 40,
    HTML_KBD = 41,
    HTML_L = 42,
    HTML_LI = 43,
    HTML_LINK = 44,
    HTML_LISTING = 45,
    HTML_LIT = 46,
    HTML_MAP = 47,
    HTML_MENU = 48,
    HTML_NEXTID = 49,
    HTML_OL = 50,
    HTML_OPTION = 51,
    HTML_P = 52,
    HTML_PLAINTEXT = 53,
    HTML_PRE = 54,
    HTML_Q = 55,
    HTML_S = 56,
    HTML_SAMP = 57,
    HTML_SELECT = 58,
    HTML_STRIKE = 59,
    HTML_STRONG = 60,
    HTML_TABLE = 61,
    HTML_TBODY = 62,
    HTML_TD = 63,
    HTML_TEXTAREA = 64,
    HTML_TFOOT = 65,
    HTML_TH = 66,
    HTML_THEAD = 67,
    HTML_TITLE = 68,
    HTML_TR = 69,
    HTML_TT = 70,
    HTML_U = 71,
    HTML_UL = 72,
    HTML_VAR = 73,
    HTML_XMP = 74,
    HTML_ELEMENT_COUNT = 75
};

/* Entities (numbers are positions in gHtmlEntityNames). */
enum { HTML_ENTITY_COUNT = 71 };

/* Attribute numbers.  Elements whose list is ID, INDEX, LANG use the
 * HTML_ATTR_ numbers; IMAGE has the list of IMG, TH that of TD. */
enum {
    HTML_ATTR_ID = 0,
    HTML_ATTR_INDEX = 1,
    HTML_ATTR_LANG = 2
};

enum {
    HTML_A_EFFECT = 0,
    HTML_A_HREF = 1,
    HTML_A_ID = 2,
    HTML_A_METHODS = 3,
    HTML_A_NAME = 4,
    HTML_A_PRINT = 5,
    HTML_A_REL = 6,
    HTML_A_REV = 7,
    HTML_A_SHAPE = 8,
    HTML_A_TITLE = 9
};

enum {
    HTML_AREA_COORDS = 0,
    HTML_AREA_HREF = 1,
    HTML_AREA_NOHREF = 2,
    HTML_AREA_SHAPE = 3
};

enum {
    HTML_BASE_HREF = 0
};

enum {
    HTML_BASEFONT_COLOR = 0,
    HTML_BASEFONT_FACE = 1,
    HTML_BASEFONT_SIZE = 2
};

enum {
    HTML_BODY_ALINK = 0,
    HTML_BODY_BACKGROUND = 1,
    HTML_BODY_BGCOLOR = 2,
    HTML_BODY_LINK = 3,
    HTML_BODY_TEXT = 4,
    HTML_BODY_VLINK = 5
};

enum {
    HTML_BR_CLEAR = 0
};

enum {
    HTML_CAPTION_ALIGN = 0
};

enum {
    HTML_DL_COMPACT = 0,
    HTML_DL_ID = 1,
    HTML_DL_INDEX = 2
};

enum {
    HTML_FONT_COLOR = 0,
    HTML_FONT_FACE = 1,
    HTML_FONT_SIZE = 2
};

enum {
    HTML_FORM_ACTION = 0,
    HTML_FORM_ID = 1,
    HTML_FORM_INDEX = 2,
    HTML_FORM_LANG = 3,
    HTML_FORM_METHOD = 4
};

enum {
    HTML_HR_ALIGN = 0,
    HTML_HR_NOSHADE = 1,
    HTML_HR_SIZE = 2,
    HTML_HR_WIDTH = 3
};

enum {
    HTML_IMG_ALIGN = 0,
    HTML_IMG_ALT = 1,
    HTML_IMG_BORDER = 2,
    HTML_IMG_DOCK = 3,
    HTML_IMG_HEIGHT = 4,
    HTML_IMG_HSPACE = 5,
    HTML_IMG_ISMAP = 6,
    HTML_IMG_SRC = 7,
    HTML_IMG_USEMAP = 8,
    HTML_IMG_VSPACE = 9,
    HTML_IMG_WIDTH = 10
};

enum {
    HTML_INPUT_ALIGN = 0,
    HTML_INPUT_CHECKED = 1,
    HTML_INPUT_DISABLED = 2,
    HTML_INPUT_ERROR = 3,
    HTML_INPUT_MAX = 4,
    HTML_INPUT_MAXLENGTH = 5,
    HTML_INPUT_MIN = 6,
    HTML_INPUT_NAME = 7,
    HTML_INPUT_SIZE = 8,
    HTML_INPUT_SRC = 9,
    HTML_INPUT_TYPE = 10,
    HTML_INPUT_VALUE = 11
};

enum {
    HTML_ISINDEX_ACTION = 0
};

enum {
    HTML_L_ALIGN = 0,
    HTML_L_ID = 1,
    HTML_L_INDEX = 2,
    HTML_L_LANG = 3
};

enum {
    HTML_LI_ID = 0,
    HTML_LI_INDEX = 1,
    HTML_LI_LANG = 2,
    HTML_LI_SRC = 3
};

enum {
    HTML_LINK_HREF = 0,
    HTML_LINK_IDREF = 1,
    HTML_LINK_METHODS = 2,
    HTML_LINK_REL = 3,
    HTML_LINK_REV = 4
};

enum {
    HTML_MAP_NAME = 0
};

enum {
    HTML_NEXTID_N = 0
};

enum {
    HTML_OL_COMPACT = 0,
    HTML_OL_ID = 1,
    HTML_OL_INDEX = 2,
    HTML_OL_LANG = 3
};

enum {
    HTML_OPTION_DISABLED = 0,
    HTML_OPTION_LANG = 1,
    HTML_OPTION_SELECTED = 2,
    HTML_OPTION_VALUE = 3
};

enum {
    HTML_P_ALIGN = 0
};

enum {
    HTML_SELECT_ERROR = 0,
    HTML_SELECT_LANG = 1,
    HTML_SELECT_MULTIPLE = 2,
    HTML_SELECT_NAME = 3,
    HTML_SELECT_SIZE = 4
};

enum {
    HTML_TABLE_ALIGN = 0,
    HTML_TABLE_BORDER = 1,
    HTML_TABLE_BORDERSTYLE = 2,
    HTML_TABLE_CELLPADDING = 3,
    HTML_TABLE_CELLSPACING = 4,
    HTML_TABLE_NOWRAP = 5,
    HTML_TABLE_WIDTH = 6
};

enum {
    HTML_TD_ALIGN = 0,
    HTML_TD_COLSPAN = 1,
    HTML_TD_NOWRAP = 2,
    HTML_TD_ROWSPAN = 3,
    HTML_TD_VALIGN = 4,
    HTML_TD_WIDTH = 5
};

enum {
    HTML_TEXTAREA_COLS = 0,
    HTML_TEXTAREA_DISABLED = 1,
    HTML_TEXTAREA_ERROR = 2,
    HTML_TEXTAREA_LANG = 3,
    HTML_TEXTAREA_NAME = 4,
    HTML_TEXTAREA_ROWS = 5
};

enum {
    HTML_TR_ALIGN = 0,
    HTML_TR_NOWRAP = 1,
    HTML_TR_VALIGN = 2
};

enum {
    HTML_UL_COMPACT = 0,
    HTML_UL_ID = 1,
    HTML_UL_INDEX = 2,
    HTML_UL_LANG = 3,
    HTML_UL_PLAIN = 4,
    HTML_UL_WRAP = 5
};

#endif
