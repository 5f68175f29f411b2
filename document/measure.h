/* Measuring and splitting: the one text-measuring primitive of the browser
 * (used by the text pool, the style sheet, the layout, the painter and the
 * view), the size an image takes at the document's resolution, the break
 * opportunities inside a text run, and the cutting of a run into a head
 * that stays on its line and a tail that starts the next one. */
#ifndef DOCUMENT_MEASURE_H
#define DOCUMENT_MEASURE_H

#include <windows.h>

struct Document;
struct DocElement;
struct FontRecord;
struct LayoutState;
struct TextPool;

/* Width and height of length characters of text in the font selected in dc.
 * Length 0 gives 0 x 0 and 1.  On Windows NT 4 or later GetTextExtentPointA
 * (its answer); otherwise DrawTextA with DT_CALCRECT, answer 1. */
int LAY_MeasureText(HDC dc, const char *text, int length, SIZE *size);
/* The extent LAY_MeasureText gives every start of the text (partial[i] for
 * the first i + 1 characters) and of the whole, in one call; 0 where the
 * system measures by another call than the one that can give them. */
int LAY_MeasurePrefixes(HDC dc, const char *text, int length, int *partial, SIZE *size);

/* Appends a byte-for-byte copy of element index and links it into the chain
 * right after it; the copy's index, or -1 when the element array cannot
 * grow (nothing changes).  The array may move. */
int LAY_SplitElement(Document *document, int index);

/* Cuts the text run at pool offset at: the run keeps the text before it, a
 * new element after it in the chain (flagged EF_SPLIT_TAIL) the rest.
 * Nothing when at is at or past the run's end, or when no element can be
 * added.  1. */
int LAY_SplitText(Document *document, int index, int at);

/* The pool offset just after a blank (0x20) in [from, to): the first one
 * when forward is set, else the last; -1 when there is none. */
int LAY_FindBreak(TextPool *pool, int from, int to, int forward);

/* Fits the run (element index, already measured in font, which is selected
 * in the layout's DC) into the room from x to the right margin by splitting
 * it after the last blank whose head still fits; with force set, after the
 * first blank even when that overflows.  1 when split, *width the head's
 * width (trailing blank included) and *breakAt the split offset; 0 when the
 * run has no blank (*width untouched) or, without force, its first word
 * does not fit (*width that word's width, *breakAt after its blank).  The
 * run pointer is not used after a split: the array may move. */
int LAY_FitText(DocElement *run, Document *document, FontRecord *font, LayoutState *state, int x,
                int index, int *width, int *breakAt, int force);

/* The size an image element (ELEM_IMAGE, ELEM_INPUT_IMAGE) takes without
 * its border frame: its picture's size at the document's resolution, or,
 * while that is not known, the extent of its text in the default font plus
 * four times its scaled border on each axis. */
void LAY_ScaledImageSize(Document *document, LayoutState *state, DocElement *image, SIZE *size);

/* A style-sheet metric of the document (STY_ number), the default sheet's
 * when the document has none. */
int LAY_Metric(Document *document, int metric);

/* The document's resolution (its style sheet's), 72 without a sheet. */
int LAY_Resolution(Document *document);

/* A size given at 72 dots per inch at the document's resolution (unscaled
 * at 72). */
int LAY_Scale(Document *document, int value);

#endif
