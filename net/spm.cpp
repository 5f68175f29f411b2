/* The security modules' host side: the offers the HTTP client makes, the
 * scheme registry, the host services and the menu.  No module is loaded in
 * this copy, so the module list stays empty. */
#include "net/spm.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "net/http.h"
#include "net/httpmsg.h"

SpmModule *gSpmModules;
SpmScheme *gSpmSchemes;
SpmHostCallbackFn gSpmHostCallback = SPM_HostCallback;

int SPM_IsError(uint32_t answer)
{
    uint32_t bits = (answer >> 8) & 0xFF;
    return (bits & 0x40) && (bits & 0x01);
}

/* Start-up and exit */

int SPM_LoadAll(uint32_t argument)
{
    (void)argument;
    return 1;
}

/* One call into a module; without a record or dispatch function unload
 * answers "none" and every other code "not handled". */
static uint32_t Dispatch(uint32_t code, SpmCallContext *context, SpmInfo *module, void *arguments)
{
    if (!module || !module->dispatch)
        return code == SPM_UNLOAD ? SPM_ANS_NONE : SPM_ANS_NOT_HANDLED;
    return module->dispatch(code, gSpmHostCallback, context, module, arguments);
}

void SPM_UnloadAll(uint32_t argument)
{
    (void)argument;
    while (gSpmModules) {
        SpmModule *module = gSpmModules;
        gSpmModules = module->next;
        Dispatch(SPM_UNLOAD, 0, module->info, 0);
        if (module->library)
            FreeLibrary(module->library);
        free(module->info);
        free(module);
    }
}

void SPM_FreeSchemes(void)
{
    while (gSpmSchemes) {
        SpmScheme *scheme = gSpmSchemes;
        gSpmSchemes = scheme->next;
        free(scheme->headerName);
        free(scheme->valuePrefix);
        free(scheme);
    }
}

/* Offers */

uint32_t SPM_ListAbilitiesAll(SpmCallContext *context, HttpMessage *request)
{
    for (SpmModule *m = gSpmModules; m; m = m->next) {
        void *arguments[] = {request};
        uint32_t answer = Dispatch(SPM_LIST_ABILITIES, context, m->info, arguments);
        if (answer != SPM_ANS_NOT_HANDLED && SPM_IsError(answer))
            return answer;
    }
    return SPM_ANS_NONE;
}

uint32_t SPM_SendPreprocess(SpmCallContext *context, SpmInfo *module, HttpMessage *request,
                            HttpMessage **replacement, int firstOffer)
{
    void *arguments[] = {request, replacement, (void *)(intptr_t)firstOffer};
    return Dispatch(SPM_PREPROCESS, context, module, arguments);
}

uint32_t SPM_PreprocessAll(SpmCallContext *context, HttpMessage *request,
                           HttpMessage **replacement, SpmInfo **module)
{
    for (SpmModule *m = gSpmModules; m; m = m->next) {
        uint32_t answer = SPM_SendPreprocess(context, m->info, request, replacement, 1);
        switch (answer) {
        case SPM_ANS_NONE:
        case SPM_ANS_REPLACE:
        case SPM_ANS_RESEND:
        case SPM_ANS_NEED_DIALOG:
        case SPM_ANS_ENVELOPE:
            if (module)
                *module = m->info;
            return answer;
        }
    }
    return SPM_ANS_NONE;
}

uint32_t SPM_SendServerResponse(SpmCallContext *context, SpmInfo *module, HeaderField *header,
                                HttpMessage *request, HttpMessage *response,
                                HttpMessage **replacement, int firstOffer)
{
    void *arguments[] = {header, request, response, replacement, (void *)(intptr_t)firstOffer};
    return Dispatch(SPM_SERVER_RESPONSE, context, module, arguments);
}

uint32_t SPM_SendCheck200(SpmCallContext *context, SpmInfo *module, HeaderField *header,
                          HttpMessage *request, HttpMessage *response)
{
    void *arguments[] = {header, request, response};
    return Dispatch(SPM_CHECK_200, context, module, arguments);
}

/* Header schemes */

int SPM_AddScheme(SpmInfo *module, const char *headerName, const char *valuePrefix)
{
    SpmScheme *scheme = (SpmScheme *)calloc(1, sizeof(SpmScheme));
    if (!scheme)
        return 0;
    scheme->module = module;
    scheme->headerName = STR_Dup(headerName);
    scheme->valuePrefix = valuePrefix ? STR_Dup(valuePrefix) : 0;
    if (!scheme->headerName || (valuePrefix && !scheme->valuePrefix)) {
        free(scheme->headerName);
        free(scheme->valuePrefix);
        free(scheme);
        return 0;
    }
    SpmScheme **tail = &gSpmSchemes;
    while (*tail)
        tail = &(*tail)->next;
    *tail = scheme;
    return 1;
}

