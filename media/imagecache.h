/* The inline image cache: every picture shown inside a document (IMG,
 * INPUT TYPE=IMAGE, the BODY background) is held once, by absolute address,
 * in one program-wide cache of ImageInfo records.  The builder asks for a
 * record while it parses, so that the record exists before any byte of the
 * picture has arrived and carries the WIDTH and HEIGHT hints for layout; the
 * decoders hand their pixels over with IMG_SetImage.
 *
 * Ownership: the cache owns its records; a record owns its palette, display
 * header and bits.  While a load runs (IMG_LOADING) a decoder may still be
 * writing into the bits, so such a record is neither reset nor evicted. */
#ifndef MEDIA_IMAGECACHE_H
#define MEDIA_IMAGECACHE_H

#include <windows.h>
#include <stdint.h>

#include "core/hashlist.h"
#include "core/list.h"

struct Document;
struct Request;

#define IMG_ADDRESS_MAX 1024

/* Largest pixel buffer any decoder makes (stride x height); bigger pictures
 * are refused as broken rather than risking a size that wraps. */
#define IMG_MAX_PIXEL_BYTES (64u * 1024u * 1024u)

/* Flag bits. */
enum {
    IMG_BROKEN = 0x001,        /* fetching or decoding failed */
    IMG_NOT_LOADED = 0x004,    /* not fetched yet (new, reset or interrupted) */
    IMG_SHARED_PALETTE = 0x008,/* the display header holds shared-palette indices */
    IMG_ONE_BIT = 0x010,       /* one bit per pixel (XBM) */
    IMG_DISPLAY_FORMAT = 0x020,/* pixels already in the screen's format (JPEG) */
    IMG_LOADING = 0x100,       /* a load thread owns the record */
    IMG_PARTIAL = 0x200        /* interrupted after rows had been shown */
};

struct ImageInfo {
    int32_t useCount;          /* documents and elements holding it; 0 may be evicted */
    int32_t width;             /* 0 until decoded (or the WIDTH hint) */
    int32_t height;
    uint32_t flags;            /* IMG_ bits */
    int32_t readyRow;          /* progressive display: rows above are decoded */
    int32_t drawnRow;          /* the ready row at the last progressive drawing */
    int32_t readyPass;         /* interlace pass or JPEG scan of the ready rows */
    int32_t drawnPass;         /* the ready pass at the last progressive drawing */
    int32_t firstPass;         /* 1 while the first pass is still being decoded */
    List *users;               /* ImageUser pairs, newest first */
    HPALETTE palette;          /* the picture's own palette (GIF), or none */
    BITMAPINFO *header;        /* display header for the screen, or none */
    uint8_t *bits;             /* bottom-up rows, each padded to 4 bytes */
    int32_t transparent;       /* colour index drawn as background, -1 none */
    /* Absolute, without fragment; the cache key.  Last: a record the cache
     * makes is only as long as its address, as a page of many pictures
     * would otherwise hold a kilobyte for each. */
    char address[IMG_ADDRESS_MAX];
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
/* The cached record of the address, or null; no use is added. */
ImageInfo *IMG_FindImage(const char *address);
/* Adds the record, first evicting the oldest record nobody uses (and no
 * load owns) when the cache is full; 0, or -1. */
int IMG_AddToCache(const char *address, ImageInfo *record);
/* One use less for a holder without a user pair (a document's background);
 * a record nobody uses may be evicted again. */
void IMG_ReleaseImage(ImageInfo *record);
/* 0, or -1 when the pair cannot be kept. */
int IMG_AddUser(ImageInfo *record, Document *document, int element);
/* Removes the pair and one use; 0, or -1 when the pair is not there. */
int IMG_RemoveUser(ImageInfo *record, Document *document, int element);

/* A decoder's hand-over to the record cached under the request's address
 * as requested.  With a width: the record takes the pixels, size, palette
 * and transparent index, its flags become the given ones (a running load
 * keeps IMG_LOADING) and its progress is cleared.  With width 0 the load
 * failed: height carries IMG_NOT_LOADED, anything else counts as
 * IMG_BROKEN, and the record is emptied.  The record's old picture is
 * released first.  Null, with nothing taken, when no record is cached
 * under the address. */
ImageInfo *IMG_SetImage(Request *request, uint8_t *bits, int width, int height, HPALETTE palette,
                        int transparent, uint32_t flags);

/* Frees the users list, the picture and the record. */
void IMG_FreeImage(ImageInfo *record);
/* Frees every record and clears the cache (at exit). */
void IMG_FreeAll(void);

#endif
