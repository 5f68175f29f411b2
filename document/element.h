/* Document elements: the fixed-size records of a parsed document.
 *
 * A document is a flat array of DocElement records kept in its Document,
 * linked into one chain by indices (next, prev), with all their text in the
 * document's TextPool.  The builder appends elements in document order; the
 * layout fills in their rectangles and may split text runs into further
 * elements.  Everything refers to an element by its index, never by its
 * address: the array moves when it grows. */
#ifndef DOCUMENT_ELEMENT_H
#define DOCUMENT_ELEMENT_H

#include <windows.h>
#include <stdint.h>

struct FormControl;
struct ImageInfo;
struct ClientMap;

/* Element kinds. */
enum {
    ELEM_NONE = 0,             /* skipped by layout */
    ELEM_TEXT = 1,             /* a run of characters of one format */
    ELEM_IMAGE = 2,            /* inline image (IMG, IMAGE) */
    ELEM_BLANK_LINES = 3,      /* vertical space of blankLines lines */
    ELEM_RULE = 4,             /* horizontal rule (HR, ISINDEX) */
    ELEM_BREAK = 5,            /* line break */
    ELEM_LIST_BEGIN = 6,
    ELEM_LIST_END = 7,
    ELEM_KIND_8 = 8,           /* never made; an indent change for plain text */
    ELEM_INPUT_TEXT = 9,
    ELEM_INPUT_PASSWORD = 10,
    ELEM_INPUT_CHECKBOX = 11,
    ELEM_INPUT_RADIO = 12,
    ELEM_INPUT_SUBMIT = 13,
    ELEM_INPUT_RESET = 14,
    ELEM_SELECT_COMBO = 15,
    ELEM_SELECT_LIST = 16,
    ELEM_TEXTAREA = 17,
    ELEM_INDENT_BEGIN = 18,
    ELEM_INDENT_END = 19,
    ELEM_FORM_BEGIN = 20,
    ELEM_FORM_END = 21,
    ELEM_SELECT_MULTI = 22,
    ELEM_INPUT_HIDDEN = 23,
    ELEM_TAB = 24,
    ELEM_ITEM_BEGIN = 25,
    ELEM_ITEM_END = 26,
    ELEM_INPUT_IMAGE = 27,
    ELEM_KIND_28 = 28,         /* never made; a bulleted item for plain text */
    ELEM_CENTER_BEGIN = 29,
    ELEM_CENTER_END = 30,
    ELEM_CLEAR_LEFT = 31,
    ELEM_CLEAR_RIGHT = 32,
    ELEM_CLEAR_ALL = 33,
    ELEM_TABLE_BEGIN = 34,
    ELEM_TABLE_END = 35,
    ELEM_CELL_BEGIN = 36,
    ELEM_CELL_END = 37,
    ELEM_TABLE_DONE = 38,      /* lets a waiting layout go on past a table */
    ELEM_RIGHT_BEGIN = 39,
    ELEM_RIGHT_END = 40,
    ELEM_END = 255             /* end of the element list */
};

/* Character-format bits of a text run (also the builder's current format). */
enum {
    CHAR_BOLD = 0x01,
    CHAR_ITALIC = 0x02,
    CHAR_UNDERLINE = 0x04,
    CHAR_FIXED = 0x08,
    CHAR_STRIKE = 0x10,
    CHAR_HEADING = 0x20
};

/* Element flag bits. */
enum {
    EF_VISITED = 0x001,        /* visited link */
    EF_LINK = 0x002,           /* inside a link: hrefOffset/hrefLength set */
    EF_NAME = 0x004,           /* a named anchor begins here: nameOffset/nameLength set */
    EF_ISMAP = 0x008,
    EF_USEMAP = 0x010,         /* kindData3 holds the ClientMap */
    EF_HL = 0x020,             /* inside HL */
    EF_FONT_COLOR = 0x040,     /* text run with a FONT colour in kindData1 */
    EF_RULE_PERCENT = 0x100,
    EF_RULE_PIXELS = 0x200,
    EF_RULE_NOSHADE = 0x400,
    EF_SPLIT_TAIL = 0x800      /* the second part of a run split by layout */
};

