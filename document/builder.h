/* Document builder: turns the element-level calls of the HTML stream and the
 * characters of the plain-text stream into a Document.
 *
 * It creates the document and makes it current in its window at once,
 * appends elements and their text, and keeps the state that HTML leaves
 * implicit: the open link and anchor name, the paragraph style, the
 * character format, the list and FONT stacks, line starts and blank-line
 * suppression, and the fragment still to be scrolled to.  While data
 * arrives it has the window laid out, so that a page shows as it loads.
 * Tables (document/tables.h) and forms (document/forms.h) work on the same
 * record.  All operations take the builder first; strings may be null
 * (absent). */
#ifndef DOCUMENT_BUILDER_H
#define DOCUMENT_BUILDER_H

#include <windows.h>
#include <stdint.h>

struct WindowRecord;
struct Document;
struct Request;
struct Stream;
struct ByteBuffer;

/* The most one document may hold, its text, elements and source copy
 * together: far below what the process can have, so that a page that never
 * ends stops in time and stays on screen. */
#define BLD_MAX_DOCUMENT (64 * 1024 * 1024)

#define BLD_LIST_MAX 32
#define BLD_FONT_MAX 32
#define BLD_NAME_MAX 512

/* Bits of a FONT entry's set word. */
enum { BLD_FONT_SIZE_SET = 1, BLD_FONT_COLOR_SET = 2 };

struct BuilderList {
    int element;               /* HTML element number of the list (DL, OL, UL...) */
    int itemCount;
};

struct BuilderFont {
    uint8_t set;               /* BLD_FONT_ bits */
    uint8_t size;              /* 1 to 7 */
    COLORREF color;
};

struct DocBuilder {
    WindowRecord *window;
    Document *document;
    int runOpen;               /* further characters go into the current text run */
    int lineStart;             /* the next character starts a line (blanks dropped) */
    int current;               /* the newest element */
    int previous;              /* the element made before it */
    int selectElement;         /* the open SELECT, -1 none */
    int linkOn;                /* inside A with an address */
    int hlOn;                  /* inside HL */
    char pendingName[BLD_NAME_MAX + 1]; /* NAME of the last A, for the next run or image */
    int linkHrefOffset;
    int linkHrefLength;
    uint8_t style;             /* current paragraph style */
    uint8_t charFlags;         /* current CHAR_ bits */
    BuilderList listStack[BLD_LIST_MAX];  /* open lists, innermost last */
    int listDepth;
    char optionText[BLD_NAME_MAX + 1];    /* text of the OPTION being read */
    char optionValue[BLD_NAME_MAX + 1];   /* its VALUE */
    int optionHasValue;
    int optionTextLength;
    int inSelect;
    int optionPending;         /* text goes to optionText */
    int selectIsList;
    int selectIsMulti;
    int optionSelected;
    int ddOpen;                /* a DD indent is open */
    int textAreaOpen;          /* TEXTAREA text is being collected */
    int suppressBlankLine;     /* the next paragraph or style change adds no space */
    int recordVisit;           /* the request asked for a global-history entry */
    int visitRecorded;
    int optionCount;
    int longestOption;
    ByteBuffer *textAreaText;
    int formElement;           /* the open FORM element, 0 before the first */
    const char *fragment;      /* borrowed; still to be scrolled to, null when done */
    int imageTextOffset;       /* the default image text in the pool */
    int imageTextLength;
    int baseFontSize;          /* BASEFONT, 3 at creation */
    BuilderFont fontStack[BLD_FONT_MAX + 1]; /* entries 1 to 32; innermost at fontDepth */
    int fontDepth;
    int pendingAlign;          /* block opened by the last P: 0, 5 right, 11 centre */
    uint8_t lastChar;          /* the last character given to the current text */
    /* Lists and FONTs nested deeper than their stacks: counted, so that each
     * end still matches its own start. */
    int listOverflow;
    int fontOverflow;
    int failureReported;       /* "no memory" was reported for this document */
    /* TABLEs that were not opened (nested too deep, or no record could be
     * had): their markup is passed over until their own ends. */
    int tableOverflow;
    int full;                  /* the document reached BLD_MAX_DOCUMENT: input stops */
};

/* Makes the builder and its Document (current in the window at once);
 * source becomes the document's.  Null when memory runs out (no message). */
DocBuilder *BLD_New(WindowRecord *window, Request *request, Stream *chained, ByteBuffer *source);
/* Does nothing (called once after creation). */
void BLD_Flush(DocBuilder *builder);
/* Appends text to the document's pool (length below 1: the whole string);
 * characters appended, 0 on failure. */
