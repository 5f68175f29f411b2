/* The security modules' host side: loading the modules of the INI
 * section "SecurityProtocols", the guard around every call into a module,
 * the offers the HTTP client makes, the scheme registry, the host services
 * and the "&Security" menu. */
#include "net/spm.h"

#include <intrin.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/http.h"
#include "net/httpmsg.h"

// Both the order of offers and the menu follow this list: SPM_LoadModule puts each accepted module
// at the head, so the last INI line is asked first. The list owns each record and its SpmInfo
// until SPM_UnloadAll releases them.
SpmModule *gSpmModules;
// Entries point at a module's SpmInfo without owning it, so they have to go before, or together
// with, the record they name.
SpmScheme *gSpmSchemes;
// CallGuarded reads this at each call and hands it to the module, so a changed value takes effect
// from the next call on.
SpmHostCallbackFn gSpmHostCallback = SPM_HostCallback;

/* The command id of the next module loaded. */
static unsigned short sNextMenuId = SPM_FIRST_MENU_ID;

/* The environment blocks handed out and not yet released: a module can
 * only give back one of these. */
struct IssuedEnvironment {
    // Owned by this list: freed when a module gives it back, or at the latest in SPM_UnloadAll.
    SpmEnvironment *block;
    IssuedEnvironment *next;
};
static IssuedEnvironment *sIssued;

// Both bits must be set in the second byte: 0x4101 gives 0x41 and counts as an error, 0x4008 gives
// 0x40 and does not, and the service result 0x2101 gives 0x21 and does not. SPM_ANS_NOT_HANDLED is
// therefore an "error" too, and a caller that wants to go on after it must test for it first.
int SPM_IsError(uint32_t answer)
{
    uint32_t bits = (answer >> 8) & 0xFF;
    return (bits & 0x40) && (bits & 0x01);
}

/* The guard around calls into a module */

/* A handler frame of the system's chain on the stack of the guarded call,
 * with the place to return to. */
struct GuardFrame {
    // The first two fields have the layout the system expects of a handler registration on 32-bit
    // x86, so their order and place are fixed. The resume buffer may follow because GuardHandler
    // gets the frame's own address back and casts it.
    GuardFrame *next;
    void *handler;
    jmp_buf resume;
};

/* Takes access violations only; every other exception, and the unwinding
 * that the jump back sets off, passes on. */
static EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD *record, void *frame, CONTEXT *,
                                                  void *)
{
    if (!(record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) &&
        record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
        longjmp(((GuardFrame *)frame)->resume, 1);
    // The system then tries the next outer handler, as if this frame were not there.
    return ExceptionContinueSearch;
}

/* One call into a module: its load entry point or its dispatch function. */
struct ModuleCall {
    // Non-null selects the entry point, called with argument and info; null selects dispatch,
    // called with code, context, info and arguments. The record must start out zeroed, or a stray
    // entry would be called in place of dispatch.
    SpmEntryFn entry;
    uint32_t argument;
    SpmDispatchFn dispatch;
    uint32_t code;
    SpmCallContext *context;
    void *arguments;
    SpmInfo *info;
    // Written only when CallGuarded returns 1; after a fault it keeps its earlier value.
    uint32_t answer;
};

/* Makes the call with a handler frame at the head of the chain; 0 when the
 * module caused an access violation (the chain is then as it was). */
static int __attribute__((noinline)) CallGuarded(ModuleCall *call)
{
    GuardFrame frame;
    // The head of the thread's handler chain, kept so that both ways out can put it back. Being
    // volatile, it is read from the stack again after the jump and not from a register the module
    // may have changed.
    volatile DWORD outer = __readfsdword(0);
    // The resume point must be filled in before the frame is linked, since the handler may use it
    // from that moment on. The second return, with 1, comes from GuardHandler.
    if (setjmp(frame.resume)) {
        __writefsdword(0, outer);
        return 0;
    }
    frame.next = (GuardFrame *)outer;
    frame.handler = (void *)GuardHandler;
    __writefsdword(0, (DWORD)&frame);
    // Host services that the module calls back run inside this guard too. An access violation in
    // one of them, unless an inner handler takes it, also ends up here, skips the rest of the
    // service and counts as the module's fault.
    uint32_t answer =
        call->entry ? call->entry(gSpmHostCallback, call->argument, call->info)
                    : call->dispatch(call->code, gSpmHostCallback, call->context, call->info,
                                     call->arguments);
    // The frame must be unlinked before this function returns, or the chain would lead into dead
    // stack.
    __writefsdword(0, outer);
    call->answer = answer;
    return 1;
}

/* The module's name as the host set it (the module may have written over
 * its record). */
static void ModuleName(const SpmInfo *info, char *name)
{
    // Copies 31 bytes and sets the 32nd to zero, so name must have room for 32 and the result ends
    // even if the module overwrote the terminator.
    memcpy(name, info->name, sizeof info->name - 1);
    name[sizeof info->name - 1] = 0;
}

/* Reports a module's access violation during the call of the code (0 for
 * the entry point). */
static void ReportFault(const SpmInfo *info, uint32_t code)
{
    char name[sizeof info->name], format[256], text[512];
    ModuleName(info, name);
    const char *where = code == SPM_MENU_COMMAND     ? "MenuCommand"
                        : code == SPM_LIST_ABILITIES ? "ListAbilities"
                        : code == SPM_CHECK_200      ? "Check200"
                                                     : 0;
    // Only the three codes named above get the text with the call's name; all others, 0 among
    // them, get the text that takes the module's name alone.
    if (where) {
        RES_GetStringCopy(IDS_SPM_FAULT_IN, format, sizeof format);
        ERR_FormatText(text, sizeof text, format, where, name);
    } else {
        RES_GetStringCopy(IDS_SPM_FAULT_LOADING, format, sizeof format);
        ERR_FormatText(text, sizeof text, format, name, 0);
    }
    ERR_Report(0, IDS_TEXT_PAIR, text, 0);
}

// Null while a module's entry point runs, because SPM_LoadModule links the record only after the
// module is accepted. Only addresses are compared; info itself is not read.
static SpmModule *RecordOf(const SpmInfo *info)
{
    for (SpmModule *m = gSpmModules; m; m = m->next)
        if (m->info == info)
            return m;
    return 0;
}

// A module without a record counts as enabled.
static int IsDisabled(const SpmInfo *info)
{
    SpmModule *record = RecordOf(info);
    return record && record->disabled;
}

/* One call into a module; without a record or dispatch function, or for a
 * module that faulted before, unload answers "none" and every other code
 * "not handled".  A fault disables the module. */
static uint32_t Dispatch(uint32_t code, SpmCallContext *context, SpmInfo *module, void *arguments)
{
    if (!module || !module->dispatch || IsDisabled(module))
        return code == SPM_UNLOAD ? SPM_ANS_NONE : SPM_ANS_NOT_HANDLED;
    ModuleCall call = {};
    call.dispatch = module->dispatch;
    call.code = code;
    call.context = context;
    call.arguments = arguments;
    call.info = module;
    if (CallGuarded(&call))
        return call.answer;
    ReportFault(module, code);
    SpmModule *record = RecordOf(module);
    // Without a record there is no flag to set, and the answer alone tells of the fault.
    if (record)
        record->disabled = 1;
    // 0x4102 counts as an error, so SPM_ListAbilitiesAll stops on it, while SPM_PreprocessAll
    // moves on to the next module.
    return SPM_ANS_FAULT;
}

/* Loading */

/* Reports a refused module: the reason's text, then its INI line. */
static void Refuse(int reason, const char *line)
{
    char text[256];
    RES_GetStringCopy(reason, text, sizeof text);
    ERR_Report(0, IDS_TEXT_PAIR, text, line);
}

/* A path that names its drive or share: a module is never looked for
 * along the search path, where another library of its name could stand. */
static int IsFullPath(const char *path)
{
    // Setting bit 0x20 folds the drive letter to lower case ('C', 0x43, becomes 'c', 0x63).
    // "C:\m\x.dll" and "\\server\share\x.dll" pass; "C:x.dll" and "\m\x.dll" fail, since they
    // depend on the current directory or drive. Each character is read only after the one before
    // it has matched, so a short or empty path is not read past its end.
    return (((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
            (path[2] == '\\' || path[2] == '/')) ||
           (path[0] == '\\' && path[1] == '\\');
}

// Walks with the address of the link that leads to each entry, so removing the first needs no
// special case. After a removal link stays where it is, because it already leads to the next
// entry.
static void RemoveSchemesOf(const SpmInfo *module)
{
    for (SpmScheme **link = &gSpmSchemes; *link;) {
        SpmScheme *scheme = *link;
        if (scheme->module != module) {
            link = &scheme->next;
            continue;
        }
        *link = scheme->next;
        free(scheme->headerName);
        free(scheme->valuePrefix);
        free(scheme);
    }
}

/* Loads the library and runs its entry point: 0 when accepted, else the
 * reason's string.  *faulted tells that the entry point faulted. */
static int StartModule(SpmModule *module, const char *entryName, const char *path,
                       uint32_t argument, int *faulted)
{
    if (!IsFullPath(path))
        return IDS_SPM_NO_LIBRARY;
    // The error mode belongs to the whole process, so it is changed only around the load and put
    // back at once.
    UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    // With this flag and a full path, the libraries the module itself needs are looked for first
    // in the module's directory.
    module->library = LoadLibraryExA(path, 0, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(mode);
    if (!module->library)
        return IDS_SPM_NO_LIBRARY;
    // On this and later refusals the library stays in the record, and SPM_LoadModule decides
    // whether to free it.
    SpmEntryFn entry = (SpmEntryFn)GetProcAddress(module->library, entryName);
    if (!entry)
        return IDS_SPM_NO_ENTRY;
    module->info->interfaceVersion = SPM_INTERFACE_VERSION;
    ModuleCall call = {};
    call.entry = entry;
    call.argument = argument;
    call.info = module->info;
    // Stays in place if the entry point faults; 0x4102 counts as an error, so the module is then
    // refused as not loadable.
    uint32_t answer = SPM_ANS_FAULT;
    if (CallGuarded(&call)) {
        answer = call.answer;
    } else {
        ReportFault(module->info, 0);
        *faulted = 1;
    }
    // Must come before the general test: 0x4103 counts as an error as well and would lose its own
    // message.
    if (answer == SPM_ANS_VERSION)
        return IDS_SPM_VERSION;
    if (SPM_IsError(answer))
        return IDS_SPM_CANNOT_LOAD;
    return 0;
}

/* Copies the text between from and to without blanks at either end. */
static char *TrimmedCopy(const char *from, const char *to)
{
    // Text of blanks alone shrinks to from == to and gives an empty copy. The caller frees the
    // result.
    while (from < to && (*from == ' ' || *from == '\t'))
        from++;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t'))
        to--;
    return STR_DupN(from, (int)(to - from));
}

// "Foo=Init, C:\m\foo.dll" gives the name "Foo", the entry point "Init" and the path
// "C:\m\foo.dll". The first comma after the equals sign divides the two, so the path may contain
// further commas. A line without an equals sign is passed over silently; one without a comma is
// refused with a report.
void SPM_LoadModule(const char *line, uint32_t argument)
{
    const char *equals = strchr(line, '=');
    if (!equals)
        return;
    SpmModule *module = (SpmModule *)calloc(1, sizeof(SpmModule));
    SpmInfo *info = (SpmInfo *)calloc(1, sizeof(SpmInfo));
    const char *comma = strchr(equals + 1, ',');
    char *entryName = comma ? TrimmedCopy(equals + 1, comma) : 0;
    char *path = comma ? TrimmedCopy(comma + 1, comma + 1 + strlen(comma + 1)) : 0;
    int reason = IDS_SPM_CANNOT_LOAD, faulted = 0;
    if (module && info && entryName && path && path[0]) {
        int n = (int)(equals - line);
        // At most 31 bytes are copied; calloc has already zeroed the 32nd, so a key of 40
        // characters is cut to 31 and still ends.
        memcpy(info->name, line, n < (int)sizeof info->name - 1 ? n : sizeof info->name - 1);
        module->info = info;
        reason = StartModule(module, entryName, path, argument, &faulted);
    }
    free(entryName);
    free(path);
    if (reason == 0) {
        // Only accepted modules use up an id, so they are numbered without gaps: 32577, 32578 and
        // so on.
        module->menuId = sNextMenuId++;
        module->next = gSpmModules;
        gSpmModules = module;
        return;
    }
    /* A scheme the module registered must not outlive its record.  A
     * library whose code faulted stays mapped: its clean-up might fault
     * too. */
    RemoveSchemesOf(info);
    // Done before info is freed, because the library's clean-up code runs inside FreeLibrary and
    // may still use the shared record.
    if (module && module->library && !faulted)
        FreeLibrary(module->library);
    free(info);
    free(module);
    Refuse(reason, line);
}

int SPM_LoadAll(uint32_t argument)
{
    DWORD size = 2048;
    char *section = 0;
    for (;;) {
        section = (char *)malloc(size);
        if (!section)
            return 0;
        DWORD n = GetPrivateProfileSectionA("SecurityProtocols", section, size, gIniPath);
        // The call returns size - 2 when the section did not fit: 2046 for the first buffer of
        // 2048 means cut off, and the next try has 4096 bytes.
        if (n < size - 2)
            break;
        free(section);
        size += 2048;
    }
    // The section arrives as strings one after another, closed by an empty one; lines starting
    // with a semicolon are comments.
    for (char *line = section; *line; line += strlen(line) + 1)
        if (line[0] != ';')
            SPM_LoadModule(line, argument);
    free(section);
    return 1;
}

void SPM_UnloadAll(uint32_t argument)
{
    (void)argument;
    while (gSpmModules) {
        SpmModule *module = gSpmModules;
        // The record is still in the list here, so a module that faulted earlier is not called,
        // and a fault during this very call sets the disabled flag tested below.
        Dispatch(SPM_UNLOAD, 0, module->info, 0);
        gSpmModules = module->next;
        /* a module that faulted keeps its library mapped */
        if (module->library && !module->disabled)
            FreeLibrary(module->library);
        free(module->info);
        free(module);
    }
    // A later load starts numbering from the first id again.
    sNextMenuId = SPM_FIRST_MENU_ID;
    // Blocks never given back. This waits until every module has had its unload call, in which it
    // can still return its own.
    while (sIssued) {
        IssuedEnvironment *issued = sIssued;
        sIssued = issued->next;
        free(issued->block);
        free(issued);
    }
}

// Needs no module records, so it may run after SPM_UnloadAll, which leaves the schemes alone.
// Between the two no header may be matched, since the entries then name released records.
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
        // "Not handled" has to be let through explicitly, as SPM_IsError counts it as an error.
        if (answer != SPM_ANS_NOT_HANDLED && SPM_IsError(answer))
            return answer;
    }
    return SPM_ANS_NONE;
}

uint32_t SPM_SendPreprocess(SpmCallContext *context, SpmInfo *module, HttpMessage *request,
                            HttpMessage **replacement, int firstOffer)
{
    // Modules read these words by position, so their order is part of the interface; the flag
    // travels as a pointer-sized value and not as an address.
    void *arguments[] = {request, replacement, (void *)(intptr_t)firstOffer};
    return Dispatch(SPM_PREPROCESS, context, module, arguments);
}

uint32_t SPM_PreprocessAll(SpmCallContext *context, HttpMessage *request,
                           HttpMessage **replacement, SpmInfo **module)
{
    for (SpmModule *m = gSpmModules; m; m = m->next) {
        uint32_t answer = SPM_SendPreprocess(context, m->info, request, replacement, 1);
        // Any other answer, such as "not handled" or a fault, passes the request to the next
        // module. SPM_ANS_NONE from a module ends the round, but the same value is returned when
        // nobody took the request. *module is written only in the first case, so a caller that
        // needs the difference must clear it beforehand.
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
    // Five words in fixed order, with the first-offer flag again as a plain value in the last.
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
    // Either copy may have failed; calloc and free's acceptance of null let one path clean up
    // both. A null valuePrefix is no failure: it means that any value fits.
    if (!scheme->headerName || (valuePrefix && !scheme->valuePrefix)) {
        free(scheme->headerName);
        free(scheme->valuePrefix);
        free(scheme);
        return 0;
    }
    // Appended at the end because SPM_MatchScheme takes the first fit: for the same header, the
    // earlier registration wins.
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
        // Schemes of a disabled module are skipped, so a later registration for the same header
        // can still be found.
        if (STR_CaseCmp(s->headerName, header->name) != 0 || IsDisabled(s->module))
            continue;
        if (!s->valuePrefix)
            return s->module;
        // Only the prefix's length is compared: "Basic" fits the value "Basic realm=x" and would
        // also fit "Basicx". A header without a value fits only schemes without a prefix.
        int length = (int)strlen(s->valuePrefix);
        if (header->value && STR_CaseCmpN(header->value, s->valuePrefix, length) == 0)
            return s->module;
    }
    return 0;
}

SpmInfo *SPM_FindSchemeModule(long status, const HttpMessage *response, HeaderField **header)
{
    // The order of the response's headers decides first, and the order of registration only within
    // one header.
    for (HeaderField *field = response ? response->firstHeader : 0; field; field = field->next) {
        SpmInfo *module = SPM_MatchScheme(field);
        if (module) {
            if (header)
                *header = field;
            return module;
        }
    }
    // A negative status is treated like its positive form, so -401 reports the same as 401.
    // Statuses other than 401 and 402 end in 0 without a message.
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
    // The module passes the address of the byte count, not the count. The block comes from the
    // host's heap, so it has to go back through SPM_HOST_FREE and not through the module's own
    // runtime.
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
    // A module can register from its entry point, before it has a record in the list;
    // SPM_LoadModule takes such schemes out again if it refuses the module.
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
    // One service works both ways: nonzero in *make creates a block and stores it through out,
    // zero takes back the block that out points to. Both need a context with a window.
    if (!*make) {
        // The address is looked up before anything is freed, so a block returned twice, or one the
        // host never issued, is answered SPM_SERVICE_MISSING.
        for (IssuedEnvironment **link = &sIssued; *link; link = &(*link)->next) {
            IssuedEnvironment *issued = *link;
            if (issued->block != *environment)
                continue;
            *link = issued->next;
            free(issued->block);
            free(issued);
            *environment = 0;
            return SPM_SERVICE_OK;
        }
        return SPM_SERVICE_MISSING;  /* not a block of ours */
    }
    SpmEnvironment *made = (SpmEnvironment *)calloc(1, sizeof(SpmEnvironment));
    IssuedEnvironment *issued = (IssuedEnvironment *)calloc(1, sizeof(IssuedEnvironment));
    // Both allocations must succeed before anything is linked or handed out, so that each issued
    // block is on the list.
    if (!made || !issued) {
        free(made);
        free(issued);
        return SPM_SERVICE_NO_MEMORY;
    }
    made->instance = gApp.instance;
    made->frame = context->window->frameWindow;
    issued->block = made;
    issued->next = sIssued;
    sIssued = issued;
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
        // Null is allowed here, as free ignores it.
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
        // This result comes from the HTTP client and is passed on unchanged.
        return HTTP_RetargetRequest(context, (SpmRetarget *)argument);
    }
    return SPM_SERVICE_UNKNOWN;
}

/* Menu */

void SPM_AddSecurityMenu(HMENU menu, unsigned beforeCommand)
{
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return;
    int items = 0;
    for (SpmModule *m = gSpmModules; m; m = m->next) {
        // The menu reflects the modules at the time of this call; one that faults later keeps its
        // item, but Dispatch answers its command "not handled".
        if (m->disabled)
            continue;
        // Room for 31 characters, the three dots and the final zero: 35 bytes. The zero is set
        // before strcat because the module fills menuText and may leave it without an end.
        char text[sizeof m->info->menuText + 3];
        memcpy(text, m->info->menuText, sizeof m->info->menuText - 1);
        text[sizeof m->info->menuText - 1] = 0;
        strcat(text, "...");
        if (AppendMenuA(popup, MF_STRING, m->menuId, text))
            items++;
    }
    // Once inserted, the popup belongs to the menu and is destroyed with it; when it is empty or
    // the insertion fails, it must be released here.
    if (!items || !InsertMenuA(menu, beforeCommand, MF_BYCOMMAND | MF_POPUP | MF_STRING,
                               (UINT_PTR)popup, "&Security"))
        DestroyMenu(popup);
}

const char *SPM_GetMenuHelp(unsigned menuId)
{
    for (SpmModule *m = gSpmModules; m; m = m->next) {
        if (m->menuId == menuId) {
            m->info->helpText[sizeof m->info->helpText - 1] = 0;  /* the module's to fill */
            // Points into the module's record, so the text is not the caller's to free and is
            // valid only until SPM_UnloadAll.
            return m->info->helpText;
        }
    }
    return 0;
}

uint32_t SPM_OnMenuCommand(SpmCallContext *context, unsigned menuId, char **text)
{
    for (SpmModule *m = gSpmModules; m; m = m->next) {
        if (m->menuId == menuId) {
            // The module gets the caller's text pointer by address and can store its answer there.
            // An unknown id and a disabled module give the caller the same "not handled".
            void *arguments[] = {text};
            return Dispatch(SPM_MENU_COMMAND, context, m->info, arguments);
        }
    }
    return SPM_ANS_NOT_HANDLED;
}
