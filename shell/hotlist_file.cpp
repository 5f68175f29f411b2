/* Safe writing of the hotlist and history files (see hotlist_file.h). */
#include "shell/hotlist_file.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/async.h"
#include "core/atom.h"
#include "core/diskfile.h"
#include "core/error.h"
#include "core/strutil.h"
#include "core/url.h"
#include "document/htmldtd.h"
#include "document/sgml.h"
#include "lumeret_net_ids.h"
#include "net/file.h"
#include "net/protocol.h"
#include "net/request.h"

// Writes a list file beside the old one and swaps it in, and reads one back through the normal
// document loader in a background thread. A writer calls HFILE_Begin, prints to out->file and must
// end with HFILE_Commit. For a read, HFILE_StartLoad raises the list's loading flag and starts the
// thread, HFILE_LoadStep runs the request, and EndLoad releases everything, lowers the flag and
// calls done. The reader functions are the tokenizer's side of that read: they pass text on to the
// putChar of the list's own parser.
int HFILE_Begin(HotlistFile *out, const char *path)
{
    memset(out, 0, sizeof *out);
    // A path too long for the buffer is refused, not cut, since a cut path would name another
    // file. The longest one accepted has 299 characters, and with ".tmp" and the terminator needs
    // 304 of the 310 in tempPath.
    if (!path || !*path || strlen(path) >= sizeof out->path)
        return -1;
    STR_CopyN(out->path, path, (int)sizeof out->path - 1);
    snprintf(out->tempPath, sizeof out->tempPath, "%s.tmp", path);
    out->file = fopen(out->tempPath, "w");
    return out->file ? 0 : -1;
}

int HFILE_Commit(HotlistFile *out)
{
    FILE *file = out->file;
    // Cleared first, so that the structure does not keep a pointer to a file that is being closed.
    out->file = 0;
    return DISK_Commit(file, out->tempPath, out->path);
}

void HFILE_PutEscaped(HotlistFile *out, const char *text)
{
    for (; text && *text; text++) {
        switch (*text) {
        case '&': fputs("&amp;", out->file); break;
        case '<': fputs("&lt;", out->file); break;
        case '>': fputs("&gt;", out->file); break;
        // Quotes matter because addresses are written inside a quoted attribute.
        case '"': fputs("&quot;", out->file); break;
        default: fputc(*text, out->file); break;
        }
    }
}

void HFILE_ReportFailure(const char *path)
{
    ERR_Report(0, IDS_CANNOT_SAVE, path ? path : "", 0);
}

/* The load thread's block. */
struct HotlistLoad {
    const HotlistLoadKind *kind;
    URLRecord *address;
    Request *request;
    // Stands here and not in HFILE_LoadStep because the loader fills it in after that step has
    // returned.
    int result;
};

static void EndLoad(HotlistLoad *load, int loaded)
{
    if (load->request) {
        // Unlinked so that REQ_Free cannot touch the record, which is released just below.
        load->request->address = 0;
        REQ_Free(load->request);
        load->request = 0;
    }
    URLREC_Free(load->address);
    load->address = 0;
    if (load->kind) {
        const HotlistLoadKind *kind = load->kind;
        // Cleared before the callback, so that done is called once at most. The loading flag is
        // lowered before it too, which lets done save the list.
        load->kind = 0;
        *kind->loading = 0;
        *kind->thread = 0;
        if (kind->done)
            kind->done(loaded);
    }
}

int HFILE_StartLoad(const char *path, const HotlistLoadKind *kind,
                    int (*step)(WindowRecord *, int, void **))
{
    char converted[1028];
    char address[1100];
    if (!path || !kind)
        return -1;
    DWORD attributes = GetFileAttributesA(path);
    // A missing file, as on a first start, ends here before any flag is set.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    STR_CopyN(converted, path, (int)sizeof converted - 1);
    if (FILE_LocalPathToURL(converted, (int)sizeof converted) < 0)
        return -1;
    snprintf(address, sizeof address, "file:///%s", converted);
    HotlistLoad *load = (HotlistLoad *)calloc(1, sizeof(HotlistLoad));
    if (!load)
        return -1;
    load->address = URLREC_New(address);
    load->request = load->address ? REQ_NewForFormat(ATOM_For(kind->outputFormat)) : 0;
    if (!load->request) {
        URLREC_Free(load->address);
        free(load);
        return -1;
    }
    load->request->address = load->address;
    load->request->flags |= REQ_FLAG_QUIET;
    load->kind = kind;
    /* No save may replace the file by a list that is still being read. */
    *kind->loading = 1;
    *kind->thread = ASYNC_StartThread(step, load, 0);
    if (!*kind->thread) {
        *kind->loading = 0;
        // Without a kind EndLoad does not call done: the caller learns from the -1 that nothing
        // was started.
        load->kind = 0;
        EndLoad(load, 0);
        free(load);
        return -1;
    }
    return 0;
}

