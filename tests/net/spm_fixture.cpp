/* Security protocol modules loaded from the DLL built for the tests. */
#include "spm_fixture.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/window.h"
#include "load_fixture.h"
#include "net/spm.h"
#include "net/winrecord.h"
#include "net_fixture.h"

// The path is built afresh on each call: with TEST_BINARY_DIR set to "/build" it is
// "Z:\build\tests\spmtest.dll", and with the variable unset it starts from the current directory.
// The slashes are turned because the program names the file in the Windows way.
std::string ModulePath()
{
    const char *dir = getenv("TEST_BINARY_DIR");
    std::string path = std::string("Z:") + (dir ? dir : ".") + "/tests/spmtest.dll";
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

ModuleState *State()
{
    // This lookup takes no reference, so asking for the record never keeps the DLL loaded; before
    // loading it gives null, and so does State.
    HMODULE library = GetModuleHandleA(ModulePath().c_str());
    typedef ModuleState *(*StateFn)(void);
    StateFn state = library ? (StateFn)GetProcAddress(library, "SpmTestState_") : 0;
    return state ? state() : 0;
}

static void (*gWork)(void);
static int Work_Async(WindowRecord *, int state, void **)
{
    // The work runs once, in the first state, and the thread is finished at once. gWork holds a
    // single function, so RunWork is for one piece of work at a time.
    if (state == ASYNC_INIT)
        gWork();
    return ASYNC_DONE;
}

void ModuleLibraryFixture::SetUp()
{
    // This reference is the fixture's own, so the counts outlive SPM_UnloadAll and can still be
    // read until TearDown frees it.
    held = LoadLibraryA(ModulePath().c_str());
    ASSERT_TRUE(held != 0);
    ASYNC_Init();
    TEST_WarmAtoms();
    strcpy(savedIni, gIniPath);
    dir = TEST_ScratchDir("lumeret_spm");
    w = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(w);
}

void ModuleLibraryFixture::TearDown()
{
    SPM_FreeSchemes();
    SPM_UnloadAll(0);
    // The window is null when an assertion in SetUp failed before it was made.
    if (w) {
        TEST_CloseErrors(w);
        CloseWindow(w);
    }
    TEST_RunUntilIdle();
    strcpy(gIniPath, savedIni);
    if (held)
        FreeLibrary(held);
}

void ModuleLibraryFixture::CloseWindow(WindowRecord *window)
{
    TEST_CloseWindow(window);
}

void ModuleLibraryFixture::RunWork(void (*work)(void))
{
    gWork = work;
    ASSERT_GT(TEST_RunThread(Work_Async, calloc(1, sizeof(int)), w, 10), 0);
}

void ModuleLibraryFixture::LoadSection(const std::vector<std::string> &lines)
{
    std::string ini = "[SecurityProtocols]\n";
    for (const std::string &line : lines)
        ini += line + "\n";
    TEST_WriteFile(dir + "lumeret.ini", ini);
    // The path has to be switched before the work runs, since SPM_LoadAll takes its section from
    // the file named here.
    strcpy(gIniPath, (dir + "lumeret.ini").c_str());
    RunWork([] { EXPECT_EQ(1, SPM_LoadAll(5)); });
}

std::vector<std::string> ModuleLibraryFixture::Names()
{
    std::vector<std::string> names;
    for (SpmModule *m = gSpmModules; m; m = m->next)
        names.push_back(m->info->name);
    return names;
}

std::string ModuleLibraryFixture::Reports()
{
    return TEST_ErrorsText(w);
}
