/* The font cache.  A failed CreateFontIndirectA gets the stock variable
 * font in its place, so that measuring and drawing always have a font;
 * sizes outside the table are clamped to it; face names are cut to what a
 * LOGFONT holds. */
#include "document/font.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "document/document.h"
#include "document/element.h"
#include "document/measure.h"
#include "document/stylesheet.h"
#include "net/request.h"

const int gFontSizeTable[FONT_SIZES] = {9, 10, 12, 14, 18, 24, 36, 24, 20, 18, 16, 14, 14};

HashList *gFontCache;

/* Stands in when not even a cache record can be had. */
static FontRecord sStockRecord;

int FONT_ScaleSize(int size, int base)
{
    float scale;
    if (size < 1)
        size = 1;
    if (size > FONT_SIZES)
        size = FONT_SIZES;
    scale = (float)base / 9.0f;
    return (int)((float)gFontSizeTable[size - 1] * scale);
}

static const char *faceFor(const FontRequest *request)
{
    if (request->style & FONT_FIXED)
        return gPrefs.Fonts_Monospace;
    if (request->style & FONT_HEADER_FACE)
        return gPrefs.Fonts_Header;
    return gPrefs.Fonts_Main;
}

static int isShiftJis(Atom charset)
{
    const char *name = ATOM_Name(charset);
    return name && strcmp(name, "x-sjis") == 0;
}

void FONT_BuildLogFont(const FontRequest *request, int points, Atom charset, int ppi, LOGFONTA *out)
{
    memset(out, 0, sizeof *out);
    out->lfHeight = -MulDiv(points, ppi, 72);
    out->lfWeight = (request->style & FONT_BOLD) ? FW_BOLD : FW_NORMAL;
    out->lfItalic = (request->style & FONT_ITALIC) ? 1 : 0;
    out->lfUnderline = (request->style & FONT_UNDERLINE) ? 1 : 0;
    out->lfStrikeOut = (request->style & FONT_STRIKE) ? 1 : 0;
    out->lfCharSet = isShiftJis(charset) ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    STR_CopyN(out->lfFaceName, faceFor(request), LF_FACESIZE - 1);
}

/* Runs that kerning, ligatures or an overhang counted once per call would
 * measure differently from the sum of their characters. */
static const char *const kCheckRuns[] = {
    "AVAWAYToTeTyLTLVFAP.r,y.WaVaYo ffifflfi fl",
    "The quick brown fox jumps over the lazy dog, 0123456789 times.",
};

static int sameAsExtent(HDC dc, const FontRecord *record, const char *text, int length)
{
    SIZE extent = {0, 0};
    LAY_MeasureText(dc, text, length, &extent);
    int sum = 0;
    for (int i = 0; i < length; i++)
        sum += record->advance[(unsigned char)text[i]];
    return extent.cx == sum && extent.cy == record->metrics.tmHeight;
}

/* Whether the extent of every start of the text is the sum of the advances
 * up to its end, from one call: each character is then the last of a run
 * once, where a width or overhang of its own would show, so that no
 * character needs an extent call of its own.  0 also when the system cannot
 * give the starts' extents (the caller then measures character by
 * character). */
static int prefixesAgree(HDC dc, const FontRecord *record, const char *text, int length)
{
    int partial[256];
    SIZE size = {0, 0};
    if (length > 256 || !LAY_MeasurePrefixes(dc, text, length, partial, &size))
        return 0;
    int sum = 0;
    for (int i = 0; i < length; i++) {
        sum += record->advance[(unsigned char)text[i]];
        if (partial[i] != sum)
            return 0;
    }
    return size.cx == sum && size.cy == record->metrics.tmHeight;
}

