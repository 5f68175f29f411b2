/* The inline image cache: every picture shown inside a document (IMG,
 * INPUT TYPE=IMAGE, the BODY background) is held once, by absolute address,
 * in one program-wide cache of ImageInfo records.  The builder asks for a
 * record while it parses, so that the record exists before any byte of the
 * picture has arrived and carries the WIDTH and HEIGHT hints for layout. */
#ifndef MEDIA_IMAGECACHE_H
#define MEDIA_IMAGECACHE_H

#include <windows.h>
#include <stdint.h>

#include "core/hashlist.h"
#include "core/list.h"

struct Document;

#define IMG_ADDRESS_MAX 1024

/* Flag bits. */
enum {
    IMG_BROKEN = 0x001,        /* fetching or decoding failed */
    IMG_NOT_LOADED = 0x004,    /* not fetched yet (new, reset or interrupted) */
    IMG_SHARED_PALETTE = 0x008,
    IMG_ONE_BIT = 0x010,
    IMG_DISPLAY_FORMAT = 0x020,
    IMG_LOADING = 0x100,       /* a load thread owns the record */
    IMG_PARTIAL = 0x200        /* interrupted after rows had been shown */
};

struct ImageInfo {
    int32_t useCount;          /* documents and elements holding it; 0 may be evicted */
    int32_t width;             /* 0 until decoded (or the WIDTH hint) */
    int32_t height;
    uint32_t flags;            /* IMG_ bits */
    char address[IMG_ADDRESS_MAX]; /* absolute, without fragment; the cache key */
    int32_t readyRow;          /* progressive display: rows above are decoded */
    int32_t drawnRow;
    int32_t readyPass;
    int32_t drawnPass;
    int32_t firstPass;
    List *users;               /* ImageUser pairs, newest first */
    HPALETTE palette;
    BITMAPINFO *header;        /* display header, or none */
    uint8_t *bits;             /* bottom-up rows */
    int32_t transparent;       /* colour index drawn as background, -1 none */
};

/* One element of one document that shows the picture. */
struct ImageUser {
    Document *document;
    int element;
};

extern HashList gImageCache;

void IMG_InitCache(void);
/* The record of the address, made (not loaded, the hints as its size) when
 * new; a known record without a size takes both hints.  With an element
 * index of 0 or more the pair becomes a user.  One more use either way.
 * A null address gives a fresh record outside the cache.  Null when no
 * record can be made. */
ImageInfo *IMG_GetImage(const char *address, int widthHint, int heightHint, Document *document,
                        int element);
/* Adds the record, first evicting the oldest record nobody uses when the
 * cache is full; 0, or -1. */
int IMG_AddToCache(const char *address, ImageInfo *record);
/* 0, or -1 when the pair cannot be kept. */
int IMG_AddUser(ImageInfo *record, Document *document, int element);
/* Removes the pair and one use; 0, or -1 when the pair is not there. */
int IMG_RemoveUser(ImageInfo *record, Document *document, int element);
/* Frees the users list, the picture and the record. */
void IMG_FreeImage(ImageInfo *record);
/* Frees every record and clears the cache (at exit). */
void IMG_FreeAll(void);

#endif
