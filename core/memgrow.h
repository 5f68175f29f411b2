/* Growing a heap block that may be large. */
#ifndef CORE_MEMGROW_H
#define CORE_MEMGROW_H

#include <stddef.h>

/* As realloc to a larger size: a block of wanted bytes holding the first
 * kept bytes of block (which is freed), or null with block left as it was.
 * The runtime's realloc copies a large block a byte at a time; this takes
 * a new block and copies it whole, which made growing the arrays of a long
 * document several times cheaper. */
void *MEM_Grow(void *block, size_t kept, size_t wanted);

#endif
