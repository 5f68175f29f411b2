/* Security protocol modules as the Errors window reports them: the lines
 * of the settings section that cannot be loaded, and a faulting module
 * caught and disabled (tests/net/dll/spmtest.cpp). */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../net/alloc_counter.h"
#include "../net/load_fixture.h"
#include "../net/net_fixture.h"
#include "core/app.h"
#include "core/modallock.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "net/httpmsg.h"
#include "net/request.h"
#include "net/spm.h"
#include "net/winrecord.h"
#include "shell/frame.h"

namespace {

/* What the test module saw (its own record, read through its export). */
struct ModuleState {
    int loads, unloads, listed, menus, checks, preprocessed, responses;
    uint32_t argument, version;
    char name[32];
    uint32_t initResult, badCodeResult, missingAllocResult;
};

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
    HMODULE library = GetModuleHandleA(ModulePath().c_str());
    typedef ModuleState *(*StateFn)(void);
    StateFn state = library ? (StateFn)GetProcAddress(library, "SpmTestState_") : 0;
    return state ? state() : 0;
}

/* Runs one piece of work as a step of a thread of the window, so that
 * what it reports without a window goes to that window's Errors window. */
void (*gWork)(void);
int Work_Async(WindowRecord *, int state, void **)
{
    if (state == ASYNC_INIT)
        gWork();
    return ASYNC_DONE;
}

struct ModuleLibraries : testing::Test {
    WindowRecord *w = 0;
    char savedIni[260];
    std::string dir;
    HMODULE held = 0;  /* keeps the module's state readable after unloading */

    void SetUp() override
    {
        held = LoadLibraryA(ModulePath().c_str());
        ASSERT_TRUE(held != 0);
        ASYNC_Init();
        TEST_WarmAtoms();
        strcpy(savedIni, gIniPath);
        dir = TEST_ScratchDir("lumeret_spm");
        w = WIN_New(WINDOW_BROWSER);
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        SPM_FreeSchemes();
        SPM_UnloadAll(0);
        if (w) {
            TEST_CloseErrors(w);
            Plan_close(w);
        }
        TEST_RunUntilIdle();
        strcpy(gIniPath, savedIni);
        if (held)
            FreeLibrary(held);
    }
    void RunWork(void (*work)(void))
    {
        gWork = work;
        ASSERT_GT(TEST_RunThread(Work_Async, calloc(1, sizeof(int)), w, 10), 0);
    }
    /* Loads the lines as the section [SecurityProtocols]. */
    void LoadSection(const std::vector<std::string> &lines)
    {
        std::string ini = "[SecurityProtocols]\n";
        for (const std::string &line : lines)
            ini += line + "\n";
        TEST_WriteFile(dir + "lumeret.ini", ini);
        strcpy(gIniPath, (dir + "lumeret.ini").c_str());
        RunWork([] { EXPECT_EQ(1, SPM_LoadAll(5)); });
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (SpmModule *m = gSpmModules; m; m = m->next)
            names.push_back(m->info->name);
        return names;
    }
    std::string Reports() { return TEST_ErrorsText(w); }
};

TEST_F(ModuleLibraries, LinesOfTheSection)
{
    std::string dll = ModulePath();
    struct Case {
        std::string line, report;
    } cases[] = {
        {"NoEquals", ""},
        {";Comment=SpmLoad," + dll, ""},
        {"Bare=SpmLoad", "Unable to load Security Protocol Module: Bare=SpmLoad"},
        {"Empty=SpmLoad,", "Unable to load Security Protocol Module: Empty=SpmLoad,"},
        {"Gone=SpmLoad,C:\\nowhere\\none.dll",
         "Could not find DLL for Security Protocol Module: Gone=SpmLoad,C:\\nowhere\\none.dll"},
        {"Relative=SpmLoad,spmtest.dll",
         "Could not find DLL for Security Protocol Module: Relative=SpmLoad,spmtest.dll"},
        {"NoEntry=NoSuchEntry," + dll,
         "Could not find Load Entry Point in Security Protocol Module: NoEntry=NoSuchEntry," + dll},
        {"Old=SpmLoadOld," + dll, "Version mismatch in Security Protocol Module: Old=SpmLoadOld," + dll},
        {"Refuse=SpmLoadRefuse," + dll,
         "Unable to load Security Protocol Module: Refuse=SpmLoadRefuse," + dll},
        {"Good=SpmLoad, " + dll, ""},
        {"AModuleNameOfMoreThanThirtyOneCharacters=SpmLoad," + dll, ""},
    };
    std::vector<std::string> lines;
    for (const Case &c : cases)
        lines.push_back(c.line);
    LoadSection(lines);

    std::string reports = Reports();
    size_t at = 0;
    for (const Case &c : cases) {
        if (c.report.empty())
            continue;
        size_t found = reports.find(c.report, at);
        EXPECT_NE(std::string::npos, found) << c.report << "\nin\n" << reports;
        at = found == std::string::npos ? at : found + c.report.size();
    }
    EXPECT_EQ(std::string::npos, reports.find("Comment")) << reports;
    EXPECT_EQ(std::string::npos, reports.find("Good")) << reports;

    /* newest first, with consecutive menu ids */
    EXPECT_EQ((std::vector<std::string>{"AModuleNameOfMoreThanThirtyOneC", "Good"}), Names());
    ASSERT_EQ(2u, Names().size());
    EXPECT_EQ(gSpmModules->next->menuId + 1, gSpmModules->menuId);
    EXPECT_EQ(SPM_FIRST_MENU_ID, gSpmModules->next->menuId);

    /* what the entry point was given, and what the host's services answered */
    ModuleState *state = State();
    ASSERT_TRUE(state != 0);
    EXPECT_EQ(5u, state->argument);
    EXPECT_EQ(2u, state->version);
    EXPECT_STREQ("AModuleNameOfMoreThanThirtyOneC", state->name);
    EXPECT_EQ((uint32_t)SPM_SERVICE_OK, state->initResult);
    EXPECT_EQ((uint32_t)SPM_SERVICE_UNKNOWN, state->badCodeResult);
    EXPECT_EQ((uint32_t)SPM_SERVICE_MISSING, state->missingAllocResult);

    /* the refused module's scheme went with it; each loaded one has its own */
    int schemes = 0;
    for (SpmScheme *s = gSpmSchemes; s; s = s->next) {
        schemes++;
        EXPECT_TRUE(s->module == gSpmModules->info || s->module == gSpmModules->next->info);
    }
    EXPECT_EQ(2, schemes);

    int unloads = state->unloads;
    SPM_FreeSchemes();
    SPM_UnloadAll(0);
    EXPECT_EQ(unloads + 2, state->unloads);
    EXPECT_TRUE(gSpmModules == 0);
    FreeLibrary(held);
    held = 0;
    EXPECT_TRUE(GetModuleHandleA(ModulePath().c_str()) == 0) << "the modules freed the library";
}

