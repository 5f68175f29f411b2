/* The layout benchmark: runs one HTML file through the browser's own path
 * (the HTML converter and builder, the window layout at a width of 80
 * body-font characters, the plain-text conversion) and prints each stage's
 * time and the peak memory.  Not a user feature: bench/compare.sh runs it
 * beside the text-mode browsers.
 *
 *   layoutbench.exe FILE [--incremental] [--repeat N]
 *
 * --incremental feeds the page in 4 KB blocks and lays the window out after
 * each, as while a page arrives; --repeat runs the whole path N times and
 * reports the run of median time. */
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench/clock.h"
#include "core/bytebuffer.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/font.h"
#include "document/htmlstream.h"
#include "document/layout.h"
#include "document/stylesheet.h"
#include "document/totext.h"
#include "document/winlayout.h"
#include "media/imagecache.h"
#include "net/request.h"
#include "document/serve.h"
#include "media/serve.h"
#include "net/serve.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "shell/frame.h"
#include "shell/serve.h"

namespace {

/* The most memory the process has had committed so far. */
size_t PeakBytes()
{
    PROCESS_MEMORY_COUNTERS counters;
    memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    size_t peak = counters.PeakPagefileUsage;
    return counters.PeakWorkingSetSize > peak ? counters.PeakWorkingSetSize : peak;
}

long FileLength(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return -1;
    fseek(f, 0, SEEK_END);
    long length = ftell(f);
    fclose(f);
    return length;
}

struct Times {
    double parse, layout, text;
    int lines, textBytes, elements;
    /* what the document's own records take at the end */
    double elementBytes, poolBytes, lineBytes;
};

/* One run of the whole path over the page (null: a one-line page, which
 * makes what every page needs before the memory is counted). */
bool RunOnce(const char *path, int viewWidth, bool incremental, Times *t)
{
    static const char kWarmUp[] = "<TITLE>w</TITLE><P>a <B>warm</B> <I>up</I> <A HREF=x>page</A>";
    /* The page arrives in blocks, as from the network: 4 KB while laying
     * out as it comes, else 64 KB (the same document either way). */
    static char data[65536];
    const int block = incremental ? 4096 : (int)sizeof data;
    FILE *file = path ? fopen(path, "rb") : 0;
    if (path && !file)
        return false;
    WindowRecord *window = WIN_New(WINDOW_BROWSER);
    window->viewWindow = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0,
                                         viewWidth + GetSystemMetrics(SM_CXVSCROLL), 600, 0, 0,
                                         GetModuleHandleA(0), 0);
    Request *request = REQ_New();
    request->address = URLREC_New("file:///bench/page.html");
    Stream *stream = HTML_ToPresent(window, request, NULL, 0, 0, NULL);
    if (!stream) {
        if (file)
            fclose(file);
        return false;
    }
    memset(t, 0, sizeof *t);
    /* The benchmark lays the page out itself, once it is complete or after
     * every block as while it arrives, so that the builder's own layout
     * calls (the same ones) are off and each stage is timed apart. */
    gPrefs.Reformat_Handling = 0;
    size_t n = 0;
    if (!file) {
        n = sizeof kWarmUp - 1;
        memcpy(data, kWarmUp, n);
    }
    for (;;) {
        if (file)
            n = fread(data, 1, (size_t)block, file);
        if (n == 0)
            break;
        double before = BENCH_Now();
        stream->cls->write(stream, data, (int)n);
        t->parse += BENCH_Now() - before;
        if (incremental) {
            before = BENCH_Now();
            LAY_ReformatWindow(window);
            t->layout += BENCH_Now() - before;
        }
        if (!file)
            n = 0;
    }
    if (file)
        fclose(file);
    double before = BENCH_Now();
    stream->cls->free(stream);
    t->parse += BENCH_Now() - before;
    URLREC_Free(request->address);
    REQ_Free(request);
    before = BENCH_Now();
    LAY_ReformatWindow(window);
    t->layout += BENCH_Now() - before;

