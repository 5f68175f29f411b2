/* The "file" protocol (see file.h).
 *
 * A load runs as up to three steps: the start (resolve the address, list a
 * directory, or open the file and make its stream), the stream's own
 * initial function when it has one, and reads of 4 KB until the end of the
 * file.  Every end closes the file and frees or aborts the stream; the
 * path stays with the Request as its local file, so that a file writer can
 * hand the file on instead of copying it. */
#include "net/file.h"

#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/dirlist.h"
#include "core/error.h"
#include "core/sortedtree.h"
#include "core/strutil.h"
#include "core/url.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/converter.h"
#include "net/htmlcodes.h"
#include "net/mime.h"
#include "net/nettotext.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/response.h"
#include "net/stream.h"
#include "net/structured.h"

// FILE_READ_BLOCK sizes a buffer on the stack of FILE_ReadStep. FILE_LIST_PATH_MAX leaves out the
// ending NUL, so the buffer in FILE_ListDirectory adds one.
enum { FILE_READ_BLOCK = 4096, FILE_LIST_PATH_MAX = 260 };

// Filled by DCACHE_InstallLoader. The function either returns 0 with *path set to a string the
// caller then owns, or writes the load's result itself and returns nonzero. While the slot is
// null, FILE_Start answers a cache load with "not found".
int (*gFileCacheSource)(WindowRecord *window, FileLoadRecord *record, char **path);

// Gives "" instead of null at every missing link, so callers can test the first character or pass
// the text on without a check of their own.
static const char *CurrentAddress(Request *request)
{
    if (request && request->address && request->address->currentAddress)
        return request->address->currentAddress;
    return "";
}

/* Ends the load with a result; the next state to answer. */
static int Finish(FileLoadRecord *record, int result)
{
    // Only the file is closed here. A caller that still holds a stream must free or abort it
    // before, since nothing runs after ASYNC_DONE to do so.
    if (record->file) {
        fclose(record->file);
        record->file = 0;
    }
    *record->result = result;
    return ASYNC_DONE;
}

static int NotFound(WindowRecord *window, FileLoadRecord *record)
{
    ERR_Report(window, IDS_NOT_FOUND, CurrentAddress(record->request), 0);
    return Finish(record, LOAD_NOT_FOUND);
}

/* A host part that names this machine: none, "localhost" or the local
 * host's name (which is "localhost" for this program). */
static int IsLocalHost(const char *address)
{
    char *host = URL_Parse(address, "", URLPART_HOST);
    int local = !host || !host[0] || STR_CompareNoCase(host, "localhost") == 0;
    free(host);
    return local;
}

// Turns a "file:" address into a path the caller frees, or null when it names no local file. For
// example, the path part "/C|/docs/" loses its first slash, becomes "C:\docs\" and ends as
// "C:\docs".
char *FILE_URLToPath(const char *address)
{
    if (!address || !IsLocalHost(address))
        return 0;
    char *path = URL_Parse(address, "", URLPART_PATH | URLPART_PUNCT);
    if (!path)
        return 0;
    // Unescaping comes first so that the tests below see the final characters: an escaped slash,
    // colon or bar counts just like a plain one.
    URL_Unescape(path);
    // A drive path stands behind a slash in the address: "/C|/a.txt" must become "C|/a.txt" before
    // the bar turns into a colon.
    if (strchr(path, ':') || strchr(path, '|'))
        STR_CopyDown(path, path + 1);
    for (char *p = path; *p; p++) {
        if (*p == '|')
            *p = ':';
        else if (*p == '/')
            *p = '\\';
    }
    /* "file:////server/share" would name a network share behind an empty
     * host: other hosts are never read as local files. */
    if (path[0] == '\\' && path[1] == '\\') {
        free(path);
        return 0;
    }
    size_t n = strlen(path);
    if (n > 0 && path[n - 1] == '\\') {
        // The ending separator goes only when there is another one. "\docs\" has two and becomes
        // "\docs", while "\" and "C:\" have one and keep it, because there it means the root.
        int separators = 0;
        for (char *p = path; *p; p++)
            separators += *p == '\\';
        if (separators >= 2)
            path[n - 1] = 0;
    }
    /* A drive alone ("C:") would name that drive's current directory. */
    if (path[0] && path[1] == ':' && !path[2]) {
        // Four bytes hold the drive letter, the colon, the backslash and the NUL. When realloc
        // fails the old block is still allocated, so it is freed here.
        char *root = (char *)realloc(path, 4);
        if (!root) {
            free(path);
            return 0;
        }
        path = root;
        strcpy(path + 2, "\\");
    }
    return path;
}

