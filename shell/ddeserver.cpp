/* The DDE server's lifetime, its callback and the records it shares with
 * the client side.  One DDEML instance serves both sides. */
#include "shell/ddeserver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/window.h"
#include "net/mime.h"
#include "net/protocol.h"
#include "shell/ddeclient.h"
#include "shell/frame.h"

// Runs the DDEML side of the automation service and keeps the linked lists and tables that the
// verb handlers and the client side work on. DDE_Init must succeed before transactions can be
// served: it opens the DDEML instance, registers the service name and fills the verb table. From
// then on DDEML calls DDE_Callback, which passes a request or poke to Serve; the topic picks the
// handler, the item becomes its argument text, and the handler's data handle travels back as the
// answer. Register and unregister notices from other programs keep gDDEKnownServices current.
// DDE_Terminate takes everything down again, giving back taken-over schemes before their
// registrations are freed.
DWORD gDDEInstance;
DDERegistration *gDDERegistrations;
DDEProgressClient *gDDEProgressClients;
DDEAppVersion *gDDEAppVersions;
HashList *gDDEKnownServices;
unsigned gDDETransactionCounter = 1;
unsigned short gDDEProtocolCounter = 1;

// Both string handles belong to the DDEML instance, so they are created after it and freed before
// DdeUninitialize.
static HSZ sServiceName;
static HSZ sReturnItem;
static HashList *sVerbs;

// The verb hash list stores the address of a row as its data, so rows must stay in place for as
// long as sVerbs exists; the static table ensures that.
struct VerbRow {
    const char *name;
    DDEVerbHandler handler;
};

// DDE_Init enters every row by its name, so a new verb needs just a row here and a handler of this
// signature.
static const VerbRow sVerbTable[] = {
    {"WWW_OpenURL", DDE_OnOpenURL},
    {"WWW_GetHTTPHead", DDE_OnGetHTTPHead},
    {"WWW_OpenURLResult", DDE_OnOpenURLResult},
    {"WWW_ShowFile", DDE_OnShowFile},
    {"WWW_Activate", DDE_OnActivate},
    {"WWW_ListWindows", DDE_OnListWindows},
    {"WWW_GetWindowInfo", DDE_OnGetWindowInfo},
    {"WWW_ParseAnchor", DDE_OnParseAnchor},
    {"WWW_Exit", DDE_OnExit},
    {"WWW_RegisterURLEcho", DDE_OnRegisterURLEcho},
    {"WWW_UnRegisterURLEcho", DDE_OnUnRegisterURLEcho},
    {"WWW_RegisterWindowClose", DDE_OnRegisterWindowClose},
    {"WWW_UnRegisterWindowClose", DDE_OnUnRegisterWindowClose},
    {"WWW_RegisterProtocol", DDE_OnRegisterProtocol},
    {"WWW_UnRegisterProtocol", DDE_OnUnRegisterProtocol},
    {"WWW_RegisterViewer", DDE_OnRegisterViewer},
    {"WWW_UnRegisterViewer", DDE_OnUnRegisterViewer},
    {"WWW_RegisterAppClose", DDE_OnRegisterAppClose},
    {"WWW_UnRegisterAppClose", DDE_OnUnRegisterAppClose},
    {"WWW_QueryVersion", DDE_OnQueryVersion},
    {"WWW_CancelTransaction", DDE_OnCancelTransaction},
    {"WWW_BeginProgress", DDE_OnBeginProgress},
    {"WWW_SetProgressRange", DDE_OnSetProgressRange},
    {"WWW_MakingProgress", DDE_OnMakingProgress},
    {"WWW_EndProgress", DDE_OnEndProgress},
    {"WWW_RegisterDone", DDE_OnRegisterDone},
};

// Each step that fails returns 0 at once and leaves the earlier steps in place; the globals set so
// far tell DDE_Terminate what to release.
int DDE_Init(void)
{
    DWORD instance = 0;
    if (DdeInitializeA(&instance, (PFNCALLBACK)DDE_Callback, APPCLASS_STANDARD, 0) !=
        DMLERR_NO_ERROR)
        return 0;
    // Stored before the name is registered, because the callback and the answer functions reach
    // DDEML through this global.
    gDDEInstance = instance;
    sServiceName = DdeCreateStringHandleA(instance, "QUORIN", CP_WINANSI);
    sReturnItem = DdeCreateStringHandleA(instance, "Return", CP_WINANSI);
    if (!sServiceName || !sReturnItem || !DdeNameService(instance, sServiceName, 0, DNS_REGISTER))
        return 0;
    sVerbs = HLIST_New();
    gDDEKnownServices = HLIST_New();
    if (!sVerbs || !gDDEKnownServices)
        return 0;
    for (size_t i = 0; i < sizeof sVerbTable / sizeof sVerbTable[0]; i++)
        if (HLIST_Add(sVerbs, sVerbTable[i].name, 0, (uintptr_t)&sVerbTable[i]) < 0)
            return 0;
    DDE_FreeArguments();
    gDDEAppVersions = 0;
    return 1;
}

