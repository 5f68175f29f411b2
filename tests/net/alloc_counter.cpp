/* The counting allocator: wrappers of the heap functions (the test program
 * links with -Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free). */
#include "alloc_counter.h"

#include <stddef.h>
#include <stdint.h>

// Follows heap blocks between ALLOC_Start and ALLOC_Stop and makes chosen allocations fail. The
// allocating wrappers ask ShouldFail first and then enter the new block in gLive through Track;
// freeing moves its address to gFreed, where a second free is recognised. ALLOC_Start clears all
// settings, so ALLOC_FailAfter must come after it. The state is static and has no lock, so the
// counted code should run in one thread.
extern "C" void *__real_malloc(size_t size);
extern "C" void *__real_calloc(size_t count, size_t size);
extern "C" void *__real_realloc(void *block, size_t size);
extern "C" void __real_free(void *block);

/* Open-addressed sets of block addresses; 0 is an empty slot, 1 a removed one. */
#define SET_SIZE 65536

struct PointerSet {
    uintptr_t slots[SET_SIZE];
    int count;
};

static PointerSet gLive, gFreed;
static int gCounting, gDoubleFrees, gCalls, gFailSkip, gFailLeft;

static unsigned Slot(uintptr_t p)
{
    return (unsigned)((p >> 3) * 2654435761u) % SET_SIZE;
}

static int SetFind(PointerSet *set, uintptr_t p)
{
    for (unsigned i = Slot(p), n = 0; n < SET_SIZE; i = (i + 1) % SET_SIZE, n++) {
        // Only a never used slot ends the search. A removed one is passed over, since an address
        // that once collided with it may lie further on.
        if (set->slots[i] == 0)
            return -1;
        if (set->slots[i] == p)
            return (int)i;
    }
    return -1;
}

static void SetAdd(PointerSet *set, uintptr_t p)
{
    // Stopping at half full, 32768 addresses, ensures that the loop below finds a free slot.
    // Addresses beyond that are not recorded.
    if (set->count >= SET_SIZE / 2 || SetFind(set, p) >= 0)
        return;
    unsigned i = Slot(p);
    while (set->slots[i] > 1)
        i = (i + 1) % SET_SIZE;
    set->slots[i] = p;
    set->count++;
}

static int SetRemove(PointerSet *set, uintptr_t p)
{
    int i = SetFind(set, p);
    if (i < 0)
        return 0;
    set->slots[i] = 1;
    set->count--;
    return 1;
}

static void SetClear(PointerSet *set)
{
    for (int i = 0; i < SET_SIZE; i++)
        set->slots[i] = 0;
    set->count = 0;
}

/* Counts the call and answers whether it is to fail. */
static int ShouldFail(void)
{
    if (!gCounting)
        return 0;
    gCalls++;
    // After ALLOC_FailAfter(2, 1) the first two calls pass, the third fails and the fourth passes.
    // A negative n is never counted down, so all calls after the skipped ones fail.
    if (gFailSkip > 0) {
        gFailSkip--;
        return 0;
    }
    if (gFailLeft == 0)
        return 0;
    if (gFailLeft > 0)
        gFailLeft--;
    return 1;
}

static void *Track(void *block)
{
    if (gCounting && block) {
        // The heap hands out freed addresses again, so a new block must leave the freed set.
        SetRemove(&gFreed, (uintptr_t)block);
        SetAdd(&gLive, (uintptr_t)block);
    }
    return block;
}

extern "C" void *__wrap_malloc(size_t size)
{
    if (ShouldFail())
        return 0;
    return Track(__real_malloc(size));
}

extern "C" void *__wrap_calloc(size_t count, size_t size)
{
    if (ShouldFail())
        return 0;
    return Track(__real_calloc(count, size));
}

extern "C" void *__wrap_realloc(void *block, size_t size)
{
    if (ShouldFail())
        return 0;
    void *grown = __real_realloc(block, size);
    // A failed realloc leaves the old block valid, so it stays live. If the block grew in place,
    // Track takes the address back out of gFreed.
    if (grown && block && gCounting && SetRemove(&gLive, (uintptr_t)block))
        SetAdd(&gFreed, (uintptr_t)block);
    return Track(grown);
}

extern "C" void __wrap_free(void *block)
{
    if (!block)
        return;
    if (gCounting) {
        if (SetRemove(&gLive, (uintptr_t)block)) {
            SetAdd(&gFreed, (uintptr_t)block);
        } else if (SetFind(&gFreed, (uintptr_t)block) >= 0) {
            // The repeated free is counted but kept from the real heap, so the test can go on and
            // report it.
            gDoubleFrees++;
            return;
        }
    }
    __real_free(block);
}

void ALLOC_Start(void)
{
    SetClear(&gLive);
    SetClear(&gFreed);
    gDoubleFrees = gCalls = gFailSkip = gFailLeft = 0;
    gCounting = 1;
}

void ALLOC_Stop(void)
{
    gCounting = 0;
    gFailSkip = gFailLeft = 0;
}

int ALLOC_Live(void)
{
    return gLive.count;
}

int ALLOC_DoubleFrees(void)
{
    return gDoubleFrees;
}

void ALLOC_FailAfter(int skip, int n)
{
    gFailSkip = skip;
    gFailLeft = n;
}

int ALLOC_Calls(void)
{
    return gCalls;
}
