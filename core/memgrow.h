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
 * Only when the range is used up does the block move to a larger one.  A
 * block from MEM_Grow is freed with MEM_Free. */
void *MEM_Grow(void *block, size_t kept, size_t wanted);

/* Frees a block that MEM_Grow may have made (or any malloc'ed block). */
void MEM_Free(void *block);

/* 1 when the block lives in a reserved range: the bytes MEM_Grow adds to
 * it are zero already. */
int MEM_IsRanged(const void *block);

#endif
