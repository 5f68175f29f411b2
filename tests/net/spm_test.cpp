/* Security protocol modules loaded from a DLL built for the tests
 * (tests/net/dll/spmtest.cpp): the host's services and offers as a real
 * module sees them, the "&Security" menu, and a module answering a 401 of
 * the run's nginx. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/app.h"
#include "core/modallock.h"
#include "core/window.h"
#include "load_fixture.h"
#include "lumeret_ids.h"
#include "net/httpmsg.h"
#include "net/request.h"
#include "net/spm.h"
#include "net/winrecord.h"
#include "net_fixture.h"
#include "spm_fixture.h"
#include "server_fixture.h"

namespace {

using ModuleLibraries = ModuleLibraryFixture;

TEST_F(ModuleLibraries, OffersMenuAndServices)
{
    LoadSection({"Good=SpmLoad," + ModulePath()});
    ASSERT_EQ(1u, Names().size());
    ModuleState *state = State();
    ASSERT_TRUE(state != 0);
    SpmCallContext context = {w, 0};

    /* a header the module adds with the host's allocator is freed with
     * the message */
    ALLOC_Start();
    HttpMessage *message = HDR_NewMessage();
    HDR_SetRequestLine(message, "GET", "/", "HTTP/1.0");
    int listed = state->listed;
    EXPECT_EQ((uint32_t)SPM_ANS_NONE, SPM_ListAbilitiesAll(&context, message));
    EXPECT_EQ(listed + 1, state->listed);
    HeaderField *added = HDR_Find(message, "X-Test-Module");
    ASSERT_TRUE(added != 0);
    EXPECT_STREQ("listed", added->value);
    HttpMessage *replacement = 0;
    SpmInfo *answering = 0;
    int preprocessed = state->preprocessed;
    EXPECT_EQ((uint32_t)SPM_ANS_NONE,
              SPM_PreprocessAll(&context, message, &replacement, &answering));
    EXPECT_EQ(preprocessed + 1, state->preprocessed) << "asked, and passed over";
    HDR_FreeMessage(message);
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
    ALLOC_Stop();

    /* its scheme, matched without case, by the value's prefix */
    HeaderField header = {};
    header.name = (char *)"www-authenticate";
    header.value = (char *)"TEST realm=x";
    EXPECT_EQ(gSpmModules->info, SPM_MatchScheme(&header));
    header.value = (char *)"Basic realm=x";
    EXPECT_TRUE(SPM_MatchScheme(&header) == 0);
    int checks = state->checks;
    EXPECT_EQ((uint32_t)SPM_ANS_NONE, SPM_SendCheck200(&context, gSpmModules->info, &header, 0, 0));
    EXPECT_EQ(checks + 1, state->checks);

    /* the menu command answers an address in a block of the host's */
    unsigned id = gSpmModules->menuId;
    EXPECT_STREQ("Helps the tests", SPM_GetMenuHelp(id));
    EXPECT_TRUE(SPM_GetMenuHelp(id + 1) == 0);
    char *text = 0;
    EXPECT_EQ((uint32_t)SPM_ANS_OPEN_URL, SPM_OnMenuCommand(&context, id, &text));
    EXPECT_STREQ("http://127.0.0.1/from-module", text);
    free(text);
    EXPECT_EQ((uint32_t)SPM_ANS_NOT_HANDLED, SPM_OnMenuCommand(&context, id + 1, &text));

    /* the environment: made for a window, given back only by its maker */
    int make = 1;
    SpmEnvironment *environment = 0;
    EXPECT_EQ((uint32_t)SPM_SERVICE_OK,
              SPM_HostCallback(&context, SPM_HOST_GET_ENVIRONMENT, &make, &environment));
    ASSERT_TRUE(environment != 0);
    EXPECT_EQ(gApp.instance, environment->instance);
    SpmEnvironment foreign = {};
    SpmEnvironment *other = &foreign;
    make = 0;
    EXPECT_EQ((uint32_t)SPM_SERVICE_MISSING,
              SPM_HostCallback(&context, SPM_HOST_GET_ENVIRONMENT, &make, &other));
    EXPECT_EQ((uint32_t)SPM_SERVICE_OK,
              SPM_HostCallback(&context, SPM_HOST_GET_ENVIRONMENT, &make, &environment));
    EXPECT_TRUE(environment == 0);
    EXPECT_EQ((uint32_t)SPM_SERVICE_MISSING,
              SPM_HostCallback(0, SPM_HOST_GET_ENVIRONMENT, &make, &environment));
    EXPECT_EQ("", Reports());
}