int FILE_RedirectToFTP(WindowRecord *window, FileLoadRecord *record, const char *address)
{
    (void)window;
    size_t n = strlen(address);
    char *ftp = (char *)malloc(n + 4);
    if (!ftp) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return Finish(record, LOAD_FAILED);
    }
    strcpy(ftp, "ftp:");
    strcat(ftp, n > 5 ? address + 5 : "");
    int kind = URLREC_SetAddress(record->request->address, ftp);
    free(ftp);
    return Finish(record, kind < 0 ? LOAD_FAILED : LOAD_MOVED);
}

// Returns 0 when the load can go on, with *path owned by the caller and the request's type and
// encoding set. Otherwise the result is already written and the value returned is the state to
// answer. DCACHE_OpenCached also calls it, with a mirror's address in place of the request's own.
int FILE_Resolve(WindowRecord *window, FileLoadRecord *record, const char *address, char **path)
{
    Request *request = record->request;
    *path = 0;
    if (!IsLocalHost(address))
        return FILE_RedirectToFTP(window, record, address);
    *path = FILE_URLToPath(address);
    if (!*path)
        return NotFound(window, record);

    // A type forced by the window wins over the file name, but only if the MIME table knows it,
    // because the encoding comes from that row.
    Atom forced = window ? window->forcedLocalType : 0;
    MimeType *row = forced ? MIME_FindByAtom(forced) : 0;
    if (row) {
        request->contentType = forced;
        request->encoding = row->encoding;
    } else {
        char *part = URL_Parse(address, "", URLPART_PATH | URLPART_PUNCT);
        Atom encoding = 0;
        request->contentType = MIME_TypeFromFileName(part ? part : "", &encoding);
        request->encoding = encoding;
        free(part);
    }
    return 0;
}

/* A directory address ending in "/" is loaded again without it, so that
 * the links of its listing resolve below it.  1 when it was redirected. */
static int RedirectDirectorySlash(Request *request, int *result)
{
    const char *address = CurrentAddress(request);
    char *part = URL_Parse(address, "", URLPART_PATH | URLPART_PUNCT);
    size_t n = part ? strlen(part) : 0;
    int redirect = n > 1 && part[n - 1] == '/';
    free(part);
    if (!redirect)
        return 0;
    char *shorter = STR_Dup(address);
    char *slash = shorter ? strrchr(shorter, '/') : 0;
    if (slash)
        *slash = 0;
    *result = shorter && URLREC_SetAddress(request->address, shorter) >= 0 ? LOAD_MOVED
                                                                            : LOAD_FAILED;
    free(shorter);
    return 1;
}

// A missing encoding counts as not text, so such a file reaches its stream unconverted.
static int IsTextEncoding(Atom encoding)
{
    return encoding && (encoding == ATOM_For("7bit") || encoding == ATOM_For("8bit"));
}

static long FileSize(FILE *file)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return 0;
    long size = ftell(file);
    // Without going back to the start, the first read would already find the end of the file. A
    // size that cannot be told is given as 0, and FILE_ReadStep then shows no progress.
    fseek(file, 0, SEEK_SET);
    return size > 0 ? size : 0;
}

