/* A security module's dialog before an HTTP request runs as a modal call
 * on the hidden window, and may send the request elsewhere (against the
 * run's nginx, tests/servers/nginx.sh). */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../net/module_fixture.h"
#include "../net/net_fixture.h"
#include "../net/server_fixture.h"
#include "../net/sock_fixture.h"
#include "core/async.h"
#include "core/modallock.h"
#include "core/prefs.h"
#include "core/window.h"
#include "net/httpmsg.h"
#include "net/protocol.h"
#include "net/request.h"
#include "net/socklib.h"
#include "net/spm.h"
#include "shell_fixture.h"

namespace {

/* The modal call runs on the program's hidden window; the socket library
 * is put back as the test found it, for the shell's other tests. */
struct HttpServer : testing::Test, ServerLoads {
    using ServerLoads::Run;
    int socketsWere = 0;
    void SetUp() override
    {
        socketsWere = SOCK_IsAvailable();
        TEST_StartShell();
        Open();
    }
    void TearDown() override
    {
        Close();
        TEST_StopShell();
        if (!socketsWere)
            SOCK_Unload();
    }
};

using HttpModules = ModuleLoads<HttpServer>;

TEST_F(HttpModules, ADialogBeforeTheRequestMaySendItElsewhere)
{
    gModule.preprocessFirst = SPM_ANS_NEED_DIALOG;
    Make(TEST_ServerUrl("/page.html?dialog"));
    std::string target = TEST_ServerUrl("/other.html?retargeted");
    gModule.retargetTo = target.c_str();
    ASSERT_TRUE(Run(ACC_Dispatch_Async));
    EXPECT_EQ(result, LOAD_DONE);
    EXPECT_EQ(gModule.dialogs, 1);
    EXPECT_STREQ(TEST_Recorded(), "Second page.\n");
    EXPECT_EQ(std::string(request->address->currentAddress), target);
    EXPECT_EQ(Requests("GET /other.html?retargeted HTTP/1.0"), 1);
}

}  // namespace