    before = BENCH_Now();
    ByteBuffer *text = PLAIN_DocumentToText(window);
    t->text = BENCH_Now() - before;
    Document *d = window->currentDoc;
    t->lines = d ? d->lineCount : 0;
    t->elements = d ? d->elementCount : 0;
    if (d) {
        t->elementBytes = (double)d->elementCapacity * sizeof(DocElement);
        t->poolBytes = (double)d->text.capacity;
        t->lineBytes = (double)d->lineCapacity * sizeof(LineRecord);
    }
    t->textBytes = text ? BUF_Length(text) : 0;
    BUF_Delete(text);
    HWND view = window->viewWindow;
    Plan_close(window);
    DestroyWindow(view);
    /* Each run starts with no picture known, as a new program does. */
    IMG_FreeAll();
    return true;
}

int CompareTotals(const void *a, const void *b)
{
    const Times *x = (const Times *)a, *y = (const Times *)b;
    double tx = x->parse + x->layout + x->text, ty = y->parse + y->layout + y->text;
    return tx < ty ? -1 : tx > ty ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *path = 0;
    bool incremental = false;
    int repeat = 1;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--incremental") == 0)
            incremental = true;
        else if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = atoi(argv[++i]);
        else
            path = argv[i];
    }
    if (!path) {
        fprintf(stderr, "usage: layoutbench FILE [--incremental] [--repeat N]\n");
        return 2;
    }
    long length = FileLength(path);
    if (length < 0) {
        fprintf(stderr, "layoutbench: cannot read %s\n", path);
        return 1;
    }
    NET_ServeLowerLayers();
    MEDIA_ServeLowerLayers();
    DOC_ServeLowerLayers();
    SHELL_ServeLowerLayers();
    PREF_SetDefaults();
    if (!STY_GetDefault())
        STY_Init();
    FontRecord *body = FONT_GetDefault(0);
    int margin = STY_GetDefault() ? STY_GetDefault()->metric[STY_PAGE_MARGIN] : 10;
    int viewWidth = 80 * body->metrics.tmAveCharWidth + 2 * margin;

    /* The memory counted is what the page takes beyond a window, its fonts
     * and a one-line page. */
    Times median;
    RunOnce(0, viewWidth, incremental, &median);
    size_t baseline = PeakBytes();
    /* The run of median total time stands for the page: the machine may
     * be shared, and the median is steadier than the fastest. */
    int runs = repeat > 0 ? repeat : 1;
    Times *all = (Times *)calloc((size_t)runs, sizeof(Times));
    if (!all)
        return 1;
    for (int r = 0; r < runs; r++) {
        if (!RunOnce(path, viewWidth, incremental, &all[r])) {
            fprintf(stderr, "layoutbench: no HTML stream\n");
            return 1;
        }
    }
    qsort(all, (size_t)runs, sizeof(Times), CompareTotals);
    median = all[runs / 2];
    free(all);
    size_t peak = PeakBytes();
    double total = median.parse + median.layout + median.text;
    printf("file        %s (%ld bytes)\n", path, length);
    printf("view width  %d px (80 x %ld px)%s\n", viewWidth, body->metrics.tmAveCharWidth,
           incremental ? ", laid out after every 4 KB" : "");
    printf("parse+build %.3f s\n", median.parse);
    printf("layout      %.3f s (%d lines, %d elements)\n", median.layout, median.lines, median.elements);
    printf("plain text  %.3f s (%d bytes)\n", median.text, median.textBytes);
    printf("total       %.3f s\n", total);
    printf("records     elements %.1f MB (%d bytes each), text %.1f MB, lines %.1f MB\n",
           median.elementBytes / 1048576.0, (int)sizeof(DocElement),
           median.poolBytes / 1048576.0, median.lineBytes / 1048576.0);
    printf("peak memory %.1f MB (%.1f x the page)\n", (double)(peak - baseline) / 1048576.0,
           length ? (double)(peak - baseline) / (double)length : 0.0);
    printf("RESULT total=%.4f parse=%.4f layout=%.4f text=%.4f peak=%lu bytes=%ld\n", total,
           median.parse, median.layout, median.text, (unsigned long)(peak - baseline), length);
    return median.lines > 0 ? 0 : 1;
}