// Serves both protocols: FILE_Load_Async starts it for local files, DCACHE_Load_Async for cached
// ones. It returns 3 when reading can begin, 2 when the stream's initial function must run first,
// and ASYNC_DONE when the load has already ended.
int FILE_Start(WindowRecord *window, void **params, int sourceKind)
{
    ProtocolParams *block = (ProtocolParams *)*params;
    Request *request = block->request;
    // Only a local file's address is checked here. A cached document is looked up under its
    // address as it stands, so an ending slash must not be cut off.
    if (sourceKind == FILE_SOURCE_FILE) {
        if (!CurrentAddress(request)[0]) {
            *block->result = LOAD_NO_MEMORY;
            return ASYNC_DONE;
        }
        if (RedirectDirectorySlash(request, block->result))
            return ASYNC_DONE;
    }

    FileLoadRecord *record = (FileLoadRecord *)calloc(1, sizeof(FileLoadRecord));
    if (!record) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_FAILED;
        return ASYNC_DONE;
    }
    // The result pointer is copied out before the block is freed, as it is the caller's place for
    // the answer. From here on *params holds the record, which is what the later states cast it
    // to.
    record->request = request;
    record->result = block->result;
    free(block);
    *params = record;
    request->contentLength = 0;

    char *path = 0;
    int next;
    if (sourceKind == FILE_SOURCE_FILE)
        next = FILE_Resolve(window, record, CurrentAddress(request), &path);
    else if (sourceKind == FILE_SOURCE_CACHE && gFileCacheSource)
        next = gFileCacheSource(window, record, &path);
    else
        next = NotFound(window, record);
    // The source has already written the result, and the file is not open yet, so only the path is
    // left to free.
    if (next != 0) {
        free(path);
        return ASYNC_DONE;
    }
    // A forced type counts for one load: it is cleared once the source has been resolved, so the
    // next file is typed by its own name again.
    if (window)
        window->forcedLocalType = 0;

    if (DIR_IsDirectory(path)) {
        int result = FILE_ListDirectory(window, request, path);
        free(path);
        return Finish(record, result);
    }

    // The path of an earlier load is released first. If the open fails, the request is left with
    // no local file rather than an outdated one.
    free(request->localFile);
    request->localFile = 0;
    record->file = fopen(path, "rb");
    if (!record->file) {
        free(path);
        return NotFound(window, record);
    }
    // From here the request owns the path, so the ends below must not free it.
    request->localFile = path;
    request->contentLength = FileSize(record->file);

    record->stream = FMT_MakeStream(window, request->contentType, request);
    if (!record->stream)
        return Finish(record, LOAD_NO_CONVERTER);
    // A text file goes through the net-to-text stream on its way to the display. A load to be
    // saved skips it and passes on the bytes as they are in the file.
    if (!(request->flags & REQ_FLAG_SAVE) && IsTextEncoding(request->encoding)) {
        Stream *text = FMT_NetToTextCreate(record->stream);
        if (!text) {
            // The wrapper was not made, so the bare stream still belongs to this load and has to
            // be aborted here.
            record->stream->cls->abort(record->stream, 0);
            record->stream = 0;
            return Finish(record, LOAD_NO_MEMORY);
        }
        record->stream = text;
    }
    NET_ShowTransferStatus(window, record->stream, request);

    if (!record->stream->cls->initialState)
        return 3;
    void *init = STREAM_NewInitBlock(record->stream, request, record->result);
    if (!init) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        record->stream->cls->abort(record->stream, 0);
        record->stream = 0;
        return Finish(record, LOAD_FAILED);
    }
    *record->result = LOAD_FAILED;
    // The stream's initial function runs before this load's state 2 and leaves its answer in the
    // same result slot, where FILE_StreamStarted picks it up.
    ASYNC_DoCall(record->stream->cls->initialState, init);
    return 2;
}

// The answer decides how to go on: below 0 the stream failed and is aborted, 0 means it wants no
// data and the load is done, above 0 reading starts. DCACHE_WriterInit_Async, for instance,
// answers 1 when its target needs no start.
int FILE_StreamStarted(WindowRecord *window, FileLoadRecord *record)
{
    (void)window;
    int answer = *record->result;
    Stream *stream = record->stream;
    // The record lets go of the stream before it is ended, so that a later FILE_Abort cannot end
    // it a second time. FILE_ReadStep keeps the same order.
    record->stream = 0;
    if (answer < 0) {
        stream->cls->abort(stream, 0);
        return Finish(record, answer);
    }
    if (answer == 0) {
        stream->cls->free(stream);
        return Finish(record, LOAD_DONE);
    }
    record->stream = stream;
    return 3;
}

// Handles one block per call and returns 3 to be called again, so a long file does not hold up the
// program. A file of 10000 bytes takes three calls, with 4096, 4096 and 1808 bytes; one of 8192
// also takes three, the last reading nothing.
int FILE_ReadStep(WindowRecord *window, FileLoadRecord *record)
{
    char buffer[FILE_READ_BLOCK];
    Stream *stream = record->stream;
    size_t n = fread(buffer, 1, sizeof buffer, record->file);
    if (n > 0) {
        record->bytesRead += (int)n;
        if (record->request->contentLength > 0)
            BUSY_SetPosition(window, (unsigned)record->bytesRead);
        // A stream that returns 0 takes no more data. It is aborted, not freed, even when the load
        // then counts as done.
        if (!stream->cls->write(stream, buffer, (int)n)) {
            record->stream = 0;
            stream->cls->abort(stream, 0);
            /* A page that takes no more (as large as a document may be)
             * stays shown as far as it came. */
            int shown = record->request->outputFormat == ATOM_For("www/present");
            return Finish(record, shown ? LOAD_DONE : LOAD_FAILED);
        }
    }
    // Checked after the write, so bytes read ahead of the error still reach the stream. An error
    // must be told from the end of the file, or a cut-off document would be finished as if it were
    // whole.
    if (ferror(record->file)) {
        record->stream = 0;
        stream->cls->abort(stream, 0);
        return Finish(record, LOAD_FAILED);
    }
    if (feof(record->file) || n == 0) {
        record->stream = 0;
        stream->cls->free(stream);
        return Finish(record, LOAD_DONE);
    }
    return 3;
}

