/* The protocol registry and the protocol choice of the access manager.
 *
 * One list of protocol records, one per URL scheme, newest first.  For each
 * Request the choice is: the source view, the disk cache, the HTTP client
 * for every proxied address, else the record of the address's scheme.  The
 * three state functions below are how the rest of the program loads a
 * Request; each receives a ProtocolParams block. */
#ifndef NET_PROTOCOL_H
#define NET_PROTOCOL_H

#include "core/atom.h"

struct ListNode;
typedef ListNode List;
struct Request;
struct URLRecord;
struct WindowRecord;
struct CacheEntry;

/* One URL scheme and how it is loaded: exactly one of the two functions is
 * set.  The DDE server may change a record in place. */
struct ProtocolRecord {
    const char *scheme;  /* compared exactly (case counts) */
    /* Does all its work at once and returns a load result. */
    int (*load)(Request *request, WindowRecord *window);
    /* Runs on the calling thread with a ProtocolParams block, which it may
     * replace by a record of its own; writes its load result into the cell
     * before its frame ends. */
    int (*fn)(WindowRecord *window, int state, void **params);
};

/* The parameter block of every protocol state function. */
struct ProtocolParams {
    Request *request;
    int *result;
};

/* Redirects ACC_LoadRequest_Async follows for one Request before it gives
 * up; the page load of a window uses the same bound. */
#define ACC_MAX_REDIRECTS 20

extern List *gProtocolList;              /* ProtocolRecord pointers, newest first */
extern ProtocolRecord gViewSourceProtocol; /* "_viewsource_": never in the list */
extern ProtocolRecord gDiskCacheProtocol;  /* "dcache": never in the list */

/* What the choice asks of the disk cache.  Both are empty while the program
 * has no disk cache; the cache fills them and gDiskCacheProtocol's state
 * function when it is built in (the choice asks only when all are there). */
struct DiskCacheLookups {
    /* The entry of the address or null (DCACHE_Lookup). */
    CacheEntry *(*lookup)(const char *address, Atom *type, unsigned long *size, char **file);
    /* A new "file:" address when a mirror prefix maps the address, else null
     * (DCACHE_LookupMirror). */
    char *(*lookupMirror)(const char *address, Atom *type, unsigned long *size, char **path);
};
extern DiskCacheLookups gDiskCacheLookups;

/* Adds the built-in records (making the list when needed); 1. */
int ACC_RegisterBuiltinProtocols(void);
/* Adds a record in front of the list, after the built-ins when the list is
 * new, so that it is searched before them; 1. */
int ACC_RegisterProtocol(ProtocolRecord *record);
/* Removes the newest node holding the record; 1. */
int ACC_UnregisterProtocol(ProtocolRecord *record);
/* Frees the list's nodes at exit; the records are not freed. */
void ACC_FreeProtocols(void);

/* The record that serves the Request, or null. */
ProtocolRecord *ACC_FindProtocol(Request *request, URLRecord *address);

/* One load, no redirects: an unsupported scheme is reported (and counts as
 * LOAD_DONE); a synchronous loader is called; a state function takes this
 * frame's place. */
int ACC_Dispatch_Async(WindowRecord *window, int state, void **params);
/* The page-load variant: nothing (LOAD_NOTHING) for an empty address. */
int ACC_LoadNoRedirect_Async(WindowRecord *window, int state, void **params);
/* Loads a Request, following redirects; the caller's int ends as 1 when the
 * load ended with LOAD_DONE and 0 otherwise. */
int ACC_LoadRequest_Async(WindowRecord *window, int state, void **params);

/* The loader of "_viewsource_": the Request's source text as "text/plain". */
int ACC_LoadViewSource(Request *request, WindowRecord *window);

#endif
