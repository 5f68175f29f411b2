/* The disk cache: copies of documents received over HTTP, kept as files of
 * one directory (the main cache, setting Directory of [MainDiskCache]) and
 * described by its index file "MAIN.NDX", together with read-only caches
 * (prepared elsewhere, for example on a CD-ROM) listed in the INI section
 * "DiskCaches", and mirrors that map an address prefix onto a local
 * directory.
 *
 * One table, keyed by address (case counts), holds the entries of the main
 * and the read-only caches; the first one loaded for an address wins.  The
 * HTTP client writes new copies through the "CacheWriter" tee stream; the
 * protocol choice serves addresses through the record "dcache", which reads
 * the copy with the local-file loader's steps.  The least used copies are
 * evicted when the size limit (Size_Kilobytes) is reached; at exit the
 * index is written, or everything is deleted when Clear_On_Exit is set.
 *
 * The files of the main cache are always named by the cache itself
 * (GetTempFileNameA in Directory, prefix "gtr"): an index line that names
 * any other file for the main cache is dropped, so that nothing outside the
 * cache directory is ever served as a copy or deleted. */
#ifndef NET_DCACHE_H
#define NET_DCACHE_H

#include "core/atom.h"

struct HashList;
struct Stream;
struct StreamClass;
struct WindowRecord;
struct FileLoadRecord;

struct CacheEntry {
    unsigned long size;          /* bytes of the cached file */
    char *file;                  /* full path of the cached file; owned */
    Atom type;                   /* content type of the document */
    unsigned long lastModified;  /* Last-Modified, seconds since 1970 */
    unsigned long expires;       /* Expires, 0 when none */
    unsigned long lastAccess;    /* last use, seconds since 1970 */
    int main;                    /* 1 main cache, 0 a read-only cache */
    unsigned long reserved;      /* kept from the index unchanged */
    unsigned long hits;          /* number of uses */
    int usedSinceStartup;        /* written or found current in this run */
};

/* A mirror: addresses that begin with the prefix are served from files of
 * the directory. */
struct CacheMirror {
    char *prefix;
    char *directory;
    CacheMirror *next;
};

/* A path variable such as "$(CDROM1)" and its value. */
struct CacheVariable {
    char *name;
    char *value;
    CacheVariable *next;
};

struct DiskCache {
    HashList *table;              /* address -> CacheEntry (the data word) */
    unsigned long total;          /* bytes of the main-cache entries in the table */
    CacheMirror *mirrors;         /* newest first */
    CacheVariable *builtins;      /* CD-ROM drives and "$(EXEDIR)", newest first */
    CacheVariable *cacheVariables;/* of the read-only cache being loaded */
    int started;
};
extern DiskCache gDiskCache;

/* The name of the main index inside the cache directory. */
#define DCACHE_INDEX_NAME "MAIN.NDX"

/* Start-up: 0 only when the table cannot be made.  A second call does
 * nothing until DCACHE_Restart. */
int DCACHE_Init(void);
/* Exit: writes the index (or deletes every copy with Clear_On_Exit) and
 * frees everything; lookups then find nothing. */
void DCACHE_Shutdown(void);
/* Flushes the cache: every copy and the index are deleted and the cache
 * starts again with the settings as they are now. */
void DCACHE_Restart(void);
unsigned long DCACHE_GetTotalBytes(void);

/* The entry of the address or null; the outs may be null, *file is a copy
 * for the caller.  No use is counted. */
CacheEntry *DCACHE_Lookup(const char *address, Atom *type, unsigned long *size, char **file);
/* The "file:" address of the mirror path of the address (the first mirror,
 * newest first, whose prefix begins it), *path the path itself; type and
 * size 0.  Null when no mirror serves the address. */
char *DCACHE_LookupMirror(const char *address, Atom *type, unsigned long *size, char **path);
/* The "file:" address of the cached copy (its use counted), else of the
 * mirror path, else a copy of the address with all outs 0.  Null only when
 * memory runs out. */
char *DCACHE_MapURL(const char *address, Atom *type, unsigned long *size, char **file);
/* Counts one use and sets the last access to now. */
void DCACHE_Touch(CacheEntry *entry);
/* Removes the entry of the address (a main copy with its file; a read-only
 * one stays); 0 when there is none. */
int DCACHE_RemoveURL(const char *address);
/* Evicts main copies until bytes more fit in the size limit; 0 when no main
 * copy is left and they still do not. */
int DCACHE_MakeRoom(unsigned long bytes);

/* The state function of the protocol record "dcache": the copy, a
 * read-only cache's file or a mirror's file is read like a local file and
 * the Request marked REQ_FLAG_FROM_CACHE. */
int DCACHE_Load_Async(WindowRecord *window, int state, void **params);
/* The local-file loader's source step in cache mode: the path of the
 * address's copy (or mirror file) into *path, its length and type into the
 * Request, and 0; or the load ended (not found: reported, LOAD_NOT_FOUND)
 * and ASYNC_DONE. */
int DCACHE_OpenCached(WindowRecord *window, FileLoadRecord *record, const char *address,
                      char **path);

/* Caching a response.  NewEntry makes an entry (not yet in the table) with
 * a new empty file in the cache directory, or null when the address may not
 * be cached or no room can be made; WriterCreate puts the tee in front of
 * the target, or answers null (the entry is then freed).  The tee commits
 * the copy when it is freed and drops it when it is aborted. */
CacheEntry *DCACHE_NewEntry(const char *address, Atom type, long expectedSize);
Stream *DCACHE_WriterCreate(Stream *target, CacheEntry *entry, const char *address);
extern const StreamClass gCacheWriterClass;

/* Measures the entry's file and adds the entry to the table under the
 * address, replacing an older one; an empty or missing file frees it. */
void DCACHE_CommitEntry(CacheEntry *entry, const char *address);
void DCACHE_FreeEntry(CacheEntry *entry);

/* Helpers, for the cache's own files and its tests. */
/* "file:///" and the path with its drive colon as "|" and "\" as "/". */
char *DCACHE_PathToFileURL(const char *path);
/* The text with a leading path variable replaced by its value and "/" as
 * "\", or an unchanged copy; null when memory runs out. */
char *DCACHE_ExpandPath(const char *text);
/* 1 for the names the cache gives its files: "gtr" ... ".TMP". */
int DCACHE_IsTempName(const char *name);
/* Reads one index file into the table, as main or read-only entries. */
void DCACHE_LoadIndex(const char *indexPath, int main);
/* Writes the main entries to Directory's index; 0 when it cannot be made. */
int DCACHE_WriteIndex(void);
/* Adds "$(name)" = value to the read-only cache's variables (the built-in
 * list with builtin set); 0 when memory runs out. */
int DCACHE_AddVariable(const char *name, const char *value, int builtin);
void DCACHE_FreeVariables(CacheVariable **list);

#endif
