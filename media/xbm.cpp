/* The XBM reader.  The header is read line by line (at most 512
 * characters a line) until the array's declaration; the values follow on
 * the lines after it.  Sizes come from the text, so they are checked before
 * anything is allocated. */
#include "media/xbm.h"

#include <stdlib.h>
#include <string.h>

#include "media/imagecache.h"

enum { XBM_LINE_MAX = 512, XBM_TOKENS = 4 };

/* Copies the next line (cut at XBM_LINE_MAX characters) and moves past it
 * and one following CR or LF; 0 at the end of the text. */
static int XBM_ReadLine(const char **text, char *line)
{
    const char *p = *text;
    if (!*p)
        return 0;
    int n = 0;
    while (*p && *p != '\r' && *p != '\n' && n < XBM_LINE_MAX)
        line[n++] = *p++;
    line[n] = '\0';
    if (*p == '\r' || *p == '\n') {
        p++;
        if (*p == '\r' || *p == '\n')
            p++;
    }
    *text = p;
    return 1;
}

/* Splits the line at blanks and tabs into at most XBM_TOKENS tokens. */
static int XBM_Tokens(char *line, char *tokens[XBM_TOKENS])
{
    int count = 0;
    for (char *t = strtok(line, " \t"); t && count < XBM_TOKENS; t = strtok(NULL, " \t"))
        tokens[count++] = t;
    return count;
}

static unsigned char XBM_Reverse(unsigned value)
{
    unsigned char out = 0;
    for (int i = 0; i < 8; i++)
        if (value & (1u << i))
            out |= (unsigned char)(0x80 >> i);
    return out;
}

/* The next value of the array, or -1 at its end ("}" or the end of the
 * text). */
static long XBM_NextValue(const char **text)
{
    const char *p = *text;
    while (*p == '\r' || *p == '\n')
        p++;
    if (!*p || *p == '}') {
        *text = p;
        return -1;
    }
    char *end;
    unsigned long value = strtoul(p, &end, 16);
    p = end;
    while (*p && *p != ',' && *p != '}')
        p++;
    if (*p == ',')
        p++;
    *text = p;
    return (long)(value & 0xFFFF);
}

uint8_t *XBM_Parse(const char *text, int *width, int *height)
{
    char line[XBM_LINE_MAX + 1];
    long w = 0, h = 0;
    int x10 = -1;
    *width = *height = 0;
    if (!text)
        return NULL;
    while (x10 < 0) {
        if (!XBM_ReadLine(&text, line))
            return NULL;
        char *tokens[XBM_TOKENS];
        int count = XBM_Tokens(line, tokens);
        if (count >= 3 && strcmp(tokens[0], "#define") == 0) {
            const char *name = strrchr(tokens[1], '_');
            name = name ? name + 1 : tokens[1];
            long value = strtol(tokens[2], NULL, 10);
            if (strcmp(name, "width") == 0)
                w = value;
            else if (strcmp(name, "height") == 0)
                h = value;
        } else if (count >= 2 && strcmp(tokens[0], "static") == 0) {
            int t = strcmp(tokens[1], "unsigned") == 0 ? 2 : 1;
            if (t < count && strcmp(tokens[t], "short") == 0) {
                x10 = 1;
            } else if (t < count && strcmp(tokens[t], "char") == 0) {
                if (t + 1 < count && tokens[t + 1][0] == '*')
                    return NULL;  /* a pointer array is no bitmap */
                x10 = 0;
            }
        }
    }
    if (w < 1 || h < 1 || w > 65535 || h > 65535)
        return NULL;
    long rowBytes = (w + 7) / 8;
    if (x10 && w % 16 >= 1 && w % 16 <= 8)
        rowBytes++;  /* the last 16-bit word holds a padding byte */
    long stride = (rowBytes + 3) & ~3L;
    if ((unsigned long long)stride * (unsigned long long)h > IMG_MAX_PIXEL_BYTES)
        return NULL;
    uint8_t *bits = (uint8_t *)calloc((size_t)stride * (size_t)h, 1);
    if (!bits)
        return NULL;

    int pendingHigh = -1;  /* X10: the high byte still to store */
    for (long row = 0; row < h; row++) {
        uint8_t *out = bits + (size_t)(h - 1 - row) * (size_t)stride;
        for (long i = 0; i < rowBytes; i++) {
            int byte;
            if (pendingHigh >= 0) {
                byte = pendingHigh;
                pendingHigh = -1;
            } else {
                long value = XBM_NextValue(&text);
                if (value < 0)
                    goto done;  /* the text ended early: the rest stays 0 */
                byte = (int)(value & 0xFF);
                if (x10)
                    pendingHigh = (int)((value >> 8) & 0xFF);
            }
            out[i] = XBM_Reverse((unsigned)byte);
        }
    }
done:
    *width = (int)w;
    *height = (int)h;
    return bits;
}
