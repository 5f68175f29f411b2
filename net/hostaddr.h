/* Host lookup and the host-address cache.  A protocol client turns the host
 * part of an address ("name", "name:port", a dotted address) into a
 * HostAddress before it connects.  Dotted addresses are used as they are;
 * names are looked up through the socket library (asynchronously through
 * the hidden window with Use_Async_DNS on) and their answers kept in a
 * cache of ten names for the whole run.  The connect step tells the cache
 * which of a host's addresses answered, so the next connection tries that
 * one first. */
#ifndef NET_HOSTADDR_H
#define NET_HOSTADDR_H

#include <windows.h>
#include <stdint.h>

struct WindowRecord;

enum { HOST_MAX_ADDRESSES = 8, HOST_CACHE_ENTRIES = 10, HOST_CACHE_NAME = 132 };

/* Up to eight IPv4 addresses of one host; a plain record, copied whole. */
struct HostAddress {
    short count;                                /* 0 to 8 */
    short indexInUse;                           /* the address a connection tries first */
    uint32_t addresses[HOST_MAX_ADDRESSES];     /* network order */
};

struct HostCacheEntry {
    char name[HOST_CACHE_NAME];   /* as the caller wrote it; names longer are not cached */
    HostAddress host;
    uint32_t lastUse;             /* time(), seconds; 0 for an empty entry */
    uint32_t useOrder;            /* orders uses within the same second */
};

struct HostCache {
    HostCacheEntry entries[HOST_CACHE_ENTRIES];
    int initialised;              /* zeroed on the first lookup of a name */
};

extern HostCache gHostCache;

/* DNS_FindHostAddress_Async: resolves hostText.  Result 0 with *host filled
 * (and *port, network order, when the text carries ":port"), or -1. */
struct FindHostParams {
    HostAddress *host;
    unsigned short *port;
    const char *hostText;
    int *result;
    char name[256];     /* the step's own from here */
    int busy;           /* its busy entry is pushed */
};
int DNS_FindHostAddress_Async(WindowRecord *window, int state, void **params);

/* DNS_Lookup_Async: looks one name up.  Result 0 with *host filled (index
 * in use 0), or -1. */
struct LookupParams {
    const char *name;
    HostAddress *host;
    int *result;
    char *reply;        /* the step's own from here */
    HANDLE request;
};
int DNS_Lookup_Async(WindowRecord *window, int state, void **params);

/* Copies host over the cache entry that holds its first address, stamped
 * as used now; nothing when no entry holds it. */
void DNS_UpdateHostCache(const HostAddress *host);

/* 1 when address is one of host's addresses. */
int DNS_HostHasAddress(uint32_t address, const HostAddress *host);

/* The local host's name as the browser gives it: "localhost". */
const char *DNS_LocalHostName(void);

/* The wait table's word for a lookup completion nobody waits for: a
 * cancelled lookup's reply buffer is kept until then, since the library
 * may still write its answer into it. */
void DNS_LateReply(HANDLE request);

/* Pushes DNS_FindHostAddress_Async from inside a step, the result preset to
 * -1; 0, with "no memory" reported, when its block cannot be made. */
int DNS_PushFindHost(HostAddress *host, unsigned short *port, const char *hostText, int *result);

#endif