void FONT_FetchAdvances(FontRecord *record, HDC dc)
{
    record->advancesAgree = 0;
    /* A double-byte character set is measured by the pair, never by bytes. */
    if (record->metrics.tmCharSet == SHIFTJIS_CHARSET || record->logFont.lfCharSet == SHIFTJIS_CHARSET)
        return;
    INT widths[256];
    if (!GetCharWidth32A(dc, 0, 255, widths) && !GetCharWidthA(dc, 0, 255, widths))
        return;
    for (int c = 0; c < 256; c++)
        record->advance[c] = widths[c];
    char all[224];
    for (int c = 1; c < 32; c++) {
        /* Control bytes never reach a run's text; should one come, it
         * counts as much as the extent call gives it alone. */
        char one = (char)c;
        SIZE size = {0, 0};
        LAY_MeasureText(dc, &one, 1, &size);
        record->advance[c] = size.cx;
    }
    for (int c = 32; c < 256; c++)
        all[c - 32] = (char)c;
    if (!prefixesAgree(dc, record, all, 224)) {
        for (int c = 32; c < 256; c++)
            if (!sameAsExtent(dc, record, &all[c - 32], 1))
                return;
    }
    if (!sameAsExtent(dc, record, all, 95) || !sameAsExtent(dc, record, all + 128, 96))
        return;
    for (const char *run : kCheckRuns)
        if (!sameAsExtent(dc, record, run, (int)strlen(run)))
            return;
    record->advancesAgree = 1;
}

static void measure(FontRecord *record)
{
    HDC screen = GetDC(NULL);
    HGDIOBJ previous = SelectObject(screen, record->font);
    GetTextMetricsA(screen, &record->metrics);
    FONT_FetchAdvances(record, screen);
    SelectObject(screen, previous);
    ReleaseDC(NULL, screen);
}

void FONT_MeasureText(const FontRecord *font, HDC dc, const char *text, int length, SIZE *size)
{
    if (!font || !font->advancesAgree || length <= 0) {
        LAY_MeasureText(dc, text, length, size);
        return;
    }
    const unsigned char *p = (const unsigned char *)text;
    int sum = 0;
    for (int i = 0; i < length; i++)
        sum += font->advance[p[i]];
    size->cx = sum;
    size->cy = font->metrics.tmHeight;
}

int FONT_WidthUpTo(const FontRecord *font, HDC dc, const char *text, int length, int limit)
{
    if (!font || !font->advancesAgree || length <= 0) {
        SIZE size = {0, 0};
        LAY_MeasureText(dc, text, length, &size);
        return size.cx;
    }
    const unsigned char *p = (const unsigned char *)text;
    int sum = 0;
    for (int i = 0; i < length && sum <= limit; i++)
        sum += font->advance[p[i]];
    return sum;
}

/* Makes the font from its description and measures it on the screen. */
static void realize(FontRecord *record)
{
    record->font = CreateFontIndirectA(&record->logFont);
    record->ownsFont = record->font != 0;
    if (!record->font)
        record->font = (HFONT)GetStockObject(ANSI_VAR_FONT);
    measure(record);
}

int FONT_CacheAdd(const char *key, FontRecord *record)
{
    int index;
    if (!gFontCache && !(gFontCache = HLIST_New()))
        return -1;
    index = HLIST_Insert(gFontCache, key, 0, (uintptr_t)record);
    return index;
}

FontRecord *FONT_AtIndex(int index)
{
    uintptr_t data = 0;
    if (index < 0 || HLIST_GetAt(gFontCache, index, 0, 0, &data) != 0)
        return 0;
    return (FontRecord *)data;
}

static int FONT_Find(const FontRequest *request, int base, Atom charset, int ppi);

/* The index each request last got, so that a run's font is found without
 * making its key again; emptied with the cache (the faces are part of the
 * key, and they change only with FONT_FreeAll). */
struct FontMemo {
    int base, ppi, index;
    Atom charset;
    unsigned char valid;
    char face[64];   /* the face the index was made for (as far as the key has it) */
};
static FontMemo sMemo[FONT_SIZES + 1][64];

static FontMemo *memoFor(const FontRequest *request)
{
    if (request->size > FONT_SIZES || request->style >= 64)
        return 0;
    return &sMemo[request->size][request->style];
}

