// Times the browser's own network and picture paths, for the benchmark
// script beside it (bench/net-bench.sh):
//   netbench download URL FILE   one HTTP download into a file
//   netbench page URL            a page and all its inline pictures
//   netbench jpeg FILE BLOCK     a JPEG decoded whole and fed in blocks
//   netbench gif FILE            a GIF decoded whole
// Each prints "name seconds value" lines.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/document.h"
#include "core/mainloop.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/startup.h"
#include "core/window.h"
#include "media/imagecache.h"
#include "net/loadurl.h"
#include "net/netsock.h"
#include "shell/frame.h"

static double Now(void)
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

// The program's start-up without its first window.
static int Start(void)
{
    gApp.instance = GetModuleHandleA(0);
    DWORD version = GetVersion();
    gApp.isNT = (version & 0x80000000u) == 0;
    gApp.windowsMajor = LOBYTE(LOWORD(version));
    LOCK_Init(&gModalLock);
    PREF_SetDefaults();
    gNetworkEnabled = 1;
    return APP_InitWindowsAndServices() && APP_InitNetworkAndFiles();
}

// The main loop's work until no thread is left (or the time runs out).
static int RunUntilIdle(double seconds)
{
    double end = Now() + seconds;
    while (ASYNC_AnyThreads() && Now() < end) {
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
    double start = Now();
    ACC_DownloadURLTo(job, url, 0, file, 0);
    int ended = RunUntilIdle(600);
    double took = Now() - start;
    long long size = FileSize(file);
    printf("download %.3f %lld\n", took, size);
    if (size <= 0)
        fprintf(stderr, "netbench: the download failed (error %d)\n", job->jobError);
    return ended && size > 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: netbench download URL FILE | page URL\n");
        return 2;
    }
    if (!Start()) {
        fprintf(stderr, "netbench: the program's services did not start\n");
        return 1;
    }
    int result = 2;
    if (strcmp(argv[1], "download") == 0 && argc >= 4)
        result = Download(argv[2], argv[3]);
    fflush(stdout);
    return result;
}
