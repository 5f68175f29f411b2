/* Measuring and splitting.  The two ways of measuring text differ by a
 * pixel here and there; which one runs depends on the system, as the
 * original platforms measured best with one or the other.  Splitting
 * appends the tail of a run to the element array for good: later layouts
 * place it like any other run. */
#include "document/measure.h"

#include <string.h>

#include "core/app.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/layout.h"
#include "document/stylesheet.h"
#include "document/textpool.h"
#include "media/imagecache.h"

/* The metrics of a sheet at 72 dpi, for a document without any sheet. */
static const int kFallbackMetrics[STY_METRIC_COUNT] = {
    10, 20, 4, 4, 12, 20, 30, 2, STY_SCREEN_RESOLUTION, STY_DEFAULT_TAB_WIDTH,
};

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

int LAY_MeasurePrefixes(HDC dc, const char *text, int length, int *partial, SIZE *size)
{
    if (length <= 0 || !(gApp.isNT && gApp.windowsMajor >= 4))
        return 0;
    return GetTextExtentExPointA(dc, text, length, 0, NULL, partial, size);
}

int LAY_Metric(Document *document, int metric)
{
    if (metric < 0 || metric >= STY_METRIC_COUNT)
        return 0;
    const StyleSheet *sheet = document && document->styleSheet ? document->styleSheet
                                                               : STY_GetDefault();
    return sheet ? sheet->metric[metric] : kFallbackMetrics[metric];
}

int LAY_Resolution(Document *document)
{
    int resolution = LAY_Metric(document, STY_RESOLUTION);
    return resolution > 0 ? resolution : STY_SCREEN_RESOLUTION;
}

int LAY_Scale(Document *document, int value)
{
    int resolution = LAY_Resolution(document);
    if (resolution == STY_SCREEN_RESOLUTION)
        return value;
    return STY_ScaleSize(value, resolution);
}

int LAY_SplitElement(Document *d, int index)
{
    if (!d || index < 0 || index >= d->elementCount)
        return -1;
    if (d->elementCount >= d->elementCapacity &&
        ELEM_GrowArray(&d->elements, &d->elementCapacity) != 0)
        return -1;
    int copy = d->elementCount++;
    DocElement *e = d->elements;
    e[copy] = e[index];
    e[copy].prev = index;
    e[copy].next = e[index].next;
    if (e[index].next >= 0 && e[index].next < d->elementCount)
        e[e[index].next].prev = copy;
    e[index].next = copy;
    return copy;
}

/* The split itself; 0 when the tail could not be added. */
static int SplitAt(Document *d, int index, int at)
{
    DocElement *run = &d->elements[index];
    int offset = run->textOffset;
    if (at >= offset + (int)run->textLength || at <= offset)
        return 1;
    int tail = LAY_SplitElement(d, index);
    if (tail < 0)
        return 0;
    DocElement *head = &d->elements[index];  /* the array may have moved */
    int headLength = at - offset;
    d->elements[tail].textLength = (uint16_t)(head->textLength - headLength);
    d->elements[tail].textOffset = at;
    d->elements[tail].flags |= EF_SPLIT_TAIL;
    head->textLength = (uint16_t)headLength;
    return 1;
}

int LAY_SplitText(Document *d, int index, int at)
{
    if (d && index >= 0 && index < d->elementCount)
        SplitAt(d, index, at);
    return 1;
}

int LAY_FindBreak(TextPool *pool, int from, int to, int forward)
{
    if (!pool || !pool->data || from < 0)
        return -1;
    if (to > pool->used)
        to = pool->used;
    if (forward) {
        for (int i = from; i < to; i++)
            if (pool->data[i] == ' ')
                return i + 1;
    } else {
        for (int i = to - 1; i >= from; i--)
            if (pool->data[i] == ' ')
                return i + 1;
    }
    return -1;
}

int LAY_FitText(DocElement *run, Document *d, FontRecord *font, LayoutState *state, int x,
                int index, int *width, int *breakAt, int force)
{
    /* font is already selected in the layout's DC by the caller */
    TextPool *pool = &d->text;
    int available = state->rightMargin - x;
    int offset = run->textOffset;
    int end = offset + run->textLength;
    *breakAt = LAY_FindBreak(pool, offset, end, 1);
    if (*breakAt < 0)
        return 0;
    /* With advance widths a longer head is the shorter one plus the words
     * added, so each word is measured once; otherwise every candidate is
     * measured from the run's start. */
    int additive = font && font->advancesAgree;
    int w = pool->ops->measureRun(pool, font, state, offset, *breakAt - offset);
    if (w > available) {
        if (!force) {
            *width = w;
            return 0;
        }
    } else {
        int next = LAY_FindBreak(pool, *breakAt, end, 1);
        while (next >= 0) {
            int candidate = additive ? w + pool->ops->measureRun(pool, font, state, *breakAt,
                                                                 next - *breakAt)
                                     : pool->ops->measureRun(pool, font, state, offset,
                                                             next - offset);
            if (candidate > available)
                break;
            *breakAt = next;
            w = candidate;
            next = LAY_FindBreak(pool, *breakAt, end, 1);
        }
    }
    /* Without memory for the tail the run stays whole and is placed whole,
     * overflowing, rather than being drawn over by the next line. */
    if (!SplitAt(d, index, *breakAt))
        w = pool->ops->measureRun(pool, font, state, offset, end - offset);
    *width = w;
    return 1;
}

void LAY_ScaledImageSize(Document *d, LayoutState *state, DocElement *image, SIZE *size)
{
    ImageInfo *info = image->kindData2.image;
    if (info && info->width != 0) {
        size->cx = LAY_Scale(d, info->width);
        size->cy = LAY_Scale(d, info->height);
        return;
    }
    int border = LAY_Scale(d, image->border);
    size->cx = size->cy = 0;
    if (image->textLength > 0 && image->textOffset >= 0)
        d->text.ops->measureWithFont(&d->text, FONT_GetDefault(d), state, image->textOffset,
                                     image->textLength, size);
    size->cx += 4 * border;
    size->cy += 4 * border;
}
