/* Measuring text.  The two ways differ by a pixel here and there; which one
 * runs depends on the system, as the original platforms measured best with
 * one or the other. */
#include "document/measure.h"

#include "core/app.h"

int LAY_MeasureText(HDC dc, const char *text, int length, SIZE *size)
{
    if (length <= 0) {
        size->cx = 0;
        size->cy = 0;
        return 1;
    }
    if (gApp.isNT && gApp.windowsMajor >= 4)
        return GetTextExtentPointA(dc, text, length, size);
    RECT r = {0, 0, 0, 0};
    size->cy = DrawTextA(dc, text, length, &r,
                         DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    size->cx = r.right;
    return 1;
}
