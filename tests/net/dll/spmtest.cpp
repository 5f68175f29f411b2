/* A security protocol module for the tests, built as a DLL.  Its load entry
 * points behave as their names say:
 *   SpmLoad            a working module: menu and help texts, a scheme for
 *                      "WWW-Authenticate: Test", and a dispatch function;
 *   SpmLoadFaultLater  loads as SpmLoad, but every call after it faults;
 *   SpmLoadOld         answers "version not supported";
 *   SpmLoadRefuse      registers a scheme, then answers an error;
 *   SpmLoadFault       faults at once.
 * SpmTestState gives the test what the module saw. */
#include <stdint.h>
#include <string.h>

#include "net/httpmsg.h"
#include "net/spm.h"

#define EXPORT extern "C" __declspec(dllexport)

struct SpmTestState {
    int loads, unloads, listed, menus, checks, preprocessed, responses;
    uint32_t argument, version;
    char name[32];
    uint32_t initResult, badCodeResult, missingAllocResult;
};
static SpmTestState gState;

EXPORT SpmTestState *SpmTestState_(void)
{
    return &gState;
}

static void Fault(void)
{
    *(volatile int *)0 = 1;
}

/* A copy of the text in a block of the host's. */
static char *HostText(SpmHostCallbackFn host, const char *text)
{
    if (!text)
        return 0;
    unsigned long size = (unsigned long)strlen(text) + 1;
    char *copy = 0;
    if (host(0, SPM_HOST_ALLOC, &size, &copy) != SPM_SERVICE_OK)
        return 0;
    memcpy(copy, text, size);
    return copy;
}

/* Appends a header to the message, built with the host's allocator as the
 * host frees it. */
static void AddHeader(SpmHostCallbackFn host, HttpMessage *message, const char *name,
                      const char *value)
{
    unsigned long size = sizeof(HeaderField);
    HeaderField *field = 0;
    if (host(0, SPM_HOST_ALLOC_ZEROED, &size, &field) != SPM_SERVICE_OK)
        return;
    field->name = HostText(host, name);
    field->value = HostText(host, value);
    if (message->lastHeader)
        message->lastHeader->next = field;
    else
        message->firstHeader = field;
    message->lastHeader = field;
}

/* A copy of the request with "Authorization: Test good" added, built
 * wholly with the host's allocator: the host sends it and frees it. */
static HttpMessage *WithAuthorization(SpmHostCallbackFn host, const HttpMessage *request)
{
    unsigned long size = sizeof(HttpMessage);
    HttpMessage *copy = 0;
    if (host(0, SPM_HOST_ALLOC_ZEROED, &size, &copy) != SPM_SERVICE_OK)
        return 0;
    copy->method = HostText(host, request->method);
    copy->uri = HostText(host, request->uri);
    copy->version = HostText(host, request->version);
    copy->host = HostText(host, request->host);
    copy->proxyKind = request->proxyKind;
    for (const HeaderField *f = request->firstHeader; f; f = f->next)
        AddHeader(host, copy, f->name, f->value);
    AddHeader(host, copy, "Authorization", "Test good");
    return copy;
}

static uint32_t Dispatch(uint32_t code, SpmHostCallbackFn host, SpmCallContext *, SpmInfo *info,
                         void *arguments)
{
    void **args = (void **)arguments;
    if (info->moduleWord == 1 && code != SPM_UNLOAD)
        Fault();
    switch (code) {
    case SPM_UNLOAD:
        gState.unloads++;
        return SPM_ANS_NONE;
    case SPM_LIST_ABILITIES:
        gState.listed++;
        AddHeader(host, (HttpMessage *)args[0], "X-Test-Module", "listed");
        return SPM_ANS_NONE;
    case SPM_MENU_COMMAND:
        gState.menus++;
        *(char **)args[0] = HostText(host, "http://127.0.0.1/from-module");
        return SPM_ANS_OPEN_URL;
    case SPM_PREPROCESS:
        gState.preprocessed++;
        return SPM_ANS_NOT_HANDLED;
    case SPM_SERVER_RESPONSE:
        gState.responses++;
        *(HttpMessage **)args[3] = WithAuthorization(host, (HttpMessage *)args[1]);
        return *(HttpMessage **)args[3] ? SPM_ANS_REPLACE : SPM_ANS_NOT_HANDLED;
    case SPM_CHECK_200:
        gState.checks++;
        return SPM_ANS_NONE;
    }
    return SPM_ANS_NOT_HANDLED;
}

static uint32_t Start(SpmHostCallbackFn host, uint32_t argument, SpmInfo *info)
{
    gState.loads++;
    gState.argument = argument;
    gState.version = info->interfaceVersion;
    memcpy(gState.name, info->name, sizeof gState.name);
    uint32_t word = 7;
    gState.initResult = host(0, SPM_HOST_INIT, &word, 0);
    if (word != 0)
        gState.initResult = 0;
    gState.badCodeResult = host(0, 0x1002, 0, 0);
    unsigned long none = 0;
    void *block = 0;
    gState.missingAllocResult = host(0, SPM_HOST_ALLOC, &none, &block);
    info->dispatch = Dispatch;
    strcpy(info->menuText, "Test Module");
    strcpy(info->helpText, "Helps the tests");
    SpmSchemeRequest scheme = {info, "WWW-Authenticate", "Test"};
    host(0, SPM_HOST_REGISTER_SCHEME, &scheme, 0);
    return SPM_ANS_NONE;
}

EXPORT uint32_t SpmLoad(SpmHostCallbackFn host, uint32_t argument, SpmInfo *info)
{
    return Start(host, argument, info);
}

EXPORT uint32_t SpmLoadFaultLater(SpmHostCallbackFn host, uint32_t argument, SpmInfo *info)
{
    uint32_t answer = Start(host, argument, info);
    info->moduleWord = 1;
    return answer;
}

EXPORT uint32_t SpmLoadOld(SpmHostCallbackFn, uint32_t, SpmInfo *)
{
    return SPM_ANS_VERSION;
}

EXPORT uint32_t SpmLoadRefuse(SpmHostCallbackFn host, uint32_t argument, SpmInfo *info)
{
    Start(host, argument, info);
    return SPM_ANS_NOT_HANDLED;
}

EXPORT uint32_t SpmLoadFault(SpmHostCallbackFn, uint32_t, SpmInfo *)
{
    Fault();
    return SPM_ANS_NONE;
}
