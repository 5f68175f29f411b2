// The benchmarks' clock: seconds from the performance counter.
#ifndef BENCH_CLOCK_H
#define BENCH_CLOCK_H

#include <windows.h>

static inline double BENCH_Now(void)
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

#endif
