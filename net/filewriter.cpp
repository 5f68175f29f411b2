/* The file writer (see filewriter.h).
 *
 * A writer is made by one of the constructors, may ask the user (the
 * Unhandled File Type dialog) or a DDE viewer for its file in its initial
 * function, takes the data through its write slots and hands the file on
 * when its producer frees it.  Names made from addresses are reduced to
 * plain characters, so that a hostile address can neither leave the
 * temporary directory nor add arguments to a helper's command line; the
 * helper's command is filled by the program launcher, never as a format. */
#include "net/filewriter.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <windows.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/diskfile.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/strutil.h"
#include "core/tempfile.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/mime.h"
#include "net/prefs_viewers.h"
#include "net/request.h"
#include "net/stream.h"

DownloadViewers gDownloadViewers;

static_assert(sizeof(FileWriterWork) <= STREAM_INIT_BLOCK_SIZE,
              "the work block lives in the stream's initial block");

/* How long a configured DDE viewer may take to come up. */
enum { FW_VIEWER_WAIT_MS = 30000 };

const StreamClass gFileWriterClass = {
    "FileWriter",
    "Transferring file (unknown length?): %s",
    "Transferring file (%s): %s",
    FW_Init_Async,
    FW_Free,
    FW_Abort,
    FW_PutChar,
    FW_PutString,
    FW_Write,
};

/* Program-wide counter of names made without a base. */
static int sNameCounter;

/* --- Names. */

static int IsPlainChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

/* Names the system keeps for devices, whatever the extension. */
static int IsDeviceName(const char *base)
{
    static const char *const kDevices[] = {"con", "prn", "aux", "nul", "clock$"};
    for (size_t i = 0; i < sizeof kDevices / sizeof kDevices[0]; i++)
        if (STR_CompareNoCase(base, kDevices[i]) == 0)
            return 1;
    return (STR_CompareNoCaseN(base, "com", 3) == 0 || STR_CompareNoCaseN(base, "lpt", 3) == 0) &&
           base[3] >= '0' && base[3] <= '9' && !base[4];
}

void FW_MakeFileName(char *out, const char *address, Atom type)
{
    char base[16];
    char ext[8];
    if (!address)
        address = "";
    const char *slash = strrchr(address, '/');
    const char *segment = slash ? slash + 1 : address;

    int n = 0;
    for (const char *p = segment; *p && *p != '.' && n < 8; p++)
        base[n++] = IsPlainChar(*p) ? *p : '_';
    base[n] = 0;
    if (!n)
        snprintf(base, sizeof base, "gtr%d", sNameCounter++);
    if (IsDeviceName(base)) {
        memmove(base + 1, base, strlen(base) + 1);
        base[0] = '_';
        base[8] = 0;
    }

    ext[0] = 0;
    const char *dot = strrchr(segment, '.');
    if (dot) {
        size_t length = strlen(dot + 1);
        int plain = length > 0 && length < 4;
        for (const char *p = dot + 1; plain && *p; p++)
            plain = IsPlainChar(*p);
        if (plain)
            strcpy(ext, dot + 1);
    }
    if (!ext[0]) {
        const char *suffix = MIME_SuffixOfType(type);
        if (suffix && *suffix == '.')
            suffix++;
        n = 0;
        for (const char *p = suffix ? suffix : ""; *p && n < 3; p++)
            if (IsPlainChar(*p))
                ext[n++] = *p;
        ext[n] = 0;
        if (!n)
            strcpy(ext, "tmp");
    }
    snprintf(out, FW_FILE_NAME_SIZE, "%s.%s", base, ext);
}

/* --- Making writers. */

static const char *CurrentAddress(Request *request)
{
    if (request && request->address && request->address->currentAddress)
        return request->address->currentAddress;
    return "";
}

/* "w" for text that arrives as 7bit or 8bit (unless saved in binary),
 * else "wb"; an unset encoding is taken from the type first. */
static const char *FileMode(FileWriter *w)
{
    Request *request = w->request;
    if (!request->encoding)
        request->encoding = MIME_EncodingOfType(w->type);
    Atom encoding = request->encoding;
    int text = encoding && (encoding == ATOM_For("7bit") || encoding == ATOM_For("8bit"));
    return text && !(request->flags & REQ_FLAG_SAVE) ? "w" : "wb";
}

/* A writer for the type; with withRow it keeps the type's row (helper,
 * viewer). */