/* A taken-over scheme gets its own handler back (or its record goes) at
 * shutdown, so that the protocol list holds nothing of ours. */
void DDE_ReleaseProtocol(DDERegistration *r)
{
    if (!r->scheme)
        return;
    for (ListNode *node = gProtocolList ? gProtocolList->next : 0; node; node = node->next) {
        // The scheme alone is not enough: the record must also still load through
        // DDE_ForwardProtocolURL, so one whose handler is no longer ours is left untouched.
        ProtocolRecord *record = (ProtocolRecord *)node->object;
        if (!record || !record->scheme || strcmp(record->scheme, r->scheme) != 0 ||
            record->load != DDE_ForwardProtocolURL)
            continue;
        if (r->savedProtocol) {
            // The record stays in the list and is overwritten whole, so the scheme text it holds
            // now must be freed first; the copy brings back the saved scheme pointer along with
            // the saved handler.
            free((char *)record->scheme);
            *record = *r->savedProtocol;
        } else {
            // Without a saved record the entry is taken off the protocol list before its memory is
            // freed, so the list never points at freed memory.
            ACC_UnregisterProtocol(record);
            free((char *)record->scheme);
            free(record);
        }
        // The walk must stop here, since the current record may just have been freed.
        return;
    }
}

void DDE_Terminate(void)
{
    // Comes first, while the DDEML instance and the record lists still exist.
    DDE_ClientShutdown();
    if (gDDEInstance) {
        if (sServiceName)
            DdeNameService(gDDEInstance, sServiceName, 0, DNS_UNREGISTER);
        if (sServiceName)
            DdeFreeStringHandle(gDDEInstance, sServiceName);
        if (sReturnItem)
            DdeFreeStringHandle(gDDEInstance, sReturnItem);
        DdeUninitialize(gDDEInstance);
    }
    sServiceName = sReturnItem = 0;
    gDDEInstance = 0;
    HLIST_Delete(sVerbs);
    HLIST_Delete(gDDEKnownServices);
    sVerbs = 0;
    gDDEKnownServices = 0;
    DDE_FreeArguments();
    while (gDDERegistrations) {
        // Must precede the removal, which frees the scheme and the saved record that this call
        // reads. Removing the head moves gDDERegistrations on, which ends the loop.
        DDE_ReleaseProtocol(gDDERegistrations);
        DDE_RemoveRegistration(gDDERegistrations);
    }
    while (gDDEProgressClients)
        DDE_RemoveProgressClient(gDDEProgressClients);
    while (gDDEAppVersions) {
        DDEAppVersion *v = gDDEAppVersions;
        gDDEAppVersions = v->next;
        free(v);
    }
}

DWORD DDE_GetInstance(void)
{
    return gDDEInstance;
}

/* --- Answers. */

HDDEDATA DDE_AnswerNumbers(const unsigned *values, int count)
{
    // The extra byte keeps the size above zero, so a count of 0 gives an empty answer instead of
    // depending on what malloc does with 0.
    BYTE *bytes = (BYTE *)malloc((size_t)count * 4 + 1);
    if (!bytes)
        return 0;
    for (int i = 0; i < count; i++) {
        // Low byte first whatever the machine's own order: 0x12345678 is stored as 78 56 34 12.
        bytes[i * 4] = (BYTE)values[i];
        bytes[i * 4 + 1] = (BYTE)(values[i] >> 8);
        bytes[i * 4 + 2] = (BYTE)(values[i] >> 16);
        bytes[i * 4 + 3] = (BYTE)(values[i] >> 24);
    }
    // DDEML copies the bytes into the data handle, so the buffer can be freed straight away.
    HDDEDATA h = DdeCreateDataHandle(gDDEInstance, bytes, (DWORD)count * 4, 0, sReturnItem,
                                     CF_TEXT, 0);
    free(bytes);
    return h;
}

HDDEDATA DDE_AnswerNumber(unsigned value)
{
    return DDE_AnswerNumbers(&value, 1);
}

