/* Security protocol modules loaded from the DLL built for the tests
 * (tests/net/dll/spmtest.cpp): its path, what it saw, and a window whose
 * threads load the settings' section of modules. */
#ifndef TESTS_NET_SPM_FIXTURE_H
#define TESTS_NET_SPM_FIXTURE_H

#include <gtest/gtest.h>
#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

struct WindowRecord;

/* What the test module saw (its own record, read through its export). */
struct ModuleState {
    int loads, unloads, listed, menus, checks, preprocessed, responses;
    uint32_t argument, version;
    char name[32];
    uint32_t initResult, badCodeResult, missingAllocResult;
};

/* The DLL's path as the program names it ("Z:\...\spmtest.dll"). */
std::string ModulePath();
/* Its record while it is loaded; null otherwise. */
ModuleState *State();

/* A browser window and the DLL held loaded; the settings file is put back
 * at the end.  CloseWindow closes the window as the test's layer can. */
struct ModuleLibraryFixture : testing::Test {
    WindowRecord *w = 0;
    char savedIni[260];
    std::string dir;
    HMODULE held = 0;  /* keeps the module's state readable after unloading */

    void SetUp() override;
    void TearDown() override;
    virtual void CloseWindow(WindowRecord *window);
    /* Runs the work as a step of a thread of the window, so that what it
     * reports without a window goes to that window's Errors window. */
    void RunWork(void (*work)(void));
    /* Loads the lines as the section [SecurityProtocols]. */
    void LoadSection(const std::vector<std::string> &lines);
    /* The names of the modules loaded, in order. */
    std::vector<std::string> Names();
    std::string Reports();
};

#endif