int HFILE_LoadStep(WindowRecord *window, int state, void **params)
{
    HotlistLoad *load = (HotlistLoad *)*params;
    if (!load)
        return ASYNC_DONE;
    if (state == ASYNC_INIT) {
        ProtocolParams *call = (ProtocolParams *)calloc(1, sizeof(ProtocolParams));
        if (!call) {
            EndLoad(load, 0);
            return ASYNC_DONE;
        }
        load->result = 0;
        call->request = load->request;
        call->result = &load->result;
        ASYNC_DoCall(ACC_LoadRequest_Async, call);
        // The thread goes on in state 1 once the request has been carried out.
        return 1;
    }
    (void)window;
    // Reached in state 1 after the request, or in another state when the thread is ended early;
    // the latter counts as not loaded whatever the result says.
    EndLoad(load, state == 1 && load->result > 0);
    return ASYNC_DONE;
}

void HFILE_StopLoad(const HotlistLoadKind *kind)
{
    if (kind && *kind->thread && ASYNC_ThreadExists(*kind->thread))
        ASYNC_EndThread(*kind->thread);
    // Cleared here as well, so that both are down even if the thread had already gone.
    if (kind) {
        *kind->thread = 0;
        *kind->loading = 0;
    }
}

/* --- reading -------------------------------------------------------------- */

int HFILE_ReaderPutChar(void *object, int c)
{
    HotlistReader *reader = (HotlistReader *)object;
    // The mask keeps characters above 127 positive where char is signed.
    reader->putChar(reader, c & 0xFF);
    return 1;
}

int HFILE_ReaderPutNothing(void *object, const char *text)
{
    (void)object;
    (void)text;
    return 1;
}

/* The tokenizer hands text a span at a time. */
int HFILE_ReaderWrite(void *object, const char *data, int length)
{
    for (int i = 0; i < length; i++)
        HFILE_ReaderPutChar(object, (unsigned char)data[i]);
    return 1;
}

int HFILE_ReaderPutEntity(void *object, int entity)
{
    HotlistReader *reader = (HotlistReader *)object;
    // The number indexes the DTD's text table, so one outside it is ignored. A text may have
    // several characters, each passed on singly.
    if (entity < 0 || entity >= reader->dtd->entityCount)
        return 1;
    for (const char *t = reader->dtd->entityTexts[entity]; *t; t++)
        reader->putChar(reader, (unsigned char)*t);
    return 1;
}

Stream *HFILE_OpenReader(HotlistReader *reader, WindowRecord *window, Request *request,
                         char *baseURL, int max)
{
    reader->dtd = &gHtmlDtd;
    const char *address = request && request->address && request->address->currentAddress
                              ? request->address->currentAddress : "";
    // The buffer must have room for max characters and the terminator. Without a request address
    // it becomes empty.
    STR_CopyN(baseURL, address, max);
    Stream *parser = SGML_Create(window, &gHtmlDtd, reader, request);
    // Releases the whole parser, which works because the reader is its first member.
    if (!parser)
        free(reader);
    return parser;
}

int HFILE_CompleteAddress(char *url, int max, const char *baseURL)
{
    char *start = STR_Trim(url);
    if (!*start)
        return 0;
    char *absolute = URL_Parse(start, baseURL, URLPART_ALL);
    if (!absolute)
        return 0;
    // Copied back only now, since start may point into url while URL_Parse reads it.
    STR_CopyN(url, absolute, max);
    free(absolute);
    return url[0] != 0;
}
