// Times the browser's own network and picture paths, for the benchmark
// script beside it (bench/net-bench.sh):
//   netbench download URL FILE   one HTTP download into a file
//   netbench page URL [FIRST]    a page and all its inline pictures (in a
//                                window that shows FIRST before the clock
//                                starts, so that making it is not counted)
//   netbench jpeg FILE BLOCK     a JPEG decoded whole and fed in blocks
//   netbench gif FILE            a GIF decoded whole
//   netbench plain PORT PATH...  the same requests by a plain socket loop
// Each prints "name seconds value" lines.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/startup.h"
#include "bench/clock.h"
#include "bench/plainloop.h"
#include "core/app.h"
#include "core/async.h"
#include "core/hashlist.h"
#include "core/mainloop.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "media/gif.h"
#include "media/imagecache.h"
#include "media/jpeg.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "document/serve.h"
#include "media/serve.h"
#include "net/serve.h"
#include "net/winrecord.h"
#include "shell/frame.h"
#include "shell/serve.h"

// The program's start-up without its first window.
static int Start(void)
{
    gApp.instance = GetModuleHandleA(0);
    DWORD version = GetVersion();
    gApp.isNT = (version & 0x80000000u) == 0;
    gApp.windowsMajor = LOBYTE(LOWORD(version));
    LOCK_Init(&gModalLock);
    NET_ServeLowerLayers();
    MEDIA_ServeLowerLayers();
    DOC_ServeLowerLayers();
    SHELL_ServeLowerLayers();
    PREF_SetDefaults();
    gNetworkEnabled = 1;
    return APP_InitWindowsAndServices() && APP_InitNetworkAndFiles();
}

// The main loop's work until no thread is left (or the time runs out).
static int RunUntilIdle(double seconds)
{
    double end = BENCH_Now() + seconds;
    while (ASYNC_AnyThreads() && BENCH_Now() < end) {
        MSG msg;
        if (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (!APP_RunSliceBurst())
            MsgWaitForMultipleObjects(0, 0, FALSE, 10, QS_ALLINPUT);
    }
    return !ASYNC_AnyThreads();
}

static long long FileSize(const char *path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return -1;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

static int Download(const char *url, const char *file)
{
    WindowRecord *job = WIN_New(WINDOW_JOB);
    if (!job)
        return 1;
    DeleteFileA(file);
    double start = BENCH_Now();
    ACC_DownloadURLTo(job, url, 0, file, 0);
    int ended = RunUntilIdle(600);
    double took = BENCH_Now() - start;
    long long size = FileSize(file);
    printf("download %.3f %lld\n", took, size);
    if (size <= 0)
        fprintf(stderr, "netbench: the download failed (error %d)\n", job->jobError);
    return ended && size > 0 ? 0 : 1;
}

// A page in a window of its own, with all its inline pictures; counts the
// pictures that arrived whole.
static int Page(const char *url, const char *first)
{
    WindowRecord *window = 0;
    if (first) {
        FRAME_OpenNewWindow(first, 0, 0, 0, 0, 0, 0);
        RunUntilIdle(60);
        /* Its paints are still queued when its load ends: they are part of
         * making the window, not of loading the page. */
        MSG msg;
        while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        window = FRAME_GetTopFrame();
    }
    double start = BENCH_Now();
    if (window)
        FRAME_OpenURL(window, url, 0);
    else
        FRAME_OpenNewWindow(url, 0, 0, 0, 0, 0, 0);
    int ended = RunUntilIdle(120);
    double took = BENCH_Now() - start;
    int total = HLIST_Count(&gImageCache), loaded = 0;
    for (int i = 0; i < total; i++) {
        uintptr_t data = 0;
        HLIST_GetAt(&gImageCache, i, 0, 0, &data);
        ImageInfo *record = (ImageInfo *)data;
        if (record && record->bits && !(record->flags & (IMG_BROKEN | IMG_NOT_LOADED | IMG_PARTIAL)))
            loaded++;
    }
    printf("page %.3f %d %d\n", took, loaded, total);
    return ended && total > 0 && loaded == total ? 0 : 1;
}

static std::string ReadWhole(const char *path)
{
    std::string bytes;
    FILE *f = fopen(path, "rb");
    if (!f)
        return bytes;
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        bytes.append(block, n);
    fclose(f);
    return bytes;
}

// The whole file at once, then fed in blocks as a network load feeds the
// inline-picture stream (best of three runs each).
static int Jpeg(const char *path, int blockSize)
{
    std::string file = ReadWhole(path);
    if (file.empty() || blockSize <= 0)
        return 1;
    const uint8_t *data = (const uint8_t *)file.data();
    int length = (int)file.size();
    double whole = 1e9, blocks = 1e9;
    for (int run = 0; run < 3; run++) {
        int w = 0, h = 0;
        double start = BENCH_Now();
        uint8_t *pixels = JPG_DecodeMemory(data, length, &w, &h, JPG_MODE_TRUE);
        double took = BENCH_Now() - start;
        if (!pixels)
            return 1;
        free(pixels);
        whole = took < whole ? took : whole;

        JpegDecoder *d = JPG_NewDecoder(JPG_MODE_TRUE);
        start = BENCH_Now();
        int state = 0;
        for (int at = 0; at < length && state != JPG_FAILED && state != JPG_DONE; at += blockSize) {
            int n = length - at < blockSize ? length - at : blockSize;
            state = JPG_Decode(data + at, n, d);
        }
        if (state != JPG_FAILED && state != JPG_DONE) {
            d->allData = 1;
            state = JPG_Decode(0, 0, d);
        }
        took = BENCH_Now() - start;
        JPG_FreeDecoder(d);
        if (state != JPG_DONE)
            return 1;
        blocks = took < blocks ? took : blocks;
    }
    printf("jpeg-whole %.4f\njpeg-blocks %.4f\n", whole, blocks);
    return 0;
}

static int Gif(const char *path)
{
    std::string file = ReadWhole(path);
    if (file.empty())
        return 1;
    double best = 1e9;
    for (int run = 0; run < 3; run++) {
        static uint8_t palette[256][4];
        int w = 0, h = 0, transparent = -1;
        double start = BENCH_Now();
        uint8_t *pixels = GIF_DecodeMemory((const uint8_t *)file.data(), (int)file.size(), &w, &h,
                                           palette, &transparent);
        double took = BENCH_Now() - start;
        if (!pixels)
            return 1;
        free(pixels);
        best = took < best ? took : best;
    }
    printf("gif-whole %.6f\n", best);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: netbench download URL FILE | page URL | jpeg FILE BLOCK | gif FILE"
                        " | plain PORT PATH...\n");
        return 2;
    }
    /* The plain loop needs none of the program's services. */
    if (strcmp(argv[1], "plain") == 0)
        return argc >= 4 ? PLAIN_Loop(atoi(argv[2]), argc - 3, argv + 3) : 2;
    if (!Start()) {
        fprintf(stderr, "netbench: the program's services did not start\n");
        return 1;
    }
    int result = 2;
    if (strcmp(argv[1], "download") == 0 && argc >= 4)
        result = Download(argv[2], argv[3]);
    else if (strcmp(argv[1], "page") == 0)
        result = Page(argv[2], argc >= 4 ? argv[3] : 0);
    else if (strcmp(argv[1], "jpeg") == 0 && argc >= 4)
        result = Jpeg(argv[2], atoi(argv[3]));
    else if (strcmp(argv[1], "gif") == 0)
        result = Gif(argv[2]);
    fflush(stdout);
    return result;
}