int FONT_Get(const FontRequest *request, int base, Atom charset, int ppi)
{
    FontMemo *memo = memoFor(request);
    const char *face = faceFor(request);
    if (memo && memo->valid && memo->base == base && memo->ppi == ppi && memo->charset == charset &&
        gFontCache && strncmp(memo->face, face, 63) == 0)
        return memo->index;
    int index = FONT_Find(request, base, charset, ppi);
    if (memo && index >= 0) {
        memo->base = base;
        memo->ppi = ppi;
        memo->charset = charset;
        memo->index = index;
        STR_CopyN(memo->face, face, 63);
        memo->valid = 1;
    }
    return index;
}

/* FONT_Get without the memo: by the key in the cache, made when new. */
static int FONT_Find(const FontRequest *request, int base, Atom charset, int ppi)
{
    char key[160];
    const char *charsetName = ATOM_Name(charset);
    int fixed = (request->style & FONT_FIXED) != 0;
    int points = FONT_ScaleSize(fixed ? request->size - 1 : request->size, base);
    FontRecord *record;
    int index;

    snprintf(key, sizeof key, "%.63s,%x,%d,%d,%s", faceFor(request), request->style, points, ppi,
             charsetName ? charsetName : "");
    if (!gFontCache && !(gFontCache = HLIST_New()))
        return -1;
    index = HLIST_Find(gFontCache, key, 0, 0);
    if (index >= 0)
        return index;
    record = (FontRecord *)calloc(1, sizeof(FontRecord));
    if (!record)
        return -1;
    FONT_BuildLogFont(request, points, charset, ppi, &record->logFont);
    realize(record);
    index = FONT_CacheAdd(key, record);
    if (index < 0) {
        if (record->ownsFont)
            DeleteObject(record->font);
        free(record);
    }
    return index;
}

static FontRecord *stockRecord(void)
{
    if (!sStockRecord.font) {
        sStockRecord.font = (HFONT)GetStockObject(ANSI_VAR_FONT);
        GetObjectA(sStockRecord.font, sizeof sStockRecord.logFont, &sStockRecord.logFont);
        measure(&sStockRecord);
    }
    return &sStockRecord;
}

static FontRecord *fontOrStock(int index)
{
    FontRecord *record = FONT_AtIndex(index);
    return record ? record : stockRecord();
}

static FontRecord *documentFont(Document *document, unsigned char style)
{
    FontRequest request = {3, style};
    if (document)
        return fontOrStock(FONT_Get(&request, document->textSize, document->charset, document->pixelsPerInch));
    HDC screen = GetDC(NULL);
    int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    return fontOrStock(FONT_Get(&request, FONT_TextSizeToPoints(gPrefs.Display_Text_Size),
                                DOC_DefaultCharset(), ppi));
}

FontRecord *FONT_GetDefault(Document *document)
{
    return documentFont(document, 0);
}

FontRecord *FONT_GetMonospace(Document *document)
{
    return documentFont(document, FONT_FIXED);
}

FontRecord *FONT_GetForRun(Document *document, DocElement *element)
{
    if (!element || element->kind != ELEM_TEXT || !document)
        return FONT_GetDefault(document);
    if (element->kindData2.font.fontIndex < 0 || !gFontCache) {
        FontRequest request = {element->kindData2.font.fontKey, element->kindData2.font.charFlags};
        if (gPrefs.Anchor_Underline && (element->flags & EF_LINK))
            request.style |= FONT_UNDERLINE;
        element->kindData2.font.fontIndex =
            (int16_t)FONT_Get(&request, document->textSize, document->charset, document->pixelsPerInch);
    }
    return fontOrStock(element->kindData2.font.fontIndex);
}

void FONT_FreeAll(void)
{
    FontRecord *record;
    if (!gFontCache)
        return;
    /* The tab width is measured with the fixed-pitch font: measure again
     * before the fonts go (it keeps its last width if none is left). */
    STY_MeasureTabWidth(STY_GetDefault());
    for (int i = 0; (record = FONT_AtIndex(i)) != 0; i++) {
        if (record->ownsFont)
            DeleteObject(record->font);
        free(record);
    }
    HLIST_Delete(gFontCache);
    gFontCache = 0;
    memset(sMemo, 0, sizeof sMemo);
}
