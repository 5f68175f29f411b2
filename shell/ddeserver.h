/* The DDE automation server (service "QUORIN").  Other programs open a
 * conversation whose topic is a verb and pass the verb's comma-separated
 * arguments as the item of a request or a poke; the answer is a data handle
 * for the item "Return" in CF_TEXT (a 32-bit little-endian number, a run of
 * them, or a NUL-terminated text), or nothing ("none": the request fails,
 * the poke is not acknowledged).
 *
 * The records below tie a transaction or a registered interest to the
 * applications to be told; the client side (ddeclient) reads and drops
 * them. */
#ifndef SHELL_DDESERVER_H
#define SHELL_DDESERVER_H

#include <windows.h>
#include <ddeml.h>

#include "core/atom.h"

struct HashList;
struct ProtocolRecord;
struct WindowRecord;

/* Longest application (service) name kept. */
enum { DDE_APP_NAME_MAX = 49 };

/* One registered interest or pending result, in gDDERegistrations (newest
 * first). */
struct DDERegistration {
    char application[DDE_APP_NAME_MAX + 1]; /* the service to tell */
    char answerTopic[32];      /* "WWW_OpenURLResult", "WWW_URLEcho"...; empty for viewers */
    unsigned transaction;      /* of a pending result */
    unsigned window;           /* of a window-close registration */
    int newWindow;             /* the load opened its own window (closed when it fails) */
    char *url;                 /* owned: the address a shown file is to carry */
    char *scheme;              /* owned: the scheme taken over */
    Atom mimeType;             /* the type taken over by a viewer */
    ProtocolRecord *savedProtocol; /* owned: a built-in scheme's record as it was */
    DDERegistration *next;
    DDERegistration *previous;
};

/* One load that named a result application, in gDDEProgressClients. */
struct DDEProgressClient {
    unsigned remoteId;         /* the protocol application's id of a forwarded load */
    unsigned transaction;
    char protocolApp[DDE_APP_NAME_MAX + 1];  /* empty unless forwarded */
    char progressApp[DDE_APP_NAME_MAX + 1];  /* may be empty */
    DDEProgressClient *next;
};

/* The version an application declared with WWW_QueryVersion. */
struct DDEAppVersion {
    char application[DDE_APP_NAME_MAX + 1];
    int major;
    int minor;
    DDEAppVersion *next;
};

extern DWORD gDDEInstance;
extern DDERegistration *gDDERegistrations;
extern DDEProgressClient *gDDEProgressClients;
extern DDEAppVersion *gDDEAppVersions;
extern HashList *gDDEKnownServices;
extern unsigned gDDETransactionCounter;   /* 1 at start, never reset */
extern unsigned short gDDEProtocolCounter; /* 1..32767 */

/* Start-up: the DDEML instance, the service name, the verb table; 0 on any
 * failure (no message).  DDE_Terminate undoes whatever was done. */
int DDE_Init(void);
void DDE_Terminate(void);
DWORD DDE_GetInstance(void);
HDDEDATA CALLBACK DDE_Callback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                               HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2);

/* The argument scanner.  A text starts a new argument string, null goes on
 * with the current one.  As a string (wantsString) the token is empty or
 * quoted; as a number it is unquoted and read with its prefix's base.  Null
 * when the argument is missing or malformed.  A string stays valid until
 * the next argument string is started. */
const char *DDE_NextArgument(const char *text, unsigned *number, int wantsString);
/* A new text (caller frees): the text in double quotes, inner quotes as
 * backslash-quote, and the backslashes of a run that would end the string
 * or stand before a quote that the scanner reads as ending an argument
 * doubled; null gives "\"\"".  Null when memory runs out. */
char *DDE_QuoteString(const char *text);
/* Frees the scanner's buffers. */
void DDE_FreeArguments(void);

int DDE_IsKnownMimeType(const char *name);
WindowRecord *DDE_FindWindowByTransaction(unsigned id);
/* A document window by number; 0xFFFFFFFF is the topmost one. */
WindowRecord *DDE_FindWindowById(unsigned id);
DDEProgressClient *DDE_FindProgressClient(unsigned remoteId);
DDEProgressClient *DDE_FindProgressByTransaction(unsigned transaction);
void DDE_RemoveProgressClient(DDEProgressClient *record);
void DDE_AddRegistration(DDERegistration *record);
void DDE_RemoveRegistration(DDERegistration *record);
/* A zeroed registration for the application (cut to 49 characters) and
 * topic; null when memory runs out. */
DDERegistration *DDE_NewRegistration(const char *application, const char *topic,
                                      unsigned transaction);
/* The first registration with that transaction, or null. */
DDERegistration *DDE_FindRegistrationByTransaction(unsigned transaction);
DDEAppVersion *DDE_FindAppVersion(const char *application);
/* A scheme taken over by the registration gets its own handler back, or
 * its record leaves the protocol list. */
void DDE_ReleaseProtocol(DDERegistration *record);

/* The verbs: each takes its argument string and answers a data handle or
 * 0 ("none"). */
typedef HDDEDATA (*DDEVerbHandler)(const char *arguments);
HDDEDATA DDE_OnOpenURL(const char *arguments);
HDDEDATA DDE_OnGetHTTPHead(const char *arguments);
HDDEDATA DDE_OnOpenURLResult(const char *arguments);
HDDEDATA DDE_OnShowFile(const char *arguments);
HDDEDATA DDE_OnActivate(const char *arguments);
HDDEDATA DDE_OnListWindows(const char *arguments);
HDDEDATA DDE_OnGetWindowInfo(const char *arguments);
HDDEDATA DDE_OnParseAnchor(const char *arguments);
HDDEDATA DDE_OnExit(const char *arguments);
HDDEDATA DDE_OnRegisterURLEcho(const char *arguments);
HDDEDATA DDE_OnUnRegisterURLEcho(const char *arguments);
HDDEDATA DDE_OnRegisterWindowClose(const char *arguments);
HDDEDATA DDE_OnUnRegisterWindowClose(const char *arguments);
HDDEDATA DDE_OnRegisterProtocol(const char *arguments);
HDDEDATA DDE_OnUnRegisterProtocol(const char *arguments);
HDDEDATA DDE_OnRegisterViewer(const char *arguments);
HDDEDATA DDE_OnUnRegisterViewer(const char *arguments);
HDDEDATA DDE_OnRegisterAppClose(const char *arguments);
HDDEDATA DDE_OnUnRegisterAppClose(const char *arguments);
HDDEDATA DDE_OnQueryVersion(const char *arguments);
HDDEDATA DDE_OnCancelTransaction(const char *arguments);
HDDEDATA DDE_OnBeginProgress(const char *arguments);
HDDEDATA DDE_OnSetProgressRange(const char *arguments);
HDDEDATA DDE_OnMakingProgress(const char *arguments);
HDDEDATA DDE_OnEndProgress(const char *arguments);
HDDEDATA DDE_OnRegisterDone(const char *arguments);

/* Answers for the item "Return": one number, a run of numbers, a text. */
HDDEDATA DDE_AnswerNumber(unsigned value);
HDDEDATA DDE_AnswerNumbers(const unsigned *values, int count);
HDDEDATA DDE_AnswerText(const char *text);

/* Reads an item "^file" (the rest of the item): the file must lie directly
 * in a temporary directory; its text without CR and LF, the file deleted.
 * A new text (caller frees), or null. */
char *DDE_ReadArgumentFile(const char *name);

#endif