int FILE_Abort(WindowRecord *window, FileLoadRecord *record)
{
    (void)window;
    // The stream is null if the load is cancelled before one was made or after it was ended; then
    // only the file is left to close.
    if (record->stream) {
        Stream *stream = record->stream;
        record->stream = 0;
        stream->cls->abort(stream, STREAM_CANCELLED);
    }
    return Finish(record, LOAD_FAILED);
}

int FILE_Load_Async(WindowRecord *window, int state, void **params)
{
    // States 2 and 3 are the values returned by FILE_Start, FILE_StreamStarted and FILE_ReadStep,
    // so the numbers must change together. DCACHE_Load_Async sends its later states here as well.
    switch (state) {
    case ASYNC_INIT:
        return FILE_Start(window, params, FILE_SOURCE_FILE);
    case ASYNC_ABORT:
        return FILE_Abort(window, (FileLoadRecord *)*params);
    case 2:
        return FILE_StreamStarted(window, (FileLoadRecord *)*params);
    case 3:
        return FILE_ReadStep(window, (FileLoadRecord *)*params);
    }
    return ASYNC_DONE;
}

/* --- Listing pages. */

/* Attribute arrays long enough for every element a listing writes. */
static int sNoAttributes[16];
static const char *sNoValues[16];

// The listing helpers take a plain pointer, but it must be a StructuredObject, as the cast relies
// on it.
static void Start(void *structured, int element)
{
    StructuredObject *object = (StructuredObject *)structured;
    object->cls->startElement(object, element, sNoAttributes, sNoValues);
}

static void End(void *structured, int element)
{
    StructuredObject *object = (StructuredObject *)structured;
    object->cls->endElement(object, element);
}

static void Text(void *structured, const char *text)
{
    StructuredObject *object = (StructuredObject *)structured;
    object->cls->putString(object, text);
}

static int IsSeparator(char c, int isLocalPath)
{
    return c == '/' || (isLocalPath && c == '\\');
}

/* The segment after the last separator before end, unescaped unless the
 * name is a local path; a new string, or null. */
static char *LastSegment(const char *start, const char *end, int isLocalPath)
{
    const char *from = end;
    while (from > start && !IsSeparator(from[-1], isLocalPath))
        from--;
    // When end comes right after a separator the segment is "", not null. FILE_ListHeader takes
    // that as the top level.
    char *segment = STR_DupN(from, (int)(end - from));
    if (segment && !isLocalPath)
        URL_Unescape(segment);
    return segment;
}

// Writes the title, the heading and the link to the parent. For the local path "C:\docs\new" the
// title is "new directory", the heading "new", and the link "Up to docs" leads to "new/..".
void FILE_ListHeader(void *structured, const char *name, int isLocalPath)
{
    char *owned = isLocalPath ? STR_Dup(name) : URL_Parse(name, "", URLPART_PATH | URLPART_PUNCT);
    if (!owned)
        return;
    const char *end = owned + strlen(owned);
    const char *last = end;
    while (last > owned && !IsSeparator(last[-1], isLocalPath))
        last--;
    if (last == owned) {
        free(owned);
        return;   /* no separator: no title, heading or up link */
    }
    char *segment = LastSegment(owned, end, isLocalPath);
    if (!segment) {
        free(owned);
        return;
    }
    Start(structured, HTML_TITLE);
    if (segment[0]) {
        Text(structured, segment);
        Text(structured, " directory");
    } else {
        Text(structured, "Top Level Directory");
    }
    End(structured, HTML_TITLE);
    Start(structured, HTML_H1);
    Text(structured, segment[0] ? segment : "Top Level");
    End(structured, HTML_H1);

    // A name that ends in a separator, such as "C:\", is a root and gets no link upward.
    if (end > owned && !IsSeparator(end[-1], isLocalPath)) {
        /* The parent: its own last segment, before the separator at last. */
        const char *parentEnd = last - 1;
        char *parent = LastSegment(owned, parentEnd, isLocalPath);
        /* The segment as it stands in an address leads to the parent. */
        char *step = isLocalPath ? URL_Escape(last, 2, 0) : STR_Dup(last);
        // The four extra bytes are for "/.." and the NUL. The link is relative and starts with the
        // directory's own name, because the page's address has no ending slash: from "/docs/new",
        // "new/.." leads to "/docs".
        char *href = step ? (char *)malloc(strlen(step) + 4) : 0;
        if (parent && href) {
            strcpy(href, step);
            strcat(href, "/..");
            HTML_EmitAnchorStart(structured, 0, href);
            Text(structured, "Up to ");
            // Directly below the root the parent's name is empty: "/pub" gives "Up to /".
            Text(structured, parent[0] ? parent : "/");
            End(structured, HTML_A);
        }
        free(href);
        free(step);
        free(parent);
    }
    free(segment);
    free(owned);
}

