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
#include "../net/spm_fixture.h"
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

/* The shell's windows are closed as the user closes them. */
struct ModuleLibraries : ModuleLibraryFixture {
    void CloseWindow(WindowRecord *window) override { Plan_close(window); }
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
