/* The shared parts of the viewer and the player (see auxwindow.h). */
#include "shell/auxwindow.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/diskfile.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "net/filewriter.h"
#include "net/request.h"
#include "shell/about.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/hotlist.h"
#include "shell/hotwin.h"
#include "shell/selwin.h"
#include "shell/winmenu.h"

int AUX_OnCommand(HWND window, WindowRecord *reportTo, int id, const char *address)
{
    if (id >= WMENU_FIRST_ID && id <= WMENU_LAST_ID) {
        WMENU_ActivateListed(id, -1, 0);
        return 1;
    }
    switch (id) {
    case CMD_NEW_WINDOW:
        FRAME_OpenNewWindow(0, 0, 0, 0, 0, 0, 0);
        return 1;
    case CMD_CLOSE:
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 1;
    case CMD_EXIT:
        if (gApp.hiddenWindow)
            PostMessageA(gApp.hiddenWindow, WM_CLOSE, 0, 0);
        return 1;
    case CMD_HISTORY:
        HOTWIN_Open(HOTWIN_HISTORY);
        return 1;
    case CMD_HOTLIST:
        HOTWIN_Open(HOTWIN_HOTLIST);
        return 1;
    case CMD_ADD_TO_HOTLIST:
        if (!HOT_AddItem(address, address))
            ERR_Report(reportTo, IDS_HOTLIST_DUPLICATE, 0, 0);
        return 1;
    case CMD_TILE:
        WMENU_Tile();
        return 1;
    case CMD_CASCADE:
        WMENU_Cascade();
        return 1;
    case CMD_HELP: {
        WindowRecord *top = FRAME_GetTopFrame();
        if (top && top->frameWindow) {
            APP_ShowHelp(top->frameWindow);
            FRAME_Restore(top->frameWindow);
        }
        return 1;
    }
    case CMD_ABOUT:
        DLG_AboutOpen(window);
        return 1;
    case CMD_NEXT_WINDOW:
        WMENU_ActivateWindow(WMENU_NextWindow(window));
        return 1;
    case CMD_SELECT_WINDOW:
        SELWIN_Open(window);
        return 1;
    }
    return 0;
}

void AUX_OnSetCursor(HWND window, LPARAM lParam)
{
    UINT mouse = HIWORD(lParam);
    if (!IsWindowEnabled(window) &&
        (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN))
        GWC_ActivateEnabledWindow(window);
}

void AUX_Activate(HWND window)
{
    if (!IsWindowEnabled(window))
        GWC_ActivateEnabledWindow(window);
    else
        WMENU_ActivateWindow(window);
}

void AUX_PlaceBesideTopFrame(HWND window)
{
    WindowRecord *top = FRAME_GetTopFrame();
    RECT r;
    if (!top || !top->frameWindow || !GetWindowRect(top->frameWindow, &r))
        return;
    SetWindowPos(window, 0, r.left + GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CXFRAME),
                 r.top + GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYFRAME), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowRecord *AUX_NewRecord(HWND frame)
{
    WindowRecord *record = (WindowRecord *)calloc(1, sizeof(WindowRecord));
    if (record)
        record->frameWindow = frame;
    return record;
}

void AUX_FreeRecord(WindowRecord *record)
{
    if (!record)
        return;
    if (record->errorsWindow && IsWindow(record->errorsWindow))
        DestroyWindow(record->errorsWindow);
    free(record);
}

void AUX_ListByAddress(HashList *list, const char *address, void *record)
{
    if (!list || !address)
        return;
    if (HLIST_Find(list, address, 0, 0) < 0) {
        HLIST_Add(list, address, 0, (uintptr_t)record);
        return;
    }
    char key[1100];
    snprintf(key, sizeof key, "%.1024s\x01%p", address, record);
    HLIST_Add(list, key, 0, (uintptr_t)record);
}

void *AUX_ListedAt(HashList *list, int index)
{
    uintptr_t data = 0;
    if (!list || HLIST_GetAt(list, index, 0, 0, &data) != 0)
        return 0;
    return (void *)data;
}

int AUX_ActivateListed(HashList *list, const char *address, AuxWindowOf windowOf)
{
    uintptr_t data = 0;
    if (!list || !address || HLIST_Find(list, address, 0, &data) < 0 || !data)
        return 0;
    HWND window = windowOf((void *)data);
    if (!window || !IsWindow(window))
        return 0;
    AUX_Activate(window);
    return 1;
}