static FileWriter *NewWriter(WindowRecord *window, Request *request, Atom type, int withRow)
{
    FileWriter *w = (FileWriter *)calloc(1, sizeof(FileWriter));
    if (!w)
        return 0;
    w->cls = &gFileWriterClass;
    w->expectedLength = request->contentLength;
    w->type = type;
    w->window = window;
    w->request = request;
    if (withRow)
        w->row = MIME_FindByAtom(type);
    if (w->expectedLength > 0)
        BUSY_SetRange(window, 0, 100, (unsigned)w->expectedLength);
    return w;
}

static void DropWriter(FileWriter *w)
{
    if (w->file)
        fclose(w->file);
    free(w->fileName);
    free(w);
}

static void CannotSave(WindowRecord *window, const char *name)
{
    ERR_Report(window, IDS_CANNOT_SAVE, name ? name : "", 0);
}

/* The same file as the one the load reads, however spelt (a copy onto
 * itself would truncate it first). */
static int IsLoadedFile(Request *request, const char *path)
{
    char a[MAX_PATH], b[MAX_PATH];
    if (!request->localFile || !path)
        return 0;
    if (DISK_SameFile(request->localFile, path))
        return 1;
    if (!GetFullPathNameA(request->localFile, sizeof a, a, 0) ||
        !GetFullPathNameA(path, sizeof b, b, 0))
        return STR_CompareNoCase(request->localFile, path) == 0;
    return STR_CompareNoCase(a, b) == 0;
}

/* Opens the named file for the writer and keeps the name; 0, or -1 after
 * reporting (when asked to) that it cannot be opened. */
static int OpenFile(FileWriter *w, const char *path, int report)
{
    if (!path || !path[0] || IsLoadedFile(w->request, path) || !(w->file = fopen(path, FileMode(w)))) {
        if (report)
            CannotSave(w->window, path);
        return -1;
    }
    if (w->fileName != path) {
        free(w->fileName);
        w->fileName = STR_Dup(path);
    }
    return 0;
}

/* Tries for a free name before giving up. */
enum { FW_TEMPORARY_TRIES = 1000 };

/* Makes and opens a file that is not there yet; null when the name is
 * taken (then *taken is set) or the file cannot be made. */
static FILE *OpenNew(const char *path, int binary, int *taken)
{
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        *taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return 0;
    }
    int fd = _open_osfhandle((intptr_t)h, _O_WRONLY | (binary ? _O_BINARY : _O_TEXT));
    FILE *file = fd >= 0 ? _fdopen(fd, binary ? "wb" : "w") : 0;
    if (!file) {
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(h);
        DeleteFileA(path);
    }
    return file;
}

/* Opens a new file of the temporary directory for a helper or a viewer,
 * named after the address with the extension that tells the helper its
 * type.  A name in use (an earlier download of the same name, or any file
 * put there) is never opened: a number is put into the base instead, so
 * that nothing this program did not make is written, nor deleted at exit.
 * 0, or -1 after reporting. */
static int OpenTemporary(FileWriter *w)
{
    char directory[MAX_PATH];
    char name[FW_FILE_NAME_SIZE];
    char path[MAX_PATH] = "";
    FW_MakeFileName(name, CurrentAddress(w->request), w->type);
    char *extension = strrchr(name, '.');
    if (!PREF_GetTempDir(sizeof directory, directory) || !extension) {
        CannotSave(w->window, CurrentAddress(w->request));
        return -1;
    }
    *extension++ = 0;
    int binary = strcmp(FileMode(w), "wb") == 0;
    int taken = 1;
    for (int i = 0; taken && i < FW_TEMPORARY_TRIES; i++) {
        char number[8] = "";
        if (i)
            snprintf(number, sizeof number, "_%d", i);
        int keep = 8 - (int)strlen(number);
        if (snprintf(path, sizeof path, "%s%.*s%s.%s", directory, keep, name, number, extension) >=
            (int)sizeof path)
            break;
        taken = 0;
        if ((w->file = OpenNew(path, binary, &taken)) != 0) {
            free(w->fileName);
            w->fileName = STR_Dup(path);
            w->temporary = 1;
            TMP_Register(path);
            return 0;
        }
    }
    CannotSave(w->window, path);
    return -1;
}

/* Hands the Request's local file on: nothing is opened, nothing deleted. */
static int HandOn(FileWriter *w)
{
    free(w->fileName);
    w->fileName = STR_Dup(w->request->localFile);
    w->handedOn = 1;
    return w->fileName ? 0 : -1;
}

