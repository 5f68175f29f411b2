#include "core/memgrow.h"

#include <stdlib.h>
#include <string.h>

void *MEM_Grow(void *block, size_t kept, size_t wanted)
{
    if (kept > wanted)
        kept = wanted;
    void *grown = malloc(wanted ? wanted : 1);
    if (!grown)
        return 0;
    if (block) {
        memcpy(grown, block, kept);
        free(block);
    }
    return grown;
}
