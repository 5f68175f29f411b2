/* Measuring text: the one text-measuring primitive of the browser, used by
 * the text pool, the style sheet, the layout, the painter and the view.
 * (Splitting runs and image sizes join it with the line layout.) */
#ifndef DOCUMENT_MEASURE_H
#define DOCUMENT_MEASURE_H

#include <windows.h>

/* Width and height of length characters of text in the font selected in dc.
 * Length 0 gives 0 x 0 and 1.  On Windows NT 4 or later GetTextExtentPointA
 * (its answer); otherwise DrawTextA with DT_CALCRECT, answer 1. */
int LAY_MeasureText(HDC dc, const char *text, int length, SIZE *size);

#endif