Stream *FW_CreateUnknown(WindowRecord *window, Request *request, void *, Atom inputType, Atom,
                         Stream *)
{
    FileWriter *w = NewWriter(window, request, inputType, 0);
    if (!w)
        return 0;
    if (request->targetFile && request->targetFile[0]) {
        if (OpenFile(w, request->targetFile, 1) != 0) {
            DropWriter(w);
            return 0;
        }
    } else {
        w->askUser = 1;
    }
    return (Stream *)w;
}

Stream *FW_CreateForHelper(WindowRecord *window, Request *request, void *, Atom inputType, Atom,
                           Stream *)
{
    FileWriter *w = NewWriter(window, request, inputType, 1);
    if (!w)
        return 0;
    if (request->localFile) {
        if (HandOn(w) == 0)
            return (Stream *)w;
        DropWriter(w);
        return 0;
    }
    if (OpenTemporary(w) != 0) {
        DropWriter(w);
        return 0;
    }
    return (Stream *)w;
}

/* A new unique "A" file in the temporary directory into path; the file is
 * kept (made empty), so that nobody can take the name meanwhile. */
static int UniqueTemporary(char *path)
{
    char directory[MAX_PATH];
    if (!PREF_GetTempDir(sizeof directory, directory))
        return -1;
    return GetTempFileNameA(directory, "A", 0, path) ? 0 : -1;
}

/* Asks the DDE viewer of the type for its file: the viewer's name, the
 * local file handed on, or the unique temporary name.  1 when the writer
 * has its file (opened) or a file to hand on, 0 when the viewer shows the
 * document from its own cache, -1 on failure. */
static int AskViewer(FileWriter *w, int *handedOn)
{
    char unique[MAX_PATH];
    char wanted[261];
    *handedOn = 0;
    const DownloadViewers *v = &gDownloadViewers;
    if (v->viewDocCache && v->viewDocCache(w->window, w->type))
        return 0;
    if (UniqueTemporary(unique) != 0)
        unique[0] = 0;
    if (v->queryViewer && v->queryViewer(w->window, w->type, wanted, sizeof wanted)) {
        free(w->request->localFile);
        w->request->localFile = 0;
        if (unique[0])
            DeleteFileA(unique);
        return OpenFile(w, wanted, 0) == 0 ? 1 : -1;
    }
    if (w->request->localFile) {
        if (unique[0])
            DeleteFileA(unique);
        *handedOn = 1;
        return HandOn(w) == 0 ? 1 : -1;
    }
    if (!unique[0] || OpenFile(w, unique, 0) != 0) {
        if (unique[0])
            DeleteFileA(unique);
        return -1;
    }
    w->temporary = 1;
    TMP_Register(w->fileName);
    return 1;
}

Stream *FW_CreateForRegisteredViewer(WindowRecord *window, Request *request, void *,
                                     Atom inputType, Atom, Stream *)
{
    FileWriter *w = NewWriter(window, request, inputType, 1);
    if (!w)
        return 0;
    int handedOn;
    if (AskViewer(w, &handedOn) != 1) {
        DropWriter(w);
        return 0;
    }
    return (Stream *)w;
}

Stream *FW_CreateForViewerService(WindowRecord *window, Request *request, void *,
                                  Atom inputType, Atom, Stream *)
{
    FileWriter *w = NewWriter(window, request, inputType, 1);
    if (!w)
        return 0;
    w->askService = 1;
    return (Stream *)w;
}

Stream *FW_CreateToFile(WindowRecord *window, Request *request, void *context, Atom type,
                        FileWriterDone completion)
{
    FileWriter *w = NewWriter(window, request, type, 0);
    if (!w)
        return 0;
    w->completion = completion;
    w->context = context;
    if (request->localFile) {
        w->handedOn = 1;   /* the viewer reads the local file itself */
        return (Stream *)w;
    }
    if (OpenFile(w, request->targetFile, 1) != 0) {
        DropWriter(w);
        return 0;
    }
    return (Stream *)w;
}

/* --- The initial function. */

/* The writer's file is ready: 1; needs no data: 0; failed: -1. */
static int Answer(FileWriterWork *work, int result)
{
    *work->result = result;
    return ASYNC_DONE;
}

