/* Growth of element arrays, shared by the builder (appending) and the
 * layout (splitting runs).
 *
 * A long document's array grows in place: once it is large it lives in a
 * reserved range of addresses that is committed further as the capacity
 * grows, so that growing neither copies the records nor has the old and
 * the new array at once (and the memory is committed zeroed).  Only when
 * the range is used up do the records move to a larger one. */
#include "document/element.h"

#include <stdlib.h>
#include <string.h>

#include "core/memgrow.h"

/* Every reader of elements relies on the 88-byte record. */
static_assert(sizeof(DocElement) == 88, "DocElement must stay 88 bytes");

/* Arrays at least this large are grown in a reserved range. */
#define ELEM_RANGE_FROM (1u << 20)
/* A new range holds four times what is wanted, but leaves no more than this
 * unused: a 32-bit program has little address space to spare. */
#define ELEM_RANGE_SPARE (128u << 20)
#define ELEM_MAX_RANGES 64

struct ElemRange {
    DocElement *base;
    size_t reserved;
};

/* The arrays that live in ranges (one a document at most). */
static ElemRange gRanges[ELEM_MAX_RANGES];

static ElemRange *FindRange(const DocElement *elements)
{
    for (int i = 0; elements && i < ELEM_MAX_RANGES; i++)
        if (gRanges[i].base == elements)
            return &gRanges[i];
    return 0;
}

/* A range for at least wanted bytes with them committed (zeroed), or null. */
static DocElement *NewRange(size_t wanted)
{
    ElemRange *slot = 0;
    for (int i = 0; !slot && i < ELEM_MAX_RANGES; i++)
        if (!gRanges[i].base)
            slot = &gRanges[i];
    if (!slot)
        return 0;
    size_t spare = wanted * 3 < ELEM_RANGE_SPARE ? wanted * 3 : ELEM_RANGE_SPARE;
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
        slot->base = (DocElement *)base;
        slot->reserved = sizes[k];
        return slot->base;
    }
    return 0;
}

void ELEM_FreeArray(DocElement *elements)
{
    ElemRange *range = FindRange(elements);
    if (!range) {
        free(elements);
        return;
    }
    VirtualFree(range->base, 0, MEM_RELEASE);
    range->base = 0;
    range->reserved = 0;
}

static int ELEM_Resize(DocElement **elements, int32_t *capacity, int64_t wanted)
{
    if (wanted <= *capacity || wanted > 0x7FFFFFFF / (int64_t)sizeof(DocElement))
        return -1;
    size_t kept = (size_t)*capacity * sizeof(DocElement);
    size_t bytes = (size_t)wanted * sizeof(DocElement);
    ElemRange *range = FindRange(*elements);
    if (range && bytes <= range->reserved) {
        if (!VirtualAlloc(range->base, bytes, MEM_COMMIT, PAGE_READWRITE))
            return -1;
        *capacity = (int32_t)wanted;
        return 0;
    }
    if (range || bytes >= ELEM_RANGE_FROM) {
        DocElement *moved = NewRange(bytes);
        if (moved) {
            if (*elements)
                memcpy(moved, *elements, kept);
            ELEM_FreeArray(*elements);
            *elements = moved;
            *capacity = (int32_t)wanted;
            return 0;
        }
        if (range)
            return -1;
    }
    DocElement *grown = (DocElement *)MEM_Grow(*elements, kept, bytes);
    if (!grown)
        return -1;
    memset(grown + *capacity, 0, (size_t)(wanted - *capacity) * sizeof(DocElement));
    *elements = grown;
    *capacity = (int32_t)wanted;
    return 0;
}

int ELEM_GrowArray(DocElement **elements, int32_t *capacity)
{
    if (ELEM_Resize(elements, capacity, (int64_t)*capacity * 3 / 2) == 0)
        return 0;
    return ELEM_Resize(elements, capacity, (int64_t)*capacity + ELEM_FALLBACK_GROWTH);
}
