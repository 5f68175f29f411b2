/* A counting allocator for the network tests.  The test program is linked
 * with malloc, calloc, realloc and free wrapped; while counting, every block
 * handed out is remembered until it is freed, and a free of a block that was
 * already freed is counted (and not passed on).  Blocks the C library
 * allocates inside itself are not seen. */
#ifndef TESTS_NET_ALLOC_COUNTER_H
#define TESTS_NET_ALLOC_COUNTER_H

/* Forgets earlier counts and starts counting. */
void ALLOC_Start(void);
/* Stops counting and failing. */
void ALLOC_Stop(void);
/* Blocks allocated since ALLOC_Start and not freed. */
int ALLOC_Live(void);
/* Frees of blocks already freed since ALLOC_Start. */
int ALLOC_DoubleFrees(void);
/* While counting: after `skip` more allocations, the next n fail (n < 0:
 * all of them). */
void ALLOC_FailAfter(int skip, int n);
/* Allocations asked for since ALLOC_Start, failed ones included. */
int ALLOC_Calls(void);

#endif
