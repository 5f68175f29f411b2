/* Style sheet and text styles: the defaults, the default sheet, copies and
 * print scaling. */
#include "document/stylesheet.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "document/font.h"
#include "document/measure.h"

StyleSheet *gStyleSheet;

/* The paragraph styles as the defaults table gives them, by STYLE_ number:
 * wrap, fill, before, after, indent, fontKey, charFlags. */
static const TextStyle kDefaultStyles[STYLE_COUNT] = {
    {1, 1, 0, 0, 0, 3, 0},      /* NORMAL */
    {1, 1, 1, 1, 0, 8, 0x21},   /* H1 */
    {1, 1, 1, 1, 0, 9, 0x21},   /* H2 */
    {1, 1, 1, 1, 0, 10, 0x21},  /* H3 */
    {1, 1, 1, 1, 0, 11, 0x21},  /* H4 */
    {1, 1, 1, 1, 0, 12, 0x21},  /* H5 */
    {1, 1, 1, 1, 0, 13, 0x21},  /* H6 */
    {1, 1, 1, 1, 0, 3, 0},      /* H7 */
    {0, 0, 0, 0, 0, 3, 8},      /* LISTING */
    {1, 0, 0, 0, 0, 3, 8},      /* XMP */
    {1, 0, 0, 0, 0, 3, 8},      /* PLAINTEXT */
    {0, 0, 0, 0, 0, 3, 8},      /* PRE */
    {1, 1, 0, 0, 0, 3, 0},      /* ADDRESS */
    {1, 1, 0, 0, 1, 3, 2},      /* BLOCKQUOTE */
};

static const int kDefaultMetrics[STY_METRIC_COUNT] = {
    10, 20, 4, 4, 12, 20, 30, 2, STY_SCREEN_RESOLUTION, STY_DEFAULT_TAB_WIDTH,
};

void STY_Init(void)
{
    gStyleSheet = (StyleSheet *)calloc(1, sizeof(StyleSheet));
    if (!gStyleSheet)
        return;
    if (STY_SetDefaults(gStyleSheet) != 0) {
        free(gStyleSheet);
        gStyleSheet = NULL;
        return;
    }
    STY_MeasureTabWidth(gStyleSheet);
}

StyleSheet *STY_GetDefault(void)
{
    return gStyleSheet;
}

void STY_Destroy(void)
{
    if (!gStyleSheet)
        return;
    STY_FreeStyles(gStyleSheet);
    free(gStyleSheet);
    gStyleSheet = NULL;
}

int STY_SetDefaults(StyleSheet *sheet)
{
    for (int i = 0; i < STYLE_COUNT; i++) {
        TextStyle *style = STY_NewStyle();
        if (!style) {
            STY_FreeStyles(sheet);
            return -1;
        }
        *style = kDefaultStyles[i];
        STY_FreeStyle(sheet->styles[i]);
        sheet->styles[i] = style;
    }
    memcpy(sheet->metric, kDefaultMetrics, sizeof(sheet->metric));
    return 0;
}

TextStyle *STY_NewStyle(void)
{
    return (TextStyle *)calloc(1, sizeof(TextStyle));
}

void STY_FreeStyle(TextStyle *style)
{
    free(style);
}

void STY_FreeStyles(StyleSheet *sheet)
{
    if (!sheet)
        return;
    for (int i = 0; i < STYLE_COUNT; i++) {
        STY_FreeStyle(sheet->styles[i]);
        sheet->styles[i] = NULL;
    }
}

void STY_MeasureTabWidth(StyleSheet *sheet)
{
    if (!sheet)
        return;
    sheet->metric[STY_TAB_WIDTH] = STY_DEFAULT_TAB_WIDTH;
    FontRecord *font = FONT_GetMonospace(NULL);
    if (!font || !font->font)
        return;
    HDC dc = GetDC(NULL);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, font->font);
    SIZE size = {0, 0};
    LAY_MeasureText(dc, "12345678", 8, &size);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    /* Layout divides by the tab width: a failed measurement keeps 20. */
    if (size.cx > 0)
        sheet->metric[STY_TAB_WIDTH] = size.cx;
}

StyleSheet *STY_CloneStyleSheet(const StyleSheet *sheet)
{
    if (!sheet)
        return NULL;
    StyleSheet *copy = (StyleSheet *)calloc(1, sizeof(StyleSheet));
    if (!copy)
        return NULL;
    memcpy(copy->metric, sheet->metric, sizeof(copy->metric));
    for (int i = 0; i < STYLE_COUNT; i++) {
        copy->styles[i] = STY_NewStyle();
        if (!copy->styles[i]) {
            STY_FreeStyles(copy);
            free(copy);
            return NULL;
        }
        if (sheet->styles[i])
            *copy->styles[i] = *sheet->styles[i];
        else
            *copy->styles[i] = kDefaultStyles[i];
    }
    return copy;
}

int STY_ScaleSize(int value, int resolution)
{
    /* The factor is rounded to single precision, as it always was (the
     * store keeps x87 code from carrying it in extended precision), and the
     * product is taken in double, so that 12 x (300 / 72) stays just below
     * 50 and gives 49. */
    volatile float factor = (float)resolution / 72.0f;
    return (int)((double)value * (double)factor);
}

StyleSheet *STY_ScaleStyleSheet(int resolution)
{
    StyleSheet *copy = STY_CloneStyleSheet(gStyleSheet);
    if (!copy)
        return NULL;
    for (int i = 0; i < STY_METRIC_COUNT; i++) {
        if (i != STY_RESOLUTION)
            copy->metric[i] = STY_ScaleSize(copy->metric[i], resolution);
    }
    copy->metric[STY_RESOLUTION] = resolution;
    return copy;
}

const TextStyle *STY_GetStyle(const StyleSheet *sheet, int style)
{
    if (style < 0 || style >= STYLE_COUNT)
        style = STYLE_NORMAL;
    if (sheet && sheet->styles[style])
        return sheet->styles[style];
    return &kDefaultStyles[style];
}