static int AskUser(WindowRecord *window, FileWriterWork *work, FileWriter *w)
{
    FW_MakeFileName(work->fileName, CurrentAddress(w->request), w->type);
    work->contentType = w->type;
    work->expectedLength = w->expectedLength;
    work->answer = FW_ANSWER_CANCEL;
    work->decided = 0;
    /* Blocked first: a dialog that cannot be made unblocks at once. */
    AsyncThread *thread = ASYNC_CurrentThread();
    ASYNC_Block(thread);
    if (gDownloadViewers.askUser) {
        gDownloadViewers.askUser(window, work, thread);
    } else {
        work->decided = 1;
        ASYNC_Unblock(thread);
    }
    return 2;
}

static int FirstStep(WindowRecord *window, FileWriterWork *work, FileWriter *w)
{
    if (w->file)
        return Answer(work, 1);
    if (w->askService) {
        work->waitStart = GetTickCount();
        return 4;
    }
    Request *request = w->request;
    if (request->localFile) {
        if (w->type == ATOM_For("application/octet-stream")) {
            /* The user is asked to save a copy of it. */
            free(request->localFile);
            request->localFile = 0;
        } else if (!w->askUser && w->row && w->row->presentationKind != PRESENT_SAVE) {
            return Answer(work, 0);
        } else if (w->handedOn && !w->askUser) {
            return Answer(work, 0);   /* a built-in viewer reads the file itself */
        }
    }
    if (w->handedOn) {
        /* A copy is written now: the local file is no longer this writer's
         * to hand on (nor ever to delete). */
        free(w->fileName);
        w->fileName = 0;
        w->handedOn = 0;
    }
    return AskUser(window, work, w);
}

static int AppAlive(const char *service)
{
    return gDownloadViewers.isAppAlive && gDownloadViewers.isAppAlive(service);
}

static int Configured(WindowRecord *window, FileWriterWork *work, FileWriter *w)
{
    (void)window;
    w->row = MIME_FindByAtom(w->type);
    PREF_WriteViewers();
    MimeType *row = w->row;
    if (row && row->ddeService[0]) {
        if (AppAlive(row->ddeService) ||
            (row->helperCommand[0] && gDownloadViewers.launchApplication &&
             gDownloadViewers.launchApplication(row->helperCommand))) {
            STR_CopyN(row->ddeServiceInUse, row->ddeService, sizeof row->ddeServiceInUse - 1);
            row->presentationKind = PRESENT_DDE_VIEWER;
            work->waitStart = GetTickCount();
            return 4;
        }
    }
    if (row && row->helperCommand[0])
        row->presentationKind = PRESENT_HELPER;
    if (OpenTemporary(w) != 0)
        return Answer(work, -1);
    return Answer(work, 1);   /* the helper runs when the writer is freed */
}

static int Answered(WindowRecord *window, FileWriterWork *work, FileWriter *w)
{
    if (!work->decided) {
        /* Woken by a window-wide unblock while the dialog is still open. */
        ASYNC_Block(ASYNC_CurrentThread());
        return 2;
    }
    switch (work->answer) {
    case FW_ANSWER_SAVE:
        work->fileName[sizeof work->fileName - 1] = 0;
        return Answer(work, OpenFile(w, work->fileName, 1) == 0 ? 1 : -1);
    case FW_ANSWER_CANCEL:
        w->request->flags |= REQ_FLAG_QUIET;
        return Answer(work, -1);
    case FW_ANSWER_CONFIGURED:
        return Configured(window, work, w);
    }
    return Answer(work, -1);
}

static int ViewerRunning(FileWriterWork *work, FileWriter *w)
{
    if (w->row && AppAlive(w->row->ddeServiceInUse))
        return 5;
    if (GetTickCount() - work->waitStart > FW_VIEWER_WAIT_MS)
        return Answer(work, -1);
    return 4;
}

static int RegisterViewer(WindowRecord *window, FileWriterWork *work, FileWriter *w)
{
    if (!w->row || !gDownloadViewers.registerNow ||
        !gDownloadViewers.registerNow(window, w->row->ddeServiceInUse))
        return Answer(work, -1);
    ASYNC_Block(ASYNC_CurrentThread());
    return 3;
}

static int AskRegisteredViewer(FileWriterWork *work, FileWriter *w)
{
    int handedOn;
    int asked = AskViewer(w, &handedOn);
    if (asked == 0) {
        /* The viewer shows it from its own cache: nothing to transfer, and
         * nothing failed that the user should be told about. */
        w->request->flags |= REQ_FLAG_QUIET;
        return Answer(work, -1);
    }
    if (asked < 0)
        return Answer(work, -1);
    return Answer(work, handedOn ? 0 : 1);
}

