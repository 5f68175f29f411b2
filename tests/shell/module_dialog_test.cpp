/* A security module's dialog before an HTTP request runs as a modal call
 * on the hidden window, and may send the request elsewhere (against the
 * run's nginx, tests/servers/nginx.sh). */
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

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

/* A security module built into the test: it claims "WWW-Authenticate:
 * Test ..." and answers as the test sets it. */
struct TestModule {
    uint32_t preprocessFirst = SPM_ANS_NONE;  /* answer to the first offer */
    uint32_t preprocessDialog = SPM_ANS_NONE; /* answer inside the modal call */
    const char *retargetTo = 0;               /* inside the modal call */
    uint32_t response = SPM_ANS_NONE;         /* answer to a 401 */
    const char *authorization = 0;            /* header of a replacement */
    int listed = 0, preprocessed = 0, dialogs = 0, responses = 0;
};
TestModule gModule;
SpmInfo gModuleInfo;
SpmModule gModuleRecord = {0, &gModuleInfo, 0, SPM_FIRST_MENU_ID};

/* A copy of a request message, as a module builds one with the host's
 * allocator, with an Authorization header added. */
HttpMessage *CopyWithAuthorization(const HttpMessage *request, const char *authorization)
{
    HttpMessage *copy = HDR_NewMessage();
    HDR_SetRequestLine(copy, request->method, request->uri, request->version);
    HDR_SetHost(copy, request->host);
    copy->proxyKind = request->proxyKind;
    for (HeaderField *f = request->firstHeader; f; f = f->next)
        HDR_AddField(copy, f->name, f->value);
    HDR_AddField(copy, "Authorization", authorization);
    return copy;
}

uint32_t TestDispatch(uint32_t code, SpmHostCallbackFn host, SpmCallContext *context, SpmInfo *,
                      void *arguments)
{
    void **args = (void **)arguments;
    switch (code) {
    case SPM_LIST_ABILITIES:
        gModule.listed++;
        return SPM_ANS_NONE;
    case SPM_PREPROCESS:
        if ((intptr_t)args[2]) {
            gModule.preprocessed++;
            return gModule.preprocessFirst;
        }
        gModule.dialogs++;
        if (gModule.retargetTo) {
            SpmRetarget retarget = {gModule.retargetTo, (HttpMessage *)args[0]};
            host(context, SPM_HOST_SET_HEADERS, &retarget, 0);
        }
        return gModule.preprocessDialog;
    case SPM_SERVER_RESPONSE:
        gModule.responses++;
        if (gModule.response == SPM_ANS_REPLACE)
            *(HttpMessage **)args[3] = CopyWithAuthorization((HttpMessage *)args[1],
                                                             gModule.authorization);
        return gModule.response;
    }
    return SPM_ANS_NOT_HANDLED;
}

struct HttpModules : HttpServer {
    void SetUp() override
    {
        HttpServer::SetUp();
        LOCK_Init(&gModalLock);
        gModule = TestModule();
        gModuleInfo = SpmInfo();
        strcpy(gModuleInfo.name, "TestModule");
        gModuleInfo.dispatch = TestDispatch;
        gSpmModules = &gModuleRecord;
        SPM_AddScheme(&gModuleInfo, "WWW-Authenticate", "test");
    }
    void TearDown() override
    {
        gSpmModules = 0;
        SPM_FreeSchemes();
        HttpServer::TearDown();
    }
    int Requests(const char *requestLine)
    {
        std::string entry = TEST_ServerLogEntry(requestLine);
        return atoi(entry.c_str() + entry.find(' ') + 1);
    }
};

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
