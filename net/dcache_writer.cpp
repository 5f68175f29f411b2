/* Caching a response: a new entry with its own file in the cache
 * directory, and the "CacheWriter" tee stream, which copies every byte to
 * that file before passing it on to the stream that shows or saves the
 * document.  A copy that cannot be written is dropped, never the
 * document; an aborted transfer leaves no copy. */
#include "net/dcache.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/async.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "net/dcache_internal.h"
#include "net/stream.h"

struct CacheWriter {
    const StreamClass *cls;
    CacheEntry *entry;    /* being filled; owned until committed */
    char *address;        /* owned copy */
    FILE *file;           /* null after a write error */
    Stream *target;
};

/* A new empty file of the cache directory (GetTempFileNameA makes it), or
 * null when Directory is empty or no name can be had. */
static char *TempFileName(void)
{
    if (!gPrefs.DiskCache_Directory[0])
        return 0;
    char name[MAX_PATH];
    if (!GetTempFileNameA(gPrefs.DiskCache_Directory, "gtr", 0, name))
        return 0;
    return STR_Dup(name);
}

CacheEntry *DCACHE_NewEntry(const char *address, Atom type, long expectedSize)
{
    /* An address or type that would break its index line is not cached. */
    const char *typeName = ATOM_Name(type);
    if (!gDiskCache.table || !address || !address[0] || strpbrk(address, "\t\r\n") ||
        !typeName || !typeName[0] || strpbrk(typeName, "\t\r\n"))
        return 0;
    CacheEntry *held = DCACHE_Lookup(address, 0, 0, 0);
    if (held && !held->main)
        return 0;
    unsigned long expected = expectedSize > 0 ? (unsigned long)expectedSize : 0;
    if (!DCACHE_MakeRoom(expected))
        return 0;
    char *file = TempFileName();
    CacheEntry *entry = file ? (CacheEntry *)calloc(1, sizeof(CacheEntry)) : 0;
    if (!entry) {
        if (file)
            DeleteFileA(file);
        free(file);
        return 0;
    }
    entry->size = expected;
    entry->type = type;
    entry->file = file;
    entry->main = 1;
    return entry;
}

/* Deletes the entry's file and frees it. */
static void DropEntry(CacheEntry *entry)
{
    if (entry && entry->file)
        DeleteFileA(entry->file);
    DCACHE_FreeEntry(entry);
}

void DCACHE_CommitEntry(CacheEntry *entry, const char *address)
{
    long length = DCACHE_FileLength(entry->file);
    if (length <= 0 || !gDiskCache.table) {
        DCACHE_FreeEntry(entry);  /* an empty file is left as a stray */
        return;
    }
    entry->size = (unsigned long)length;
    entry->usedSinceStartup = 1;
    int older = HLIST_Find(gDiskCache.table, address, 0, 0);
    if (older >= 0 && !DCACHE_RemoveAt(older)) {
        DropEntry(entry);  /* a read-only copy holds the address */
        return;
    }
    if (HLIST_Insert(gDiskCache.table, address, 0, (uintptr_t)entry) < 0) {
        DropEntry(entry);
        return;
    }
    gDiskCache.total += entry->size;
}

/* The tee */

/* Stops copying: the partial file is deleted, later data goes only to the
 * target. */
static void StopCopy(CacheWriter *w)
{
    if (!w->file)
        return;
    fclose(w->file);
    w->file = 0;
    DeleteFileA(w->entry->file);
}

static int DCACHE_WriterPutChar(Stream *stream, char c)
{
    CacheWriter *w = (CacheWriter *)stream;
    if (w->file && fputc((unsigned char)c, w->file) == EOF)
        StopCopy(w);
    return w->target->cls->putChar(w->target, c);
}

static int DCACHE_WriterPutString(Stream *stream, const char *text)
{
    CacheWriter *w = (CacheWriter *)stream;
    size_t n = text ? strlen(text) : 0;
    if (w->file && fwrite(text, 1, n, w->file) != n)
        StopCopy(w);
    return w->target->cls->putString(w->target, text);
}

static int DCACHE_WriterWrite(Stream *stream, char *data, int length)
{
    CacheWriter *w = (CacheWriter *)stream;
    /* the file first: the target may change the bytes in place */
    if (w->file && length > 0 && fwrite(data, 1, (size_t)length, w->file) != (size_t)length)
        StopCopy(w);
    return w->target->cls->write(w->target, data, length);
}

static void DCACHE_WriterFree(Stream *stream)
{
    CacheWriter *w = (CacheWriter *)stream;
    if (w->file) {
        int closed = fclose(w->file) == 0;
        w->file = 0;
        if (closed)
            DCACHE_CommitEntry(w->entry, w->address);
        else
            DropEntry(w->entry);
    } else {
        DCACHE_FreeEntry(w->entry);
    }
    Stream *target = w->target;
    free(w->address);
    free(w);
    target->cls->free(target);
}

static void DCACHE_WriterAbort(Stream *stream, int code)
{
    CacheWriter *w = (CacheWriter *)stream;
    StopCopy(w);
    DCACHE_FreeEntry(w->entry);
    Stream *target = w->target;
    free(w->address);
    free(w);
    target->cls->abort(target, code);
}

/* Runs the target's initial state function in this frame's place, with
 * the target's own block; without one the tee is ready at once. */
static int DCACHE_WriterInit_Async(WindowRecord *window, int state, void **params)
{
    (void)window;
    if (state != ASYNC_INIT)
        return ASYNC_DONE;
    StreamInitParams *block = (StreamInitParams *)*params;
    CacheWriter *w = (CacheWriter *)block->stream;
    AsyncStateFn init = w->target->cls->initialState;
    if (!init) {
        *block->result = 1;
        return ASYNC_DONE;
    }
    void *targetBlock = STREAM_NewInitBlock(w->target, block->request, block->result);
    if (!targetBlock) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = -1;
        return ASYNC_DONE;
    }
    *block->result = -1;
    ASYNC_DoCall(init, targetBlock);
    return ASYNC_DONE;
}

const StreamClass gCacheWriterClass = {
    "CacheWriter",         "", "", DCACHE_WriterInit_Async, DCACHE_WriterFree, DCACHE_WriterAbort,
    DCACHE_WriterPutChar, DCACHE_WriterPutString, DCACHE_WriterWrite,
};

Stream *DCACHE_WriterCreate(Stream *target, CacheEntry *entry, const char *address)
{
    CacheWriter *w = (CacheWriter *)calloc(1, sizeof(CacheWriter));
    char *copy = address ? STR_Dup(address) : 0;
    FILE *file = target && entry && copy && w ? fopen(entry->file, "wb") : 0;
    if (!file) {
        free(w);
        free(copy);
        DropEntry(entry);
        return 0;
    }
    w->cls = &gCacheWriterClass;
    w->entry = entry;
    w->address = copy;
    w->file = file;
    w->target = target;
    return (Stream *)w;
}