/* Alignment codes (align, cellAlign, cellVAlign). */
enum {
    ALIGN_BASELINE = 0,
    ALIGN_TOP = 1,
    ALIGN_MIDDLE = 2,
    ALIGN_BOTTOM = 3,
    ALIGN_LEFT = 4,
    ALIGN_RIGHT = 5,
    ALIGN_DOCK_LEFT = 6,
    ALIGN_DOCK_TOP = 7,
    ALIGN_DOCK_RIGHT = 8,
    ALIGN_DOCK_BOTTOM = 9,
    ALIGN_CENTER = 11
};

/* Longest text one element can describe (textLength is 16 bits). */
#define ELEM_MAX_TEXT 65535

/* First element array of a document, and the step when 1.5 times fails. */
#define ELEM_INITIAL_CAPACITY 1024
#define ELEM_FALLBACK_GROWTH 100

/* kindData1, by kind: FONT colour of a text run (flag 64); hspace and vspace
 * of images; WIDTH and SIZE of rules; TableRecord index of a table begin;
 * table-begin index of a table end; cell-end index of a cell begin. */
union ElemData1 {
    uint32_t raw;
    COLORREF fontColor;
    struct { uint16_t hspace, vspace; } space;
    struct { uint16_t width, size; } rule;
    int32_t index;
};

/* kindData2, by kind: the FontRequest and font index of a text run; the
 * ImageInfo of an image or image input; the table-end index of a table
 * begin; the table-begin index of a cell begin. */
union ElemData2 {
    uint32_t raw;
    struct {
        uint8_t fontKey;       /* logical font size 1 to 13 */
        uint8_t charFlags;     /* CHAR_ bits */
        int16_t fontIndex;     /* font cache index, -1 until chosen */
    } font;
    ImageInfo *image;
    int32_t index;
};

/* kindData3, by kind: the ClientMap of a USEMAP image; the caption cell of a
 * table begin (0 none); the content height of a cell begin (layout). */
union ElemData3 {
    uint32_t raw;
    ClientMap *map;
    int32_t index;
};

/* One element, 88 bytes; the layout is shared by everything that reads
 * elements. */
struct DocElement {
    RECT rect;                 /* document coordinates, set by layout */
    int32_t baseline;          /* text runs, set by layout */
    uint8_t kind;              /* ELEM_ */
    uint8_t style;             /* paragraph style (STYLE_) when made */
    uint8_t blankLines;        /* ELEM_BLANK_LINES */
    uint8_t border;            /* image BORDER; tables and cells: 1 drawn */
    int32_t textOffset;        /* TextPool offset of the text; -1 none */
    int32_t hrefOffset;        /* link address, or a form's ACTION */
    uint16_t textLength;
    uint16_t hrefLength;
    int32_t nameOffset;        /* anchor name (EF_NAME) or field NAME */
    uint32_t flags;            /* EF_ bits */
    uint16_t nameLength;
    uint8_t method;            /* form begin: 1 GET, 2 POST */
    uint8_t align;             /* ALIGN_ code */
    FormControl *control;      /* form fields, else null */
    int32_t next;              /* next element of the chain, -1 after the last */
    int32_t prev;              /* previous element of the chain */
    uint16_t depth;            /* indent level, written by layout */
    ElemData1 kindData1;
    ElemData2 kindData2;
    ElemData3 kindData3;
    int16_t grid[4];           /* cell: first column, end column, first row, end row */
    uint8_t cellAlign;         /* cell: 4 left, 5 right, 11 centre */
    uint8_t cellVAlign;        /* cell: 1 top, 2 middle, 3 bottom */
    uint8_t savedCharFlags;    /* cell: builder's charFlags when it opened */
};

/* Makes room for more elements in an element array (a document's elements
 * and elementCapacity): the capacity grows by half (less where that would
 * move a long array out of its range and the range still has room), or by
 * 100 when that cannot be had; new records are zeroed.  0, or -1 when
 * neither allocation succeeds (nothing changes).  The array may move. */
int ELEM_GrowArray(DocElement **elements, int32_t *capacity);

/* Frees an element array that ELEM_GrowArray may have grown (one made with
 * calloc and never grown may also be freed with free). */
void ELEM_FreeArray(DocElement *elements);

#endif
