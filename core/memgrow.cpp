#include "core/memgrow.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

/* Blocks at least this large are grown in a reserved range. */
#define MEM_RANGE_FROM (1u << 20)
/* A new range holds four times what is wanted (or the least its block
 * asks for), but leaves no more than this unused: a 32-bit program has
 * little address space to spare. */
#define MEM_RANGE_SPARE (128u << 20)
#define MEM_MAX_RANGES 64
/* A full range first tries to go on in the addresses just after it (a
 * reservation of its own, so a range is made of pieces): a block that
 * moves has its old and its new pages at once, which for a block of tens
 * of megabytes is more than the rest of its document. */
#define MEM_MAX_PIECES 8
/* Reservations begin at multiples of this. */
#define MEM_GRANULE (64u << 10)

struct MemPiece {
    char *base;
    size_t size;
};

struct MemRange {
    void *base;
    size_t reserved;           /* all pieces, which lie one after another */
    size_t committed;
    int pieces;
    MemPiece piece[MEM_MAX_PIECES];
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

static size_t RoundUp(size_t n)
{
    return (n + MEM_GRANULE - 1) / MEM_GRANULE * MEM_GRANULE;
}

/* Commits the range's first wanted bytes (within its pieces); 0 or -1. */
static int Commit(MemRange *range, size_t wanted)
{
    size_t start = 0;
    for (int i = 0; i < range->pieces && range->committed < wanted; i++) {
        size_t end = start + range->piece[i].size;
        if (range->committed < end) {
            size_t to = wanted < end ? wanted : end;
            char *from = range->piece[i].base + (range->committed - start);
            if (!VirtualAlloc(from, to - range->committed, MEM_COMMIT, PAGE_READWRITE))
                return -1;
            range->committed = to;
        }
        start = end;
    }
    return range->committed >= wanted ? 0 : -1;
}

/* Reserves the addresses right after the range so that it holds at least
 * wanted bytes; 0, or -1 when they are taken. */
static int Extend(MemRange *range, size_t wanted)
{
    if (range->pieces >= MEM_MAX_PIECES)
        return -1;
    size_t extra = RoundUp(wanted - range->reserved);
    size_t more = range->reserved < MEM_RANGE_SPARE ? range->reserved : MEM_RANGE_SPARE;
    size_t sizes[2] = {RoundUp(extra + more), extra};
    char *next = (char *)range->base + range->reserved;
    for (int k = 0; k < 2; k++) {
        if (sizes[k] < extra || (size_t)-1 - (size_t)next < sizes[k])
            continue;
        void *got = VirtualAlloc(next, sizes[k], MEM_RESERVE, PAGE_READWRITE);
        if (got == next) {
            range->piece[range->pieces].base = next;
            range->piece[range->pieces].size = sizes[k];
            range->pieces++;
            range->reserved += sizes[k];
            return 0;
        }
        if (got)
            VirtualFree(got, 0, MEM_RELEASE);
    }
    return -1;
}

/* A range for at least wanted bytes with them committed (zeroed), or null. */
static void *NewRange(size_t wanted, size_t least)
{
    MemRange *slot = 0;
    for (int i = 0; !slot && i < MEM_MAX_RANGES; i++)
        if (!gRanges[i].base)
            slot = &gRanges[i];
    if (!slot)
        return 0;
    size_t spare = wanted * 3 < MEM_RANGE_SPARE ? wanted * 3 : MEM_RANGE_SPARE;
    if (wanted < least && spare < least - wanted)
        spare = least - wanted;
    size_t sizes[2] = {RoundUp(wanted + spare), RoundUp(wanted)};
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
        memset(slot, 0, sizeof *slot);
        slot->base = base;
        slot->reserved = sizes[k];
        slot->committed = wanted;
        slot->pieces = 1;
        slot->piece[0].base = (char *)base;
        slot->piece[0].size = sizes[k];
        return base;
    }
    return 0;
}

size_t MEM_RoomInPlace(void *block, size_t wanted)
{
    MemRange *range = FindRange(block);
    if (!range || wanted <= range->reserved || Extend(range, wanted) == 0)
        return wanted;
    return range->reserved;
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
    for (int i = 0; i < range->pieces; i++)
        VirtualFree(range->piece[i].base, 0, MEM_RELEASE);
    memset(range, 0, sizeof *range);
}

void *MEM_Grow(void *block, size_t kept, size_t wanted)
{
    return MEM_GrowReserving(block, kept, wanted, 0);
}

void *MEM_GrowReserving(void *block, size_t kept, size_t wanted, size_t least)
{
    if (kept > wanted)
        kept = wanted;
    MemRange *range = FindRange(block);
    if (range && (wanted <= range->reserved || Extend(range, wanted) == 0))
        return Commit(range, wanted) == 0 ? block : 0;
    if (range || wanted >= MEM_RANGE_FROM) {
        void *moved = NewRange(wanted, least);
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
