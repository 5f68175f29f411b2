#include "core/memgrow.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

/* Blocks at least this large are grown in a reserved range. */
#define MEM_RANGE_FROM (1u << 20)
/* A new range holds four times what is wanted, but leaves no more than this
 * unused: a 32-bit program has little address space to spare. */
#define MEM_RANGE_SPARE (128u << 20)
#define MEM_MAX_RANGES 64

struct MemRange {
    void *base;
    size_t reserved;
    size_t committed;
};

/* The blocks that live in ranges. */
static MemRange gRanges[MEM_MAX_RANGES];

static MemRange *FindRange(const void *block)
{
    for (int i = 0; block && i < MEM_MAX_RANGES; i++)
        if (gRanges[i].base == block)
            return &gRanges[i];
    return 0;
}

/* A range for at least wanted bytes with them committed (zeroed), or null. */
static void *NewRange(size_t wanted)
{
    MemRange *slot = 0;
    for (int i = 0; !slot && i < MEM_MAX_RANGES; i++)
        if (!gRanges[i].base)
            slot = &gRanges[i];
    if (!slot)
        return 0;
    size_t spare = wanted * 3 < MEM_RANGE_SPARE ? wanted * 3 : MEM_RANGE_SPARE;
    size_t sizes[2] = {wanted + spare, wanted};
    for (int k = 0; k < 2; k++) {
        if (sizes[k] < wanted)
            continue;
        void *base = VirtualAlloc(0, sizes[k], MEM_RESERVE, PAGE_READWRITE);
        if (!base)
            continue;
        if (!VirtualAlloc(base, wanted, MEM_COMMIT, PAGE_READWRITE)) {
            VirtualFree(base, 0, MEM_RELEASE);
            return 0;
        }
        slot->base = base;
        slot->reserved = sizes[k];
        slot->committed = wanted;
        return base;
    }
    return 0;
}

int MEM_IsRanged(const void *block)
{
    return FindRange(block) != 0;
}

void MEM_Free(void *block)
{
    MemRange *range = FindRange(block);
    if (!range) {
        free(block);
        return;
    }
    VirtualFree(range->base, 0, MEM_RELEASE);
    range->base = 0;
    range->reserved = 0;
    range->committed = 0;
}

void *MEM_Grow(void *block, size_t kept, size_t wanted)
{
    if (kept > wanted)
        kept = wanted;
    MemRange *range = FindRange(block);
    if (range && wanted <= range->reserved) {
        if (wanted > range->committed) {
            if (!VirtualAlloc(range->base, wanted, MEM_COMMIT, PAGE_READWRITE))
                return 0;
            range->committed = wanted;
        }
        return block;
    }
    if (range || wanted >= MEM_RANGE_FROM) {
        void *moved = NewRange(wanted);
        if (moved) {
            if (block)
                memcpy(moved, block, kept);
            MEM_Free(block);
            return moved;
        }
    }
    void *grown = malloc(wanted ? wanted : 1);
    if (!grown)
        return 0;
    if (block) {
        memcpy(grown, block, kept);
        MEM_Free(block);
    }
    return grown;
}
