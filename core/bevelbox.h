/* The sunken box of the bars: an outer and an inner rectangle, the border
 * width between them and where text starts inside the inner rectangle.
 * Each window record keeps two of them for its status bar. */
#ifndef CORE_BEVELBOX_H
#define CORE_BEVELBOX_H

#include <windows.h>

struct BevelBox {
    RECT outer;
    RECT inner;     /* the outer rectangle inset by the border width */
    int border;     /* border width in pixels */
    int textX;      /* text offset inside the inner rectangle */
    int textY;
};

#endif