/* The frame's menu gets "&Security" before Preferences in the Edit menu,
 * one item per module; with none, nothing. */
TEST_F(ModuleLibraries, SecurityMenu)
{
    auto makeMenu = [] {
        HMENU bar = CreateMenu(), edit = CreatePopupMenu();
        AppendMenuA(edit, MF_STRING, 17, "&Find...");
        AppendMenuA(edit, MF_STRING, CMD_PREFERENCES, "P&references...");
        AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
        return bar;
    };
    HMENU bar = makeMenu();
    SPM_AddSecurityMenu(bar, CMD_PREFERENCES);
    EXPECT_EQ(2, GetMenuItemCount(GetSubMenu(bar, 0)));
    DestroyMenu(bar);

    LoadSection({"One=SpmLoad," + ModulePath(), "Two=SpmLoad," + ModulePath()});
    bar = makeMenu();
    SPM_AddSecurityMenu(bar, CMD_PREFERENCES);
    HMENU edit = GetSubMenu(bar, 0);
    ASSERT_EQ(3, GetMenuItemCount(edit));
    char title[64] = "";
    GetMenuStringA(edit, 1, title, sizeof title, MF_BYPOSITION);
    EXPECT_STREQ("&Security", title);
    EXPECT_EQ((UINT)CMD_PREFERENCES, GetMenuItemID(edit, 2));
    HMENU security = GetSubMenu(edit, 1);
    ASSERT_EQ(2, GetMenuItemCount(security));
    char item[64] = "";
    GetMenuStringA(security, 0, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ("Test Module...", item);
    EXPECT_EQ((UINT)gSpmModules->menuId, GetMenuItemID(security, 0));
    EXPECT_EQ((UINT)gSpmModules->next->menuId, GetMenuItemID(security, 1));
    DestroyMenu(bar);
}

/* A module that faults is caught, reported and disabled; the browser runs
 * on, and again for the next one. */
/* A module answers the server's 401 with a request of its own, built with
 * the host's allocator. */
struct ModuleLibrariesOverHttp : ModuleLibraries, ServerLoads {
    using ServerLoads::Run;
    void SetUp() override
    {
        ModuleLibraries::SetUp();
        Open();
        LOCK_Init(&gModalLock);
    }
    void TearDown() override
    {
        Close();
        ModuleLibraries::TearDown();
    }
};

TEST_F(ModuleLibrariesOverHttp, AModuleAnswersAnAuthenticationRequest)
{
    SPM_LoadModule(("Auth=SpmLoad," + ModulePath()).c_str(), 0);
    ASSERT_EQ(1u, Names().size());
    ModuleState *state = State();
    int responses = state->responses;
    EXPECT_EQ(LOAD_DONE, Load(TEST_ServerUrl("/private?warm")));
    ALLOC_Start();
    EXPECT_EQ(LOAD_DONE, Load(TEST_ServerUrl("/private?module")));
    EXPECT_STREQ("welcome", TEST_Recorded());
    Drop();
    WIN_CloseCachedConnection(&window.connection);
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
    ALLOC_Stop();
    EXPECT_EQ(responses + 2, state->responses);
    EXPECT_EQ(0, window.jobError);
    EXPECT_EQ(200, TEST_ServerLogStatus("GET /private?module HTTP/1.0"));
}

}  // namespace
