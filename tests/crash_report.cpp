// Linked into every test program: a crash ends the program at once, with
// the exception and the test it happened in printed, instead of leaving the
// run waiting on a debugger question or ending without a word.
#include <windows.h>
#include <stdio.h>
#include <gtest/gtest.h>

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS *info)
{
    const EXCEPTION_RECORD *record = info->ExceptionRecord;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    fflush(stdout);
    fprintf(stderr, "\n[  CRASH   ] exception 0x%08lx at %p", (unsigned long)record->ExceptionCode,
            record->ExceptionAddress);
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2)
        fprintf(stderr, " (%s of address %p)", record->ExceptionInformation[0] ? "write" : "read",
                (void *)record->ExceptionInformation[1]);
    if (test)
        fprintf(stderr, " in %s.%s", test->test_suite_name(), test->name());
    fprintf(stderr, "\n");
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

struct CrashReporter {
    CrashReporter() { SetUnhandledExceptionFilter(ReportCrash); }
} gCrashReporter;

} // namespace
