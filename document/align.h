/* Alignment and floating images: the steps that finish a laid-out line.
 * Vertical alignment puts the runs of different fonts on one baseline and
 * images and controls at the line's top, middle or bottom; horizontal
 * alignment moves the lines of centred and right-aligned blocks; floating
 * (ALIGN left or right) images met on a line are placed below it and
 * narrow the margins until the text has passed their bottom.  Also the
 * rectangle in which a rule is drawn. */
#ifndef DOCUMENT_ALIGN_H
#define DOCUMENT_ALIGN_H

#include <windows.h>

#include "document/layout.h"

struct Document;
struct DocElement;

enum { LAY_ALIGN_CENTRE = 1, LAY_ALIGN_RIGHT = 2 };

/* Aligns the line from firstElement to lastElement vertically and sets
 * lineBottom. */
void LAY_AlignVertically(Document *document, LayoutState *state);

/* Moves the line right: how LAY_ALIGN_CENTRE centres it between the
 * margins, LAY_ALIGN_RIGHT puts it against the right margin.  A line wider
 * than the room does not move. */
void LAY_AlignLine(Document *document, LayoutState *state, int how);

/* Places the floating images of the line just laid out at lineTop (the top
 * of the next line) and narrows the margins for them. */
void LAY_PlaceFloats(Document *document, LayoutState *state);

/* Restores the margin of at most one float per side whose bottom lies above
 * lineTop. */
void LAY_ExpireFloats(Document *document, LayoutState *state);

/* Pops every float of the side, restoring its margin and moving lineTop
 * below the floats (BR CLEAR). */
void LAY_ClearFloats(LayoutState *state, int right);

/* The rectangle in which a rule is drawn, from its layout rectangle, SIZE,
 * WIDTH and alignment. */
void LAY_RuleRect(RECT *out, const DocElement *rule);

#endif
