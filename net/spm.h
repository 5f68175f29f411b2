/* The host side of the security protocol modules: libraries named in the
 * INI section "SecurityProtocols" that the HTTP client consults on every
 * exchange.  They may add headers to a request, replace it or ask for it to
 * be enveloped, answer a 401 or 402 response with a new request, and
 * inspect a successful response.  Records that cross the interface are
 * 32-bit words and character arrays without gaps; the messages they see are
 * those of net/httpmsg.h.
 *
 * A module is loaded by the full path its INI line gives.  Every call into
 * a module runs under a guard: an access violation inside it is reported,
 * answered SPM_ANS_FAULT, and the module is disabled for the rest of the
 * run (it gets no further calls and its library stays mapped), so that a
 * broken module never takes the browser down with it. */
#ifndef NET_SPM_H
#define NET_SPM_H

#include <windows.h>
#include <stdint.h>

struct HeaderField;
struct HttpMessage;
struct Request;
struct WindowRecord;
struct SpmInfo;

#define SPM_INTERFACE_VERSION 2

/* Call codes (the dispatch function's first argument). */
enum {
    SPM_UNLOAD = 0x3000,
    SPM_MENU_COMMAND = 0x3001,
    SPM_LIST_ABILITIES = 0x3002,
    SPM_SERVER_RESPONSE = 0x3003,
    SPM_PREPROCESS = 0x3005,
    SPM_CHECK_200 = 0x3006
};

/* Answer codes. */
enum {
    SPM_ANS_NONE = 0x4000,
    SPM_ANS_REPLACE = 0x4001,
    SPM_ANS_RESEND = 0x4002,
    SPM_ANS_UNWRAP = 0x4004,
    SPM_ANS_NEED_DIALOG = 0x4005,
    SPM_ANS_OPEN_URL = 0x4006,
    SPM_ANS_ENVELOPE = 0x4008,
    SPM_ANS_DIALOG_FAILED = 0x4100,
    SPM_ANS_NOT_HANDLED = 0x4101,
    SPM_ANS_FAULT = 0x4102,
    SPM_ANS_VERSION = 0x4103
};

/* Host service codes and their results. */
enum {
    SPM_HOST_INIT = 0x1001,
    SPM_HOST_ALLOC = 0x1003,
    SPM_HOST_ALLOC_ZEROED = 0x1004,
    SPM_HOST_FREE = 0x1005,
    SPM_HOST_SHOW_MESSAGE = 0x1006,
    SPM_HOST_NO_OP = 0x1008,
    SPM_HOST_REGISTER_SCHEME = 0x1009,
    SPM_HOST_GET_ENVIRONMENT = 0x100A,
    SPM_HOST_PARSE_HEADER = 0x100B,
    SPM_HOST_SET_HEADERS = 0x100C
};
enum {
    SPM_SERVICE_OK = 0x2000,
    SPM_SERVICE_PARSE_FAILED = 0x2100,
    SPM_SERVICE_UNKNOWN = 0x2101,
    SPM_SERVICE_MISSING = 0x2103,
    SPM_SERVICE_NO_MEMORY = 0x2104
};

/* First menu command id of the modules' items in the "&Security" menu. */
#define SPM_FIRST_MENU_ID 32577

/* {window, Request} of an HTTP call; {frame's window, none} of a menu
 * command. */
struct SpmCallContext {
    WindowRecord *window;
    Request *request;
};

/* {application instance, frame window} given to a module by 0x100A. */
struct SpmEnvironment {
    HINSTANCE instance;
    HWND frame;
};

typedef uint32_t (*SpmHostCallbackFn)(SpmCallContext *context, uint32_t service, void *argument,
                                      void *out);
typedef uint32_t (*SpmDispatchFn)(uint32_t code, SpmHostCallbackFn host, SpmCallContext *context,
                                  SpmInfo *info, void *arguments);

/* One per module, zeroed by the host and shared with the module. */
struct SpmInfo {
    uint32_t interfaceVersion;  /* SPM_INTERFACE_VERSION, set before the entry point runs */
    uint32_t moduleWord;        /* the module's own */
    SpmDispatchFn dispatch;     /* set by the module; null: it takes no calls */
    char name[32];              /* the key of its INI line */
    char menuText[32];          /* set by the module */
    char helpText[80];          /* set by the module */
};