HDDEDATA DDE_AnswerText(const char *text)
{
    if (!text)
        return 0;
    // The length includes the terminating NUL: "abc" is sent as 4 bytes.
    return DdeCreateDataHandle(gDDEInstance, (LPBYTE)text, (DWORD)strlen(text) + 1, 0,
                               sReturnItem, CF_TEXT, 0);
}

/* --- Records. */

int DDE_IsKnownMimeType(const char *name)
{
    // Goes through the entries one by one to compare without regard to case. A missing name or
    // table counts as unknown.
    HashList *table = gPrefs.mimeTypes;
    if (!name || !table)
        return 0;
    for (int i = 0; i < HLIST_Count(table); i++) {
        const char *key = 0;
        if (HLIST_GetAt(table, i, &key, 0, 0) == 0 && key && STR_CompareNoCase(key, name) == 0)
            return 1;
    }
    return 0;
}

/* 0 is no transaction: it finds nothing. */
WindowRecord *DDE_FindWindowByTransaction(unsigned id)
{
    if (!id)
        return 0;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->ddeTransaction == id)
            return w;
    return 0;
}

WindowRecord *DDE_FindWindowById(unsigned id)
{
    if (id == 0xFFFFFFFFu)
        return FRAME_GetTopFrame();
    if (id == 0)
        return 0;
    // A number that belongs to another kind of window gives null, so callers get a browser window
    // or nothing. The topmost frame above is returned without this test.
    WindowRecord *w = WIN_FindById(id);
    return w && w->type == WINDOW_BROWSER ? w : 0;
}

/* Only forwarded loads have a remote id: 0 finds nothing. */
DDEProgressClient *DDE_FindProgressClient(unsigned remoteId)
{
    if (!remoteId)
        return 0;
    for (DDEProgressClient *p = gDDEProgressClients; p; p = p->next)
        if (p->remoteId == remoteId)
            return p;
    return 0;
}

// Here 0 is not ruled out as it is for remote ids: it would match a record whose transaction is 0.
DDEProgressClient *DDE_FindProgressByTransaction(unsigned transaction)
{
    for (DDEProgressClient *p = gDDEProgressClients; p; p = p->next)
        if (p->transaction == transaction)
            return p;
    return 0;
}

// Walks the links rather than the records, so the head needs no special case. A record that is not
// in the list is neither unlinked nor freed.
void DDE_RemoveProgressClient(DDEProgressClient *record)
{
    for (DDEProgressClient **p = &gDDEProgressClients; *p; p = &(*p)->next)
        if (*p == record) {
            *p = record->next;
            free(record);
            return;
        }
}

DDERegistration *DDE_NewRegistration(const char *application, const char *topic,
                                      unsigned transaction)
{
    // Zeroed memory matters: DDE_RemoveRegistration frees the owned pointers and judges by the
    // previous link whether the record is in the list. The new record is not linked yet; the
    // caller adds it or drops it with that function.
    DDERegistration *r = (DDERegistration *)calloc(1, sizeof(DDERegistration));
    if (!r)
        return 0;
    snprintf(r->application, sizeof r->application, "%s", application ? application : "");
    snprintf(r->answerTopic, sizeof r->answerTopic, "%s", topic ? topic : "");
    r->transaction = transaction;
    return r;
}

// The list takes the record over. The head's previous link must be null, as removal relies on it
// to find the head.
void DDE_AddRegistration(DDERegistration *record)
{
    record->previous = 0;
    record->next = gDDERegistrations;
    if (gDDERegistrations)
        gDDERegistrations->previous = record;
    gDDERegistrations = record;
}

void DDE_RemoveRegistration(DDERegistration *record)
{
    if (!record)
        return;
    // A record that was never added has no previous link and is not the head, so it is just freed
    // and the list stays as it is.
    int linked = record == gDDERegistrations || record->previous;
    if (linked) {
        if (record->previous)
            record->previous->next = record->next;
        else
            gDDERegistrations = record->next;
        if (record->next)
            record->next->previous = record->previous;
    }
    free(record->url);
    free(record->scheme);
    // Frees the saved structure but not the texts it points to, which the protocol record uses
    // again after DDE_ReleaseProtocol. Call that first for a registration with a scheme; nothing
    // here restores the handler.
    free(record->savedProtocol);
    free(record);
}

DDERegistration *DDE_FindRegistrationByTransaction(unsigned transaction)
{
    // Records with an empty answer topic are passed over, so a viewer registration is not taken
    // for a pending result.
    for (DDERegistration *r = gDDERegistrations; r; r = r->next)
        if (r->transaction == transaction && r->answerTopic[0])
            return r;
    return 0;
}

