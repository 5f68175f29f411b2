/* Style sheet and text styles: the fixed layout metrics of documents and the
 * fourteen paragraph styles that HTML block elements select.  There is one
 * default sheet for the whole program (gStyleSheet), made at start-up; every
 * Document points to it, and printing works on a copy scaled to the
 * printer's resolution.  Nothing in a document changes a style sheet. */
#ifndef DOCUMENT_STYLESHEET_H
#define DOCUMENT_STYLESHEET_H

#include <stdint.h>

/* Paragraph styles. */
enum {
    STYLE_NORMAL = 0,
    STYLE_H1 = 1,
    STYLE_H2 = 2,
    STYLE_H3 = 3,
    STYLE_H4 = 4,
    STYLE_H5 = 5,
    STYLE_H6 = 6,
    STYLE_H7 = 7,
    STYLE_LISTING = 8,
    STYLE_XMP = 9,
    STYLE_PLAINTEXT = 10,
    STYLE_PRE = 11,
    STYLE_ADDRESS = 12,
    STYLE_BLOCKQUOTE = 13,
    STYLE_COUNT = 14
};

/* Metric numbers; sizes are in 1/72 inch at the sheet's resolution. */
enum {
    STY_PAGE_MARGIN = 0,       /* left and right page margin: 10 */
    STY_TOP_MARGIN = 1,        /* 20 */
    STY_METRIC_2 = 2,          /* 4 */
    STY_CONTROL_GAP = 3,       /* gap next to form controls: 4 */
    STY_LINE_UNIT = 4,         /* 12 */
    STY_INDENT_STEP = 5,       /* 20 */
    STY_METRIC_6 = 6,          /* 30 */
    STY_METRIC_7 = 7,          /* 2 */
    STY_RESOLUTION = 8,        /* dots per inch: 72 on the screen */
    STY_TAB_WIDTH = 9,         /* width of "12345678" in the fixed-pitch font */
    STY_METRIC_COUNT = 10
};

#define STY_SCREEN_RESOLUTION 72
#define STY_DEFAULT_TAB_WIDTH 20

struct TextStyle {
    int wrap;                  /* lines wrap at the right margin */
    int fill;                  /* white space collapses; 0 keeps every character */
    int before;                /* blank lines before the paragraph */
    int after;                 /* blank lines after */
    int indent;                /* indent levels */
    uint8_t fontKey;           /* logical font size 1 to 13 */
    uint8_t charFlags;         /* the character format the style starts with */
};

struct StyleSheet {
    int metric[STY_METRIC_COUNT];
    TextStyle *styles[STYLE_COUNT];
};

/* The default style sheet; null before start-up and after shutdown. */
extern StyleSheet *gStyleSheet;

/* Allocates and fills gStyleSheet and measures its tab width; a failed
 * allocation leaves it null. */
void STY_Init(void);
StyleSheet *STY_GetDefault(void);
/* Frees the default sheet and its styles; gStyleSheet becomes null. */
void STY_Destroy(void);

/* Makes the 14 styles of the defaults table and sets the metrics; 0, or -1
 * when a style cannot be allocated (the sheet then holds none). */
int STY_SetDefaults(StyleSheet *sheet);
TextStyle *STY_NewStyle(void);
void STY_FreeStyle(TextStyle *style);
void STY_FreeStyles(StyleSheet *sheet);

/* Tab width = the width of "12345678" in the default fixed-pitch font; 20
 * without such a font or when it cannot be measured. */
void STY_MeasureTabWidth(StyleSheet *sheet);

/* A deep copy; null when any allocation fails (nothing is left allocated). */
StyleSheet *STY_CloneStyleSheet(const StyleSheet *sheet);
/* A copy of the default sheet for printing at the resolution; the caller
 * frees its styles and the sheet.  Null when out of memory. */
StyleSheet *STY_ScaleStyleSheet(int resolution);

/* A size given at 72 dots per inch at the resolution: value times the
 * single-precision factor resolution / 72, truncated (12 at 300 gives 49).
 * Every such scaling in the browser goes through here. */
int STY_ScaleSize(int value, int resolution);

/* The style of a paragraph-style number; numbers outside 0 to 13, and a
 * sheet without styles, give STYLE_NORMAL's (null only without a sheet). */
const TextStyle *STY_GetStyle(const StyleSheet *sheet, int style);

#endif
