/* The font cache: every GDI font through which document text is measured
 * and drawn, made once per distinct face, style, point size, resolution
 * and character set, and referred to by its index in the cache (text runs
 * keep that index).  After FONT_FreeAll every kept index is stale until
 * the windows reset them. */
#ifndef DOCUMENT_FONT_H
#define DOCUMENT_FONT_H

#include <windows.h>

#include "core/atom.h"

struct HashList;
struct Document;
struct DocElement;

/* Style bits of a request (the CHAR_ bits of a text run). */
enum {
    FONT_BOLD = 0x01,
    FONT_ITALIC = 0x02,
    FONT_UNDERLINE = 0x04,
    FONT_FIXED = 0x08,
    FONT_STRIKE = 0x10,
    FONT_HEADER_FACE = 0x20
};

enum { FONT_SIZES = 13 };

/* What a text run asks for: a logical size (1 to 13: the FONT sizes 1 to 7,
 * the headings 8 to 13) and the style bits. */
struct FontRequest {
    unsigned char size;
    unsigned char style;
};

struct FontRecord {
    LOGFONTA logFont;     /* the description the font was made from */
    HFONT font;
    TEXTMETRICA metrics;
    int ownsFont;         /* 0 for the stock font that stands in for a failed one */
    /* The advance width of every byte, fetched once when the font is made.
     * advancesAgree is set only when they sum to what the extent call
     * answers, byte by byte and for whole runs: text in the font is then
     * measured by adding them up and drawn at the positions they give. */
    int advancesAgree;
    int advance[256];
};

/* Point sizes at base 9 of the logical sizes 1 to 13. */
extern const int gFontSizeTable[FONT_SIZES];

/* Key: the face, style, points, ppi and charset; data word: FontRecord*. */
extern HashList *gFontCache;

/* The table entry of the size times base / 9, truncated; sizes outside
 * 1 to 13 count as the nearest of them. */
int FONT_ScaleSize(int size, int base);

/* The LOGFONT a request makes at the given points, resolution and charset
 * (SHIFTJIS_CHARSET for "x-sjis", else ANSI). */
void FONT_BuildLogFont(const FontRequest *request, int points, Atom charset, int ppi, LOGFONTA *out);

/* Index of the cached font for the request, made when new; -1 when no
 * record can be allocated. */
int FONT_Get(const FontRequest *request, int base, Atom charset, int ppi);

/* Adds a record under the key at the end of the cache; its index, or -1
 * when the key is present or memory runs out. */
int FONT_CacheAdd(const char *key, FontRecord *record);

/* The cached record at an index, or 0. */
FontRecord *FONT_AtIndex(int index);

/* The proportional and the fixed-pitch font of size 3 for a document (or,
 * with none, for the preferences and the screen).  Never 0: when no font
 * can be made a stock font stands in. */
FontRecord *FONT_GetDefault(Document *document);
FontRecord *FONT_GetMonospace(Document *document);

/* The font of a text run (kept in its fontIndex); any other element gets
 * the document's default font.  Never 0. */
FontRecord *FONT_GetForRun(Document *document, DocElement *element);

/* Width and height of length characters in the font: from the advance
 * widths where they agree with GDI, else by the extent call on dc (which
 * must have the font selected).  Length 0 gives 0 x 0. */
void FONT_MeasureText(const FontRecord *font, HDC dc, const char *text, int length, SIZE *size);

/* The width of the characters in the font, as FONT_MeasureText, except
 * that a width beyond limit may be answered as any value beyond it (the
 * sum stops there). */
int FONT_WidthUpTo(const FontRecord *font, HDC dc, const char *text, int length, int limit);

/* Fetches the font's advance widths on the context and checks them against
 * the extent call (every byte 32-255 and whole runs); sets advancesAgree. */
void FONT_FetchAdvances(FontRecord *record, HDC dc);

/* Deletes every font and the cache (exit, and after the faces changed). */
void FONT_FreeAll(void);

#endif