HWND AUX_NextListed(HashList *list, int *cursor, int first, AuxWindowOf windowOf)
{
    *cursor = first ? 0 : *cursor + 1;
    void *record = AUX_ListedAt(list, *cursor);
    return record ? windowOf(record) : 0;
}

static int HasLiveWindow(void *record, AuxWindowOf windowOf)
{
    HWND window = windowOf(record);
    return window && IsWindow(window);
}

void AUX_CloseListed(HashList **list, AuxWindowOf windowOf, void (*discard)(void *record))
{
    if (!*list)
        return;
    while (HLIST_Count(*list) > 0) {
        int last = HLIST_Count(*list) - 1;
        void *record = AUX_ListedAt(*list, last);
        if (record && HasLiveWindow(record, windowOf))
            DestroyWindow(windowOf(record));
        if (HLIST_Count(*list) > last) {   /* not removed by its window */
            HLIST_RemoveAt(*list, last);
            if (record && !HasLiveWindow(record, windowOf))
                discard(record);
        }
    }
    HLIST_Delete(*list);
    *list = 0;
}

void *AUX_NewPresented(WindowRecord *window, HashList **list, size_t size)
{
    void *record = 0;
    if ((*list || (*list = HLIST_New())) && (record = calloc(1, size)) != 0)
        return record;
    ERR_Report(window, IDS_NO_MEMORY, 0, 0);
    return 0;
}

static Stream *SaveBody(WindowRecord *window, Request *request, char **fileName, int *own,
                        void *context, Atom type, FileWriterDone done)
{
    char *name = (char *)calloc(1, MAX_PATH + 1);
    if (!name) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    *fileName = name;
    request->flags |= REQ_FLAG_SAVE;
    if (request->localFile) {
        STR_CopyN(name, request->localFile, MAX_PATH);
        *own = 1;
        request->targetFile = 0;
    } else if (AUX_MakeTempFile(name)) {
        request->targetFile = name;
    } else {
        ERR_Report(window, IDS_SAVE_FAILED, "", 0);
        return 0;
    }
    request->viewerFlag = 1;
    Stream *stream = FW_CreateToFile(window, request, context, type, done);
    if (!stream && request->targetFile == name)
        request->targetFile = 0;
    return stream;
}

Stream *AUX_SaveBody(WindowRecord *window, Request *request, char **fileName, int *own,
                     void *context, Atom type, FileWriterDone done,
                     void (*discard)(void *record))
{
    Stream *stream = SaveBody(window, request, fileName, own, context, type, done);
    if (!stream)
        discard(context);
    return stream;
}

int AUX_MakeTempFile(char *path)
{
    char directory[MAX_PATH];
    if (!PREF_GetTempDir(sizeof directory, directory))
        GetTempPathA(sizeof directory, directory);
    return GetTempFileNameA(directory, "A", 0, path) != 0;
}

int AUX_CopyFile(const char *from, const char *to)
{
    /* The file shown may be the very file chosen (a local picture saved
     * onto itself): it already holds every byte, and writing it would
     * first empty it. */
    if (DISK_SameFile(from, to))
        return 1;
    FILE *in = fopen(from, "rb");
    if (!in)
        return 0;
    char temporary[MAX_PATH] = "";
    FILE *out = DISK_MakeTempBeside(temporary, to) == 0 ? fopen(temporary, "wb") : 0;
    if (!out) {
        if (temporary[0])
            DeleteFileA(temporary);
        fclose(in);
        return 0;
    }
    char block[16384];
    size_t n;
    int ok = 1;
    while (ok && (n = fread(block, 1, sizeof block, in)) > 0)
        ok = fwrite(block, 1, n, out) == n;
    if (ferror(in))
        ok = 0;
    fclose(in);
    if (!ok) {
        fclose(out);
        DeleteFileA(temporary);
        return 0;
    }
    return DISK_Commit(out, temporary, to) == 0;
}

void AUX_ProposeName(char *path, const char *address, Atom type)
{
    char name[FW_FILE_NAME_SIZE];
    FW_MakeFileName(name, address ? address : "", type);
    char *dot = strchr(name, '.');
    if (dot)
        *dot = 0;
    STR_CopyN(path, name, MAX_PATH);
}

int AUX_HasExtension(const char *path, const char *extension)
{
    size_t n = strlen(extension);
    for (const char *p = path; *p; p++)
        if (STR_CompareNoCaseN(p, extension, (int)n) == 0)
            return 1;
    return 0;
}

void AUX_AddExtension(char *path, const char *extension)
{
    if (!AUX_HasExtension(path, extension) && strlen(path) + strlen(extension) <= MAX_PATH)
        strcat(path, extension);
}
