/* The security module built into the tests of HTTP loads. */
#include "module_fixture.h"

#include <string.h>

#include "core/modallock.h"
#include "net/httpmsg.h"

// Stands in for a loaded security module whose answers a test chooses. TEST_InstallModule resets
// gModule, links one static record into gSpmModules and registers the scheme; the host's calls
// then arrive in TestDispatch, which counts them in gModule and answers from the values stored
// there. A test must therefore set its answers after installing, since installing puts the
// defaults back.
TestModule gModule;
SpmInfo gModuleInfo;
static SpmModule gModuleRecord = {0, &gModuleInfo, 0, SPM_FIRST_MENU_ID};

/* A copy of a request message, as a module builds one with the host's
 * allocator, with an Authorization header added. */
static HttpMessage *CopyWithAuthorization(const HttpMessage *request, const char *authorization)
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

static uint32_t TestDispatch(uint32_t code, SpmHostCallbackFn host, SpmCallContext *context,
                             SpmInfo *, void *arguments)
{
    void **args = (void **)arguments;
    switch (code) {
    case SPM_LIST_ABILITIES:
        gModule.listed++;
        return SPM_ANS_NONE;
    case SPM_PREPROCESS:
        // A nonzero args[2] is the first offer. Zero is the call inside the dialog, which may
        // retarget the request through the host before it answers.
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
        // The replacement goes out through args[3] before the answer is returned; it is built from
        // the request in args[1], so that request is left unchanged.
        if (gModule.response == SPM_ANS_REPLACE)
            *(HttpMessage **)args[3] = CopyWithAuthorization((HttpMessage *)args[1],
                                                             gModule.authorization);
        return gModule.response;
    }
    return SPM_ANS_NOT_HANDLED;
}

void TEST_InstallModule(void)
{
    LOCK_Init(&gModalLock);
    gModule = TestModule();
    gModuleInfo = SpmInfo();
    strcpy(gModuleInfo.name, "TestModule");
    gModuleInfo.dispatch = TestDispatch;
    gSpmModules = &gModuleRecord;
    SPM_AddScheme(&gModuleInfo, "WWW-Authenticate", "test");
}

void TEST_RemoveModule(void)
{
    // The record is static, so dropping the list head is enough and nothing of it is freed.
    gSpmModules = 0;
    SPM_FreeSchemes();
}
