/* Growth of element arrays, shared by the builder (appending) and the
 * layout (splitting runs).  A long document's array grows in place
 * (core/memgrow.h). */
#include "document/element.h"

#include <stdlib.h>
#include <string.h>

#include "core/memgrow.h"

/* Every reader of elements relies on the 88-byte record. */
static_assert(sizeof(DocElement) == 88, "DocElement must stay 88 bytes");

/* The addresses kept for a long document's elements: about what a document
 * at the builder's limit comes to with the runs its layout splits, so that
 * the array does not move while the document arrives (a move holds the old
 * and the new array at once).  Only addresses are kept: pages are taken as
 * the array grows. */
#define ELEM_RANGE_LEAST (96u << 20)

void ELEM_FreeArray(DocElement *elements)
{
    MEM_Free(elements);
}

static int ELEM_Resize(DocElement **elements, int32_t *capacity, int64_t wanted)
{
    if (wanted <= *capacity || wanted > 0x7FFFFFFF / (int64_t)sizeof(DocElement))
        return -1;
    size_t kept = (size_t)*capacity * sizeof(DocElement);
    size_t bytes = (size_t)wanted * sizeof(DocElement);
    /* Up to the end of its range first, where growing by half would move
     * the array: a move holds the old and the new array at once. */
    size_t room = MEM_RoomInPlace(*elements, bytes);
    if (room < bytes && room / sizeof(DocElement) > (size_t)*capacity) {
        wanted = (int64_t)(room / sizeof(DocElement));
        bytes = (size_t)wanted * sizeof(DocElement);
    }
    DocElement *grown =
        (DocElement *)MEM_GrowReserving(*elements, kept, bytes, ELEM_RANGE_LEAST);
    if (!grown)
        return -1;
    if (!MEM_IsRanged(grown))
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