void FILE_ListEntry(void *structured, const char *base, const char *name, int isDirectory)
{
    char *escaped = URL_Escape(name, 2, 0);
    if (!escaped)
        return;
    // The two extra bytes are for the slash that may be put between and the NUL.
    size_t n = strlen(base) + strlen(escaped) + 2;
    char *href = (char *)malloc(n);
    if (href) {
        /* A root listing's base already ends in "/". */
        strcpy(href, base);
        if (!base[0] || base[strlen(base) - 1] != '/')
            strcat(href, "/");
        strcat(href, escaped);
        HTML_EmitAnchorStart(structured, 0, href);
        if (isDirectory) {
            Text(structured, "< ");
            Text(structured, name);
            Text(structured, " > ");
        } else {
            Text(structured, name);
        }
        End(structured, HTML_A);
    }
    free(href);
    free(escaped);
}

static int CompareNames(const void *a, const void *b)
{
    return STR_CaseCmp((const char *)a, (const char *)b);
}

/* The directory's names but ".", ".." and empty ones, sorted with case
 * ignored; null when it cannot be listed or memory runs out. */
static SortedTree *ReadDirectory(const char *path)
{
    DirListing *listing = DIR_Open(path);
    if (!listing)
        return 0;
    SortedTree *tree = TREE_Create(CompareNames);
    DirEntry entry;
    while (tree && DIR_Next(listing, &entry)) {
        if (!entry.name[0] || strcmp(entry.name, ".") == 0 || strcmp(entry.name, "..") == 0)
            continue;
        char *name = STR_Dup(entry.name);
        // A name that was not added still belongs to this function, so it is freed apart from the
        // tree. Setting the tree to null ends the loop and makes the result null, while the
        // listing is still closed below.
        if (!name || TREE_Add(tree, name) != 0) {
            free(name);
            TREE_FreeAll(tree);
            tree = 0;
        }
    }
    DIR_Close(listing);
    return tree;
}

int FILE_ListDirectory(WindowRecord *window, Request *request, const char *path)
{
    char directory[FILE_LIST_PATH_MAX + 1];
    STR_CopyN(directory, path, FILE_LIST_PATH_MAX);
    size_t n = strlen(directory);
    /* "C:\" keeps its separator: "C:" alone names the drive's current
     * directory. */
    if (n > 1 && (directory[n - 1] == '/' || directory[n - 1] == '\\') && directory[n - 2] != ':')
        directory[n - 1] = 0;

    // The names are read before the page is created, so a directory that cannot be listed fails
    // without leaving an empty page behind.
    SortedTree *tree = ReadDirectory(directory);
    if (!tree)
        return LOAD_FAILED;
    StructuredObject *html =
        gHtmlPages.create ? gHtmlPages.create(window, request, ATOM_For("www/present"), 0) : 0;
    if (!html) {
        TREE_FreeAll(tree);
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return LOAD_FAILED;
    }
    FILE_ListHeader(html, directory, 1);
    Start(html, HTML_HR);
    Start(html, HTML_DIR);
    // The links build on the request's address, not on the path, so they stay "file:" addresses
    // that can be loaded in turn.
    const char *base = CurrentAddress(request);
    for (TreeNode *node = TREE_Next(tree, 0); node; node = TREE_Next(tree, node)) {
        Start(html, HTML_LI);
        // Every name is listed as a plain file; a link to a directory is sorted out when it is
        // loaded, by the directory test in FILE_Start.
        FILE_ListEntry(html, base, (const char *)node->object, 0);
    }
    End(html, HTML_DIR);
    html->cls->free(html);
    // The names shown belong to the tree, so it is freed only after the loop has written them.
    TREE_FreeAll(tree);
    return LOAD_DONE;
}
