/* The disk cache's records.  A CacheEntry describes one cached document;
 * the table that holds the entries is keyed by address. */
#ifndef NET_DCACHE_H
#define NET_DCACHE_H

#include "net/atom.h"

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

#endif
