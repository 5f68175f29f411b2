/* Growing a heap block that may be large. */
#ifndef CORE_MEMGROW_H
#define CORE_MEMGROW_H

#include <stddef.h>

/* As realloc to a larger size: a block of wanted bytes holding the first
 * kept bytes of block (which is freed), or null with block left as it was.
 * The runtime's realloc copies a large block a byte at a time; this takes
 * a new block and copies it whole, which made growing the arrays of a long
 * document several times cheaper.
 *
 * A block of a megabyte or more lives in a reserved range of addresses that
 * is committed further as it grows: growing it neither copies it nor has
 * the old and the new block at once, and the part committed anew is zero.
 * A full range goes on in the addresses after it where they are free; only
 * where they are not does the block move to a larger range.  A
 * block from MEM_Grow is freed with MEM_Free. */
void *MEM_Grow(void *block, size_t kept, size_t wanted);

/* As MEM_Grow, for a block that is likely to grow far: a range made for
 * it holds at least least bytes (when the addresses can be had), so that
 * it moves less often. */
void *MEM_GrowReserving(void *block, size_t kept, size_t wanted, size_t least);

/* How far the block can grow without moving: wanted, or less when it lives
 * in a range that cannot go on (the range's end). */
size_t MEM_RoomInPlace(void *block, size_t wanted);

/* Frees a block that MEM_Grow may have made (or any malloc'ed block). */
void MEM_Free(void *block);

/* 1 when the block lives in a reserved range: the bytes MEM_Grow adds to
 * it are zero already. */
int MEM_IsRanged(const void *block);

#endif
