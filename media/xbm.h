/* The XBM reader: X bitmaps, one-bit pictures written as program text
 * ("#define" lines for the size and a "static" array of hexadecimal values,
 * in the X11 "char" form or the older X10 "short" form). */
#ifndef MEDIA_XBM_H
#define MEDIA_XBM_H

#include <stdint.h>

/* Parses a NUL-terminated XBM text into a one-bit buffer: bottom-up rows
 * (the picture's row 0 last), each holding the pixels most significant bit
 * first (1 for a set pixel) and padded with zero bytes to a multiple of 4.
 * Null, with width and height 0, when the text is not a usable bitmap. */
uint8_t *XBM_Parse(const char *text, int *width, int *height);

#endif