int FW_Init_Async(WindowRecord *window, int state, void **params)
{
    FileWriterWork *work = (FileWriterWork *)*params;
    FileWriter *w = (FileWriter *)work->stream;
    switch (state) {
    case ASYNC_INIT:
        return FirstStep(window, work, w);
    case 2:
        return Answered(window, work, w);
    case 3:
        return AskRegisteredViewer(work, w);
    case 4:
        return ViewerRunning(work, w);
    case 5:
        return RegisterViewer(window, work, w);
    }
    /* Ended (or a state never used): a dialog still open forgets the work. */
    if (gDownloadViewers.forgetAsk)
        gDownloadViewers.forgetAsk(work);
    return Answer(work, -1);
}

/* --- Writing and the end. */

static int Written(FileWriter *w, size_t wanted, size_t done)
{
    if (done < wanted)
        w->error = 1;
    w->written += (long)done;
    if (w->expectedLength > 0)
        BUSY_SetPosition(w->window, (unsigned)w->written);
    return w->error ? 0 : 1;
}

int FW_Write(Stream *stream, char *data, int length)
{
    FileWriter *w = (FileWriter *)stream;
    if (w->error)
        return 0;
    if (!w->file || !data || length <= 0) {
        w->error = 1;
        return 0;
    }
    return Written(w, (size_t)length, fwrite(data, 1, (size_t)length, w->file));
}

int FW_PutChar(Stream *stream, char c)
{
    return FW_Write(stream, &c, 1);
}

int FW_PutString(Stream *stream, const char *text)
{
    return FW_Write(stream, (char *)text, text ? (int)strlen(text) : 0);
}

/* Closes the file and reports whether it could be written completely. */
static void CloseFile(FileWriter *w)
{
    if (w->file) {
        if (fclose(w->file) != 0)
            w->error = 1;
        w->file = 0;
    }
}

static void DeletePartial(FileWriter *w)
{
    if (w->fileName && !w->handedOn) {
        DeleteFileA(w->fileName);
        if (w->temporary)
            TMP_Forget(w->fileName);
    }
}

static void Complete(FileWriter *w, int failed)
{
    if (w->completion)
        w->completion(w->context, CurrentAddress(w->request), failed);
}

/* The helper of the type on the file: the file name fills each "%s" of
 * the command as one argument. */
static void RunHelper(FileWriter *w)
{
    const char *args[3] = {w->fileName, w->fileName, w->fileName};
    if (w->fileName)
        APP_RunProgramWith(w->row->helperCommand, args, 3);
}

char *FW_ViewerAddress(Request *request)
{
    URLRecord *record = request ? request->address : 0;
    const char *address = record && record->requestedAddress ? record->requestedAddress : "";
    const char *fragment = record ? record->requestedFragment : 0;
    char *shown = (char *)malloc(strlen(address) + (fragment ? strlen(fragment) : 0) + 2);
    if (!shown)
        return 0;
    strcpy(shown, address);
    if (fragment) {
        strcat(shown, "#");
        strcat(shown, fragment);
    }
    return shown;
}

static void TellViewer(FileWriter *w)
{
    char *shown = FW_ViewerAddress(w->request);
    if (!shown) {
        ERR_Report(w->window, IDS_NO_MEMORY, 0, 0);
        return;
    }
    if (gDownloadViewers.viewDocFile)
        gDownloadViewers.viewDocFile(w->fileName ? w->fileName : "", shown, ATOM_Name(w->type),
                                     w->window ? w->window->windowId : 0);
    free(shown);
}

void FW_Free(Stream *stream)
{
    FileWriter *w = (FileWriter *)stream;
    CloseFile(w);
    if (!w->error) {
        if (gDownloadViewers.addVisit)
            gDownloadViewers.addVisit(CurrentAddress(w->request), 0, time(0));
        int kind = w->row ? w->row->presentationKind : -1;
        if (kind == PRESENT_HELPER && w->row->helperCommand[0])
            RunHelper(w);
        else if (kind == PRESENT_DDE_VIEWER)
            TellViewer(w);
        else
            Complete(w, 0);
    } else {
        CannotSave(w->window, w->fileName);
        Complete(w, 1);
        DeletePartial(w);
    }
    DropWriter(w);
}

void FW_Abort(Stream *stream, int code)
{
    (void)code;
    FileWriter *w = (FileWriter *)stream;
    CloseFile(w);
    Complete(w, 1);
    DeletePartial(w);
    DropWriter(w);
}
