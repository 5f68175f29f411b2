/* Line layout: the records that the layout drivers share.
 *
 * A LayoutState is the state of one layout run.  The window layout keeps one
 * per Document (so that it can resume after the last final line as data
 * arrives); the print layout and each table-cell layout use a fresh one.
 * LineRecords, in the Document's lines array, say which elements each laid
 * out line holds. */
#ifndef DOCUMENT_LAYOUT_H
#define DOCUMENT_LAYOUT_H

#include <windows.h>
#include <stdint.h>

/* Layout passes (passMode). */
enum {
    LAYPASS_PLACE = 0,         /* final placement */
    LAYPASS_MAX = 1,           /* table measuring passes */
    LAYPASS_MIN = 2,
    LAYPASS_ROWS = 3
};

#define LAY_MAX_FLOATS 16

/* One floating image in force on one side. */
struct FloatEntry {
    int32_t restoreMargin;     /* the margin before the image narrowed it */
    int32_t bottom;            /* the image's bottom y */
};

struct FloatStack {
    int32_t count;
    FloatEntry entries[LAY_MAX_FLOATS];
};

struct LayoutState {
    HDC dc;                    /* text is measured here (the system font selected first) */
    int32_t stateRestartLine;  /* window layout: the restartLine this state is valid for */
    int32_t firstElement;      /* first element of the current line */
    int32_t lastElement;       /* last element of the current line */
    int32_t leftMargin;
    int32_t lineTop;
    int32_t rightMargin;
    int32_t lineBottom;
    int32_t baseline;          /* -1 before the first text run */
    int32_t lineGap;           /* -1 until the first font is measured on the line */
    int32_t lineSpace;         /* space that blank lines and breaks of this line added */
    int32_t pendingSpace;      /* 100000 at the top of a document or cell */
    int32_t indentLevel;       /* never below 0 */
    int32_t centre;
    int32_t rightAlign;
    int32_t floatsOnLine;
    FloatStack leftFloats;
    FloatStack rightFloats;
    int32_t clearRequest;      /* 1 left, 2 right, 3 both */
    int32_t passMode;          /* LAYPASS_ */
    uint8_t passStamp;
    /* Window layout only, kept from one call to the next: the extent of
     * the elements on lines 0 to extentLines - 1, and whether a form field
     * has been seen (only then are the controls placed after a layout). */
    int32_t extentLines;
    int32_t extentRight;
    int32_t extentBottom;
    int32_t controlsSeen;
};

/* One laid-out line (16 bytes). */
struct LineRecord {
    int32_t firstElement;
    int32_t lastElement;
    int32_t top;
    int32_t bottom;            /* before the line gap */
};

#endif