DDEAppVersion *DDE_FindAppVersion(const char *application)
{
    for (DDEAppVersion *v = gDDEAppVersions; v; v = v->next)
        if (STR_CompareNoCase(v->application, application) == 0)
            return v;
    return 0;
}

/* --- The callback. */

static HDDEDATA Serve(HSZ topic, HSZ item)
{
    char verb[64];
    char text[2048];
    // A topic longer than 63 characters arrives cut; as every verb is shorter, it matches none and
    // the transaction fails.
    if (!DdeQueryStringA(gDDEInstance, topic, verb, sizeof verb, CP_WINANSI))
        return 0;
    uintptr_t data = 0;
    if (!sVerbs || HLIST_Find(sVerbs, verb, 0, &data) < 0 || !data)
        return 0;
    // A transaction without an item, or one whose text cannot be read, runs the handler with an
    // empty argument text.
    text[0] = 0;
    if (item)
        DdeQueryStringA(gDDEInstance, item, text, sizeof text, CP_WINANSI);
    const VerbRow *row = (const VerbRow *)data;
    // DDEML limits a string handle to 255 characters, so longer arguments come in a file: the item
    // "^args.tmp" passes "args.tmp" to the reader, and the handler sees the file's text as if it
    // had been the item.
    if (text[0] != '^')
        return row->handler(text);
    char *arguments = DDE_ReadArgumentFile(text + 1);
    if (!arguments)
        return 0;
    HDDEDATA answer = row->handler(arguments);
    // The text lives just for the call, as does the stack buffer in the direct case, so a handler
    // must copy what it wants to keep.
    free(arguments);
    return answer;
}

static void ServiceName(HSZ hsz, char *buffer, int size)
{
    buffer[0] = 0;
    if (hsz)
        DdeQueryStringA(gDDEInstance, hsz, buffer, size, CP_WINANSI);
}

HDDEDATA CALLBACK DDE_Callback(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                               HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2)
{
    (void)format;
    (void)data;
    (void)data1;
    (void)data2;
    switch (type) {
    case XTYP_CONNECT:
        // Accepts by service name alone, and DdeCmpStringHandles ignores case. The topic is not
        // checked here: a conversation on an unknown verb opens, but its transactions fail in
        // Serve.
        return (HDDEDATA)(UINT_PTR)(sServiceName &&
                                    DdeCmpStringHandles(hsz2, sServiceName) == 0);
    case XTYP_CONNECT_CONFIRM:
        DDE_NoteIncoming();
        return 0;
    case XTYP_DISCONNECT: {
        /* the end of a conversation a client opened (ours end in the
         * client side's own hands) */
        CONVINFO info;
        memset(&info, 0, sizeof info);
        // DDEML requires the structure's size in cb before the query.
        info.cb = sizeof info;
        if (DdeQueryConvInfo(conversation, QID_SYNC, &info) && !(info.wStatus & ST_CLIENT))
            DDE_NoteIncoming();
        return 0;
    }
    case XTYP_REQUEST:
    case XTYP_POKE: {
        DDE_NoteIncoming();
        // Marks the time in which the handler runs, so that notices it causes are queued rather
        // than started as a nested synchronous transaction. Both calls must stay paired around
        // Serve.
        DDE_EnterServer();
        HDDEDATA answer = Serve(hsz1, hsz2);
        DDE_LeaveServer();
        // Noted a second time because the handler may have run for long: the quiet period is
        // counted from the end of the work, not from its start.
        DDE_NoteIncoming();
        if (type == XTYP_REQUEST)
            return answer;
        /* a poke is answered with acknowledgement flags, not data */
        if (!answer)
            return (HDDEDATA)DDE_FNOTPROCESSED;
        // A request hands its data handle over to DDEML, but a poke returns flags, so the handle
        // must be freed here or it would leak.
        DdeFreeDataHandle(answer);
        return (HDDEDATA)DDE_FACK;
    }
    case XTYP_REGISTER:
    case XTYP_UNREGISTER: {
        char name[256];
        ServiceName(hsz1, name, sizeof name);
        // A notice that comes before DDE_Init has made the table, or after DDE_Terminate has
        // dropped it, is ignored, as is an empty name.
        if (name[0] && gDDEKnownServices) {
            if (type == XTYP_REGISTER) {
                // Adds the name only when it is not there yet, so a service that registers again
                // does not get a second entry.
                HLIST_FindOrAdd(gDDEKnownServices, name, 0, 0);
            } else {
                int index = HLIST_Find(gDDEKnownServices, name, 0, 0);
                if (index >= 0)
                    HLIST_RemoveAt(gDDEKnownServices, index);
            }
        }
        return 0;
    }
    }
    return 0;
}
