/* Line layout: gives every element of a document its rectangle, line by
 * line.  The line loop starts each line at the left margin and lets
 * LAY_LayoutElements walk the element chain, placing elements from left to
 * right until the line is full or an element ends it (text that does not
 * fit is split after a blank); the line is then aligned (document/align.h),
 * recorded and the next one starts below it.  The window, print and
 * table-cell layouts all run this one loop. */
#ifndef DOCUMENT_LINELAYOUT_H
#define DOCUMENT_LINELAYOUT_H

#include <stdint.h>

#include "document/layout.h"

struct Document;
struct DocElement;
struct FontRecord;

/* Stamp of the next window or print layout run (1 at start, wraps at 255). */
extern uint8_t gLayoutStamp;

/* The walk of one line, shared with the table layout, which handles the
 * table elements met on it. */
struct LineWalk {
    int x0;                    /* the line's start x */
    int x;                     /* where the next element goes */
    int placed;                /* elements placed on this line */
    int needAlign;             /* the line needs vertical alignment */
    int done;                  /* the line ends after this element */
    int previous;              /* the element before the current one, -1 none */
    int current;               /* the element being handled */
    int continueAt;            /* set by the table layout: the next element, -1 the successor */
    int inTable;               /* a table is being laid out: the line goes on */
};

/* How a driver runs the line loop. */
struct LineLoop {
    int stopElement;           /* the loop ends before this element (-1: at the chain's end) */
    int indentLines;           /* x0 is the left margin plus the indent (window and print) */
    int recordLines;           /* lines are appended to the document's lines */
    LayoutState *lineStart;    /* when set, receives the state at the start of each line */
    int tableStopped;          /* out: the loop stopped before an incomplete table */
    int linesLaid;             /* out: lines laid out by this run */
};

/* 1 for the form-field kinds that have control windows (text, password,
 * check box, radio, submit, reset, the lists and the text area). */
int LAY_IsFormField(int kind);

/* Lays out one line starting with state->firstElement at x0 and
 * state->lineTop; 1 when the line needs LAY_AlignVertically (an image or
 * control was placed, or runs of different baselines share it), else 0. */
int LAY_LayoutElements(Document *document, LayoutState *state, int x0);

/* Raises lineBottom to the element's bottom and merges its baseline into
 * the line's (a differing one asks for vertical alignment). */
void LAY_NoteLineExtent(const DocElement *element, LayoutState *state, int *needAlign);

/* The baseline of a run in the font: lineTop plus its ascent; lineBottom
 * without a font. */
int LAY_RunBaseline(const FontRecord *font, const LayoutState *state);

/* Room for one more line record: 20 at first, then twice as many (or 5
 * more when that cannot be had).  0 after reporting the lack of memory. */
int LAY_GrowLines(Document *document);

/* The line loop from element next until the driver's stop element; answers
 * the element at which it stopped (-1 at the chain's end). */
int LAY_RunLines(Document *document, LayoutState *state, int next, LineLoop *loop);

#endif