SpmInfo *SPM_MatchScheme(const HeaderField *header)
{
    if (!header || !header->name)
        return 0;
    for (SpmScheme *s = gSpmSchemes; s; s = s->next) {
        if (STR_CaseCmp(s->headerName, header->name) != 0)
            continue;
        if (!s->valuePrefix)
            return s->module;
        int length = (int)strlen(s->valuePrefix);
        if (header->value && STR_CaseCmpN(header->value, s->valuePrefix, length) == 0)
            return s->module;
    }
    return 0;
}

SpmInfo *SPM_FindSchemeModule(long status, const HttpMessage *response, HeaderField **header)
{
    for (HeaderField *field = response ? response->firstHeader : 0; field; field = field->next) {
        SpmInfo *module = SPM_MatchScheme(field);
        if (module) {
            if (header)
                *header = field;
            return module;
        }
    }
    if (status < 0)
        status = -status;
    if (status == 401)
        ERR_Report(0, IDS_AUTH_NO_METHOD, 0, 0);
    else if (status == 402)
        ERR_Report(0, IDS_PAYMENT_NO_METHOD, 0, 0);
    return 0;
}

/* Host services */

static uint32_t HostAlloc(void *argument, void *out, int zeroed)
{
    unsigned long *count = (unsigned long *)argument;
    void **block = (void **)out;
    if (!count || !*count || !block)
        return SPM_SERVICE_MISSING;
    *block = zeroed ? calloc(1, *count) : malloc(*count);
    return *block ? SPM_SERVICE_OK : SPM_SERVICE_NO_MEMORY;
}

static uint32_t HostRegisterScheme(void *argument)
{
    SpmSchemeRequest *request = (SpmSchemeRequest *)argument;
    if (!request || !request->module || !request->headerName)
        return SPM_SERVICE_MISSING;
    return SPM_AddScheme(request->module, request->headerName, request->valuePrefix)
               ? SPM_SERVICE_OK
               : SPM_SERVICE_NO_MEMORY;
}

static uint32_t HostGetEnvironment(SpmCallContext *context, void *argument, void *out)
{
    int *make = (int *)argument;
    SpmEnvironment **environment = (SpmEnvironment **)out;
    if (!context || !context->window || !make || !environment)
        return SPM_SERVICE_MISSING;
    if (!*make) {
        free(*environment);
        *environment = 0;
        return SPM_SERVICE_OK;
    }
    SpmEnvironment *made = (SpmEnvironment *)calloc(1, sizeof(SpmEnvironment));
    if (!made)
        return SPM_SERVICE_NO_MEMORY;
    made->instance = gApp.instance;
    made->frame = context->window->frameWindow;
    *environment = made;
    return SPM_SERVICE_OK;
}

static uint32_t HostParseHeader(void *argument, void *out)
{
    HeaderField *field = (HeaderField *)argument;
    HeaderField **parsed = (HeaderField **)out;
    if (!field || !parsed)
        return SPM_SERVICE_MISSING;
    *parsed = HDR_ParseValue(field);
    return *parsed ? SPM_SERVICE_OK : SPM_SERVICE_PARSE_FAILED;
}

uint32_t SPM_HostCallback(SpmCallContext *context, uint32_t service, void *argument, void *out)
{
    switch (service) {
    case SPM_HOST_INIT:
        if (!argument)
            return SPM_SERVICE_MISSING;
        *(uint32_t *)argument = 0;
        return SPM_SERVICE_OK;
    case SPM_HOST_ALLOC:
        return HostAlloc(argument, out, 0);
    case SPM_HOST_ALLOC_ZEROED:
        return HostAlloc(argument, out, 1);
    case SPM_HOST_FREE:
        free(argument);
        return SPM_SERVICE_OK;
    case SPM_HOST_SHOW_MESSAGE:
        if (argument)
            ERR_Report(0, IDS_TEXT_PAIR, (const char *)argument, 0);
        return SPM_SERVICE_OK;
    case SPM_HOST_NO_OP:
        return SPM_SERVICE_OK;
    case SPM_HOST_REGISTER_SCHEME:
        return HostRegisterScheme(argument);
    case SPM_HOST_GET_ENVIRONMENT:
        return HostGetEnvironment(context, argument, out);
    case SPM_HOST_PARSE_HEADER:
        return HostParseHeader(argument, out);
    case SPM_HOST_SET_HEADERS:
        return HTTP_RetargetRequest(context, (SpmRetarget *)argument);
    }
    return SPM_SERVICE_UNKNOWN;
}

/* Menu */

void SPM_AddSecurityMenu(HMENU menu)
{
    (void)menu;  /* no module, no "&Security" popup */
}

const char *SPM_GetMenuHelp(unsigned menuId)
{
    for (SpmModule *m = gSpmModules; m; m = m->next)
        if (m->menuId == menuId)
            return m->info->helpText;
    return 0;
}

uint32_t SPM_OnMenuCommand(SpmCallContext *context, unsigned menuId, char **text)
{
    for (SpmModule *m = gSpmModules; m; m = m->next) {
        if (m->menuId == menuId) {
            void *arguments[] = {text};
            return Dispatch(SPM_MENU_COMMAND, context, m->info, arguments);
        }
    }
    return SPM_ANS_NOT_HANDLED;
}