/* The host's list of modules, newest first. */
struct SpmModule {
    SpmModule *next;
    SpmInfo *info;
    HMODULE library;
    unsigned short menuId;
    int disabled;               /* it faulted: no more calls */
};

/* A module's load entry point, named in its INI line. */
typedef uint32_t (*SpmEntryFn)(SpmHostCallbackFn host, uint32_t argument, SpmInfo *info);

/* The registry of response headers that announce a module's method, in
 * registration order. */
struct SpmScheme {
    SpmScheme *next;
    SpmInfo *module;
    char *headerName;
    char *valuePrefix;          /* or null */
};

/* What a module hands to 0x1009. */
struct SpmSchemeRequest {
    SpmInfo *module;
    const char *headerName;
    const char *valuePrefix;
};

/* What a module hands to 0x100C. */
struct SpmRetarget {
    const char *address;
    HttpMessage *message;
};

extern SpmModule *gSpmModules;
extern SpmScheme *gSpmSchemes;
extern SpmHostCallbackFn gSpmHostCallback;

/* 1 when an answer counts as an error (bits 8-15 hold 0x40 and 0x01). */
int SPM_IsError(uint32_t answer);

/* Start-up and exit.  LoadAll loads every module of [SecurityProtocols]
 * ("name=entry point,full path of the library"), reporting each one it
 * refuses with the reason and the line; 0 only when no buffer could be
 * had.  LoadModule loads one such line. */
int SPM_LoadAll(uint32_t argument);
void SPM_LoadModule(const char *line, uint32_t argument);
void SPM_UnloadAll(uint32_t argument);
void SPM_FreeSchemes(void);

/* The callback every module gets. */
uint32_t SPM_HostCallback(SpmCallContext *context, uint32_t service, void *argument, void *out);

/* Offers to every module (list order).  ListAbilities answers the first
 * error other than SPM_ANS_NOT_HANDLED, else SPM_ANS_NONE; Preprocess the
 * first answer that stops (none, replace, resend, dialog, envelope), with
 * its module, else SPM_ANS_NONE. */
uint32_t SPM_ListAbilitiesAll(SpmCallContext *context, HttpMessage *request);
uint32_t SPM_PreprocessAll(SpmCallContext *context, HttpMessage *request,
                           HttpMessage **replacement, SpmInfo **module);

/* One call to one module; SPM_ANS_NOT_HANDLED without a module or dispatch
 * function. */
uint32_t SPM_SendPreprocess(SpmCallContext *context, SpmInfo *module, HttpMessage *request,
                            HttpMessage **replacement, int firstOffer);
uint32_t SPM_SendServerResponse(SpmCallContext *context, SpmInfo *module, HeaderField *header,
                                HttpMessage *request, HttpMessage *response,
                                HttpMessage **replacement, int firstOffer);
uint32_t SPM_SendCheck200(SpmCallContext *context, SpmInfo *module, HeaderField *header,
                          HttpMessage *request, HttpMessage *response);

/* Header schemes.  AddScheme copies the texts (1, or 0 when memory runs
 * out); MatchScheme gives the module of the first registration the header
 * fits; FindSchemeModule the first module that one of the response's
 * headers names, storing the header, or 0 after reporting, for 401 and 402,
 * that no supported method was offered. */
int SPM_AddScheme(SpmInfo *module, const char *headerName, const char *valuePrefix);
SpmInfo *SPM_MatchScheme(const HeaderField *header);
SpmInfo *SPM_FindSchemeModule(long status, const HttpMessage *response, HeaderField **header);

/* The frame's "&Security" menu and its commands; the menu goes in before
 * the item of command beforeCommand, which the frame's owner names. */
void SPM_AddSecurityMenu(HMENU menu, unsigned beforeCommand);
const char *SPM_GetMenuHelp(unsigned menuId);
uint32_t SPM_OnMenuCommand(SpmCallContext *context, unsigned menuId, char **text);

#endif