/* The frame's menu gets "&Security" before Preferences in the Edit menu,
 * one item per module; with none, nothing. */
/* A module that faults is caught, reported and disabled; the browser runs
 * on, and again for the next one. */
TEST_F(ModuleLibraries, AFaultingModuleIsCaughtAndDisabled)
{
    std::string dll = ModulePath();
    LoadSection({"Crash=SpmLoadFault," + dll, "Later=SpmLoadFaultLater," + dll,
                 "MenuLater=SpmLoadFaultLater," + dll});
    std::string reports = Reports();
    EXPECT_NE(std::string::npos,
              reports.find("An ACCESS VIOLATION occurred while loading a Security Protocol Module "
                           "'Crash'."))
        << reports;
    EXPECT_NE(std::string::npos,
              reports.find("Unable to load Security Protocol Module: Crash=SpmLoadFault," + dll));
    ASSERT_EQ((std::vector<std::string>{"MenuLater", "Later"}), Names());
    TEST_CloseErrors(w);

    static HttpMessage *message;
    message = HDR_NewMessage();
    RunWork([] {
        SpmCallContext context = {0, 0};
        /* the first module in list order faults and ends the offer */
        EXPECT_EQ((uint32_t)SPM_ANS_FAULT, SPM_ListAbilitiesAll(&context, message));
        /* the other, disabled no more than it: its menu command faults */
        char *text = 0;
        EXPECT_EQ((uint32_t)SPM_ANS_FAULT,
                  SPM_OnMenuCommand(&context, gSpmModules->next->menuId, &text));
        /* both disabled now: no more calls, no more faults */
        EXPECT_EQ((uint32_t)SPM_ANS_NONE, SPM_ListAbilitiesAll(&context, message));
        EXPECT_EQ((uint32_t)SPM_ANS_NOT_HANDLED,
                  SPM_OnMenuCommand(&context, gSpmModules->menuId, &text));
        HttpMessage *replacement = 0;
        EXPECT_EQ((uint32_t)SPM_ANS_NONE, SPM_PreprocessAll(&context, message, &replacement, 0));
    });
    HDR_FreeMessage(message);
    reports = Reports();
    EXPECT_NE(std::string::npos,
              reports.find("An ACCESS VIOLATION occurred in 'ListAbilities' in Security Protocol "
                           "Module 'MenuLater'."))
        << reports;
    EXPECT_NE(std::string::npos,
              reports.find("An ACCESS VIOLATION occurred in 'MenuCommand' in Security Protocol "
                           "Module 'Later'."))
        << reports;
    EXPECT_TRUE(gSpmModules->disabled && gSpmModules->next->disabled);

    HeaderField header = {};
    header.name = (char *)"WWW-Authenticate";
    header.value = (char *)"Test";
    EXPECT_TRUE(SPM_MatchScheme(&header) == 0) << "a disabled module claims nothing";
    HMENU bar = CreateMenu(), edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, CMD_PREFERENCES, "P&references...");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
    SPM_AddSecurityMenu(bar, CMD_PREFERENCES);
    EXPECT_EQ(1, GetMenuItemCount(edit));
    DestroyMenu(bar);

    ModuleState *state = State();
    ASSERT_TRUE(state != 0);
    int unloads = state->unloads;
    SPM_UnloadAll(0);
    EXPECT_EQ(unloads, state->unloads) << "a disabled module is not called at unload";
}

}  // namespace