int BLD_AppendText(Document *document, const char *text, int length, int flag);
/* Appends one element; its index, or -1 when the array cannot grow (nothing
 * is then changed but the run being closed). */
int BLD_AddElement(DocBuilder *builder, int kind);

/* Text. */
void BLD_AddChar(DocBuilder *builder, int c);
/* The characters one by one as BLD_AddChar, a CR as a blank when
 * crAsBlank is set; quicker where they extend the open run. */
void BLD_AddChars(DocBuilder *builder, const char *text, int length, int crAsBlank);
void BLD_AddString(DocBuilder *builder, const char *text);

/* Breaks and spacing. */
void BLD_Break(DocBuilder *builder);
void BLD_LineBreak(DocBuilder *builder, const char *clear);
void BLD_AddBlankLines(DocBuilder *builder, int n);
void BLD_BeginParagraph(DocBuilder *builder, const char *align);
void BLD_EndParagraph(DocBuilder *builder);
void BLD_SetParagraphStyle(DocBuilder *builder, int style);
void BLD_BeginCenter(DocBuilder *builder);
void BLD_EndCenter(DocBuilder *builder);
void BLD_BeginRight(DocBuilder *builder);
void BLD_EndRight(DocBuilder *builder);

/* Links and marks. */
void BLD_BeginAnchor(DocBuilder *builder, const char *href, const char *name);
void BLD_EndAnchor(DocBuilder *builder);
void BLD_BeginHL(DocBuilder *builder);
void BLD_EndHL(DocBuilder *builder);

/* Character format: each sets or clears one bit and closes the open run. */
void BLD_BoldOn(DocBuilder *builder);
void BLD_BoldOff(DocBuilder *builder);
void BLD_ItalicOn(DocBuilder *builder);
void BLD_ItalicOff(DocBuilder *builder);
void BLD_UnderlineOn(DocBuilder *builder);
void BLD_UnderlineOff(DocBuilder *builder);
void BLD_FixedOn(DocBuilder *builder);
void BLD_FixedOff(DocBuilder *builder);
void BLD_StrikeOn(DocBuilder *builder);
void BLD_StrikeOff(DocBuilder *builder);

/* Lists. */
void BLD_BeginList(DocBuilder *builder, int element);
void BLD_EndList(DocBuilder *builder, int element);
void BLD_ListItem(DocBuilder *builder);
void BLD_BeginDefinitionList(DocBuilder *builder);
void BLD_EndDefinitionList(DocBuilder *builder);
void BLD_DefinitionTerm(DocBuilder *builder);
void BLD_DefinitionData(DocBuilder *builder);

/* Fonts and colours. */
void BLD_SetBaseFont(DocBuilder *builder, const char *size);
void BLD_PushFont(DocBuilder *builder, const char *color, const char *face, const char *size);
void BLD_PopFont(DocBuilder *builder);
/* Hexadecimal digits from the first one in the value as 0xRRGGBB, as a
 * palette-relative colour; colour names are not recognised. */
COLORREF BLD_ParseColor(const char *value);
int BLD_IsHexDigit(int c);
void BLD_SetBody(DocBuilder *builder, const char *alink, const char *background,
                 const char *bgcolor, const char *link, const char *text, const char *vlink);

/* Objects. */
void BLD_AddImage(DocBuilder *builder, const char *src, const char *width, const char *height,
                  const char *align, int ismap, const char *usemap, const char *alt,
                  const char *border, const char *hspace, const char *vspace, const char *dock);
void BLD_AddRule(DocBuilder *builder, const char *size, const char *align, const char *width,
                 int noshade);
void BLD_AddIsIndex(DocBuilder *builder, const char *action, const char *prompt);

/* Document. */
void BLD_SetTitle(DocBuilder *builder, const char *text);
/* After each block of input: lays out what has arrived and scrolls to the
 * requested fragment once it exists. */
void BLD_ScrollToFragment(DocBuilder *builder);
/* 1 once the document holds BLD_MAX_DOCUMENT bytes or more: its input
 * must stop there.  The first such answer tells the user. */
int BLD_IsFull(DocBuilder *builder);
/* Normal end: the end marker, the document complete (unless it was full),
 * laid out; frees the builder. */
void BLD_EndDocument(DocBuilder *builder);
/* Failure or cancel: the end marker, laid out (not complete); frees the
 * builder. */
void BLD_Abort(DocBuilder *builder);

/* A decimal number with an optional sign after leading blanks, saturated
 * far below overflow; 0 for none. */
int BLD_ReadNumber(const char *text);

#endif
