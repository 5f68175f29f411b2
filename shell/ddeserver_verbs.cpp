/* The DDE server's verbs.  Each reads all its arguments before it calls
 * out (the scanner is one global), answers "none" (0) when a required
 * argument is missing or malformed, and undoes the records it made when it
 * cannot go on.  Nothing here talks to another application directly: what
 * must be told to one is left to the client side, which waits until the
 * caller's own transaction is over. */
#include "net/winrecord.h"
#include "shell/ddeserver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/list.h"
#include "core/strutil.h"
#include "core/url.h"
#include "core/window.h"
#include "document/document.h"
#include "net/http.h"
#include "net/loadurl.h"
#include "net/mime.h"
#include "net/protocol.h"
#include "shell/ddeclient.h"
#include "shell/frame.h"
#include "shell/hidden.h"
#include "shell/statusbar.h"
#include "shell/winmenu.h"

// A text argument holds at most 2047 characters and its NUL. The two negative values are cast
// because they leave through the same numeric answer as transaction numbers: -2 goes out as
// 4294967294.
enum { ARG_MAX = 2048, NO_RESULT = (unsigned)-2, UNKNOWN_SCHEME = (unsigned)-5 };

/* The next argument as a string copied into out; 0 when missing,
 * malformed or too long for it (a cut address or name would name something
 * else). */
static int NextString(const char *start, char *out, size_t size)
{
    // A non-null start makes the scanner begin a new item; 0 goes on to the next argument of the
    // same one. The token lies in the scanner's buffer, which the next item frees, hence the copy.
    // An empty argument between commas counts as present and gives "".
    const char *token = DDE_NextArgument(start, 0, 1);
    if (!token || strlen(token) >= size)
        return 0;
    memcpy(out, token, strlen(token) + 1);
    return 1;
}

static int NextNumber(const char *start, unsigned *value)
{
    // An empty field succeeds with 0, while a quoted one or the end of the item fails. The base
    // comes from the prefix, so 0x10 gives 16 and 010 gives 8; -1 wraps to 0xFFFFFFFF, the number
    // the window verbs compare with.
    return DDE_NextArgument(start, value, 0) != 0;
}

static unsigned TakeTransaction(void)
{
    // The verbs first read the counter and call this only once the request can go ahead, so a
    // refused request uses up no number.
    return gDDETransactionCounter++;
}

static void SchemeOf(const char *url, char *scheme, size_t size)
{
    const char *colon = strchr(url, ':');
    size_t n = colon ? (size_t)(colon - url) : strlen(url);
    if (n >= size)
        n = size - 1;
    memcpy(scheme, url, n);
    scheme[n] = 0;
}

static ProtocolRecord *FindProtocol(const char *scheme)
{
    // The built-in protocols are registered on first need, so a request that arrives before any
    // other use of the list still finds them.
    if (!gProtocolList)
        ACC_RegisterBuiltinProtocols();
    // The first node is only the list's head; records start at the one after it. The record
    // returned is the list's own, and registering a protocol changes it in place.
    for (ListNode *node = gProtocolList ? gProtocolList->next : 0; node; node = node->next) {
        ProtocolRecord *record = (ProtocolRecord *)node->object;
        if (record && record->scheme && strcmp(record->scheme, scheme) == 0)
            return record;
    }
    return 0;
}

// Forwarding looks a holder up with case ignored, while registration asks for the exact spelling.
static DDERegistration *FindSchemeHolder(const char *scheme, int ignoreCase)
{
    for (DDERegistration *r = gDDERegistrations; r; r = r->next)
        if (r->scheme &&
            (ignoreCase ? STR_CompareNoCase(r->scheme, scheme) : strcmp(r->scheme, scheme)) == 0)
            return r;
    return 0;
}

static DDERegistration *FindNotice(const char *topic, const char *application)
{
    for (DDERegistration *r = gDDERegistrations; r; r = r->next)
        if (strcmp(r->answerTopic, topic) == 0 &&
            STR_CompareNoCase(r->application, application) == 0)
            return r;
    return 0;
}

static DDERegistration *FindViewer(Atom type)
{
    // A type of 0 ends the loop at once, so callers may pass the atom of an absent type without
    // matching registrations that are not viewers.
    for (DDERegistration *r = gDDERegistrations; type && r; r = r->next)
        if (r->mimeType == type)
            return r;
    return 0;
}

/* Drops the transaction's registration and progress record. */
static void Drop(DDERegistration *r, DDEProgressClient *p)
{
    DDE_RemoveRegistration(r);
    // There is no progress record when the caller named no result application.
    if (p)
        DDE_RemoveProgressClient(p);
}

static void GiveProgressApp(WindowRecord *w, const char *application)
{
    snprintf(w->progressApp, sizeof w->progressApp, "%s", application);
}

/* --- WWW_OpenURL. */

/* A load of a scheme an application took over, sent on once the caller's
 * transaction is over. */
struct ForwardedLoad {
    // The progress record is named by its transaction, not by a pointer, because it may be removed
    // before the deferred call runs.
    unsigned transaction;
    unsigned window;
    unsigned flags;
    // Copies owned by this record: the verb's own arrays are gone by the time the load is sent.
    char *url, *file, *formData, *formType, *resultApp;
};

static void FreeForwarded(ForwardedLoad *f)
{
    // Also used on a half-built record: it starts zeroed, and free accepts the null pointers of
    // copies that were not made.
    free(f->url);
    free(f->file);
    free(f->formData);
    free(f->formType);
    free(f->resultApp);
    free(f);
}

static void SendForwarded(void *argument)
{
    ForwardedLoad *f = (ForwardedLoad *)argument;
    // Goes in as the window wanted and is read back after the call as the number under which the
    // other side knows the load.
    unsigned id = f->window;
    DDE_SendOpenURL(f->url, f->file, &id, f->flags, f->formData, f->formType, "QUORIN",
                    f->resultApp);
    DDEProgressClient *p = DDE_FindProgressByTransaction(f->transaction);
    // Looked up afresh, as the record may be gone or may never have existed. The stored number is
    // what later result and progress reports are matched by.
    if (p)
        p->remoteId = id;
    FreeForwarded(f);
}

static int Forward(unsigned transaction, const char *url, const char *file, unsigned window,
                   unsigned flags, const char *formData, const char *formType,
                   const char *resultApp)
{
    ForwardedLoad *f = (ForwardedLoad *)calloc(1, sizeof(ForwardedLoad));
    if (!f)
        return 0;
    f->transaction = transaction;
    f->window = window;
    f->flags = flags;
    f->url = STR_Dup(url);
    f->file = STR_Dup(file);
    f->formData = STR_Dup(formData);
    f->formType = STR_Dup(formType);
    // The protocol application is given this name instead of the caller's, so that the outcome
    // comes back here and DDE_OnOpenURLResult can relay it. With no result application the name
    // stays empty.
    f->resultApp = STR_Dup(resultApp[0] ? "QUORIN" : "");
    // Once DDE_Defer accepts it, the record belongs to SendForwarded; on any failure it is still
    // owned here and must be freed.
    if (!f->url || !f->file || !f->formData || !f->formType || !f->resultApp ||
        !DDE_Defer(SendForwarded, f)) {
        FreeForwarded(f);
        return 0;
    }
    return 1;
}

/* A download's target must be a full path: a relative one would land
 * wherever the browser's current directory happens to be. */
static int IsFullPath(const char *path)
{
    // "C:\a.txt" and "c:/a.txt" pass; "C:a.txt", which depends on the drive's current directory,
    // and "\\server\a.txt" do not. The tests run left to right and stop at the NUL of a short
    // path.
    return ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

HDDEDATA DDE_OnOpenURL(const char *arguments)
{
    char url[ARG_MAX], file[ARG_MAX], formData[ARG_MAX], formType[ARG_MAX];
    char progressApp[ARG_MAX], resultApp[ARG_MAX];
    unsigned window = 0, flags = 0;
    // The order of the calls is the order of the arguments: || runs them left to right, and only
    // the first passes the item itself.
    if (!NextString(arguments, url, sizeof url) || !NextString(0, file, sizeof file) ||
        !NextNumber(0, &window) || !NextNumber(0, &flags) ||
        !NextString(0, formData, sizeof formData) || !NextString(0, formType, sizeof formType) ||
        !NextString(0, progressApp, sizeof progressApp))
        return 0;
    // The last argument is optional; one that is missing or cannot be read counts as no result
    // application.
    if (!NextString(0, resultApp, sizeof resultApp))
        resultApp[0] = 0;
    // Progress is followed through a progress record, which is made only when there is a result
    // application, so the name is dropped without one.
    if (!resultApp[0])
        progressApp[0] = 0;

    // Only read here. The counter moves on at TakeTransaction, just before a load starts or just
    // after one is queued, so the early returns below leave the number free for the next request.
    unsigned transaction = gDDETransactionCounter;
    DDERegistration *r = DDE_NewRegistration(resultApp, "WWW_OpenURLResult", transaction);
    if (!r)
        return 0;
    // Listed before any loading starts, so that the transaction can already be found while the
    // load call is running.
    DDE_AddRegistration(r);
    DDEProgressClient *p = 0;
    if (resultApp[0]) {
        // Zeroed, so protocolApp stays empty unless the load is forwarded; DDE_OnCancelTransaction
        // tells the two kinds of load apart by that.
        p = (DDEProgressClient *)calloc(1, sizeof(DDEProgressClient));
        if (!p) {
            Drop(r, 0);
            return 0;
        }
        p->transaction = transaction;
        snprintf(p->progressApp, sizeof p->progressApp, "%s", progressApp);
        p->next = gDDEProgressClients;
        gDDEProgressClients = p;
    }

    char scheme[64];
    SchemeOf(url, scheme, sizeof scheme);
    ProtocolRecord *protocol = FindProtocol(scheme);
    if (!protocol) {
        Drop(r, p);
        return DDE_AnswerNumber(UNKNOWN_SCHEME);
    }
    // This load function is what DDE_OnRegisterProtocol puts into a record, so it marks a scheme
    // that an application took over.
    if (protocol->load == DDE_ForwardProtocolURL) {
        DDERegistration *holder = FindSchemeHolder(scheme, 1);
        if (p && holder)
            snprintf(p->protocolApp, sizeof p->protocolApp, "%s", holder->application);
        if (!Forward(transaction, url, file, window, flags, formData, formType, resultApp)) {
            Drop(r, p);
            return 0;
        }
        // Taken only after Forward succeeded, since a failure there must leave the counter alone.
        TakeTransaction();
        // Nobody waits for the outcome, so the registration can go at once; the queued load has
        // its own copies and does not need it.
        if (!resultApp[0]) {
            Drop(r, p);
            return DDE_AnswerNumber(NO_RESULT);
        }
        return DDE_AnswerNumber(transaction);
    }

    unsigned answer = resultApp[0] ? transaction : NO_RESULT;
    if (file[0]) {
        // A path that is not full leaves job at 0 and ends like a failed allocation: records
        // dropped, no answer.
        WindowRecord *job = IsFullPath(file) ? WIN_New(WINDOW_JOB) : 0;
        if (!job) {
            Drop(r, p);
            return 0;
        }
        // The transaction number is the link between the record and its registration, so it is set
        // before the download starts.
        job->ddeTransaction = transaction;
        GiveProgressApp(job, progressApp);
        TakeTransaction();
        ACC_DownloadURLTo(job, url, 0, file, 0);
        return DDE_AnswerNumber(answer);
    }

    // Bit 1 reloads the page, bit 2 its images, and bit 4, tested below, leaves an existing window
    // where it is. Flags of 5 thus reload the page without activating the window.
    int reload = flags & 1, reloadImages = (flags >> 1) & 1;
    if (window == 0) {
        r->newWindow = 1;
        TakeTransaction();
        // The window has no record yet, so the transaction and progress application are passed
        // along instead of being set here.
        FRAME_OpenNewWindow(url, 0, transaction, reload, reloadImages,
                            formData[0] ? STR_Dup(formData) : 0, progressApp);
        return DDE_AnswerNumber(answer);
    }
    WindowRecord *w = DDE_FindWindowById(window);
    if (!w) {
        Drop(r, p);
        // The two failures differ: no topmost window (-1) gives no answer at all, an unknown
        // window number answers 0.
        return window == 0xFFFFFFFFu ? 0 : DDE_AnswerNumber(0);
    }
    // A load into a window named by number answers its transaction even without a result
    // application; with -1 the answer is then still -2.
    if (window != 0xFFFFFFFFu)
        answer = transaction;
    if (!(flags & 4))
        WMENU_ActivateWindow(w->frameWindow);
    // Both are set before ACC_LoadURL, which is given neither of them and has only the window
    // record to find them in.
    w->ddeTransaction = transaction;
    GiveProgressApp(w, progressApp);
    TakeTransaction();
    ACC_LoadURL(w, url, 1, formData[0] != 0, reload, reloadImages,
                formData[0] ? STR_Dup(formData) : 0, 0);
    return DDE_AnswerNumber(answer);
}

/* --- WWW_GetHTTPHead. */

HDDEDATA DDE_OnGetHTTPHead(const char *arguments)
{
    char url[ARG_MAX], resultApp[ARG_MAX];
    if (!NextString(arguments, url, sizeof url) || !NextString(0, resultApp, sizeof resultApp))
        return 0;
    char scheme[64];
    SchemeOf(url, scheme, sizeof scheme);
    // Compared exactly and without the protocol list, so "https" is answered with -5, as is an
    // http scheme an application registered in other letters.
    if (strcmp(scheme, "http") != 0)
        return DDE_AnswerNumber(UNKNOWN_SCHEME);
    unsigned transaction = gDDETransactionCounter;
    DDERegistration *r = DDE_NewRegistration(resultApp, "WWW_GetHTTPHeadResult", transaction);
    // No job is made when the registration failed, so the one test below covers both failures.
    WindowRecord *job = r ? WIN_New(WINDOW_JOB) : 0;
    if (!job) {
        DDE_RemoveRegistration(r);
        return 0;
    }
    DDE_AddRegistration(r);
    job->ddeTransaction = transaction;
    TakeTransaction();
    ACC_GetHead(job, url);
    // The result application must be present as an argument but may be "", and then the answer is
    // -2.
    return DDE_AnswerNumber(resultApp[0] ? transaction : NO_RESULT);
}

/* --- WWW_OpenURLResult: a protocol application's outcome of a forwarded
 * load, relayed to the application that asked for it. */

HDDEDATA DDE_OnOpenURLResult(const char *arguments)
{
    unsigned remoteId = 0, status = 0;
    if (!NextNumber(arguments, &remoteId) || !NextNumber(0, &status))
        return 0;
    // The protocol application knows the load by the number it gave when the load was sent; the
    // progress record turns that into the transaction the caller was told.
    DDEProgressClient *p = DDE_FindProgressClient(remoteId);
    DDERegistration *r = p ? DDE_FindRegistrationByTransaction(p->transaction) : 0;
    if (!r)
        return 0;
    char item[64];
    // For transaction 12 a status of 0 is sent as "12,0"; the signed cast sends 0xFFFFFFFF as -1.
    snprintf(item, sizeof item, "%ld,%ld", (long)p->transaction, (long)status);
    DDE_SendNotice(r->application, r->answerTopic, item);
    // Last, because the notice still reads the registration. With both records gone, a repeated
    // result for the same number finds nothing and is ignored.
    Drop(r, p);
    return 0;
}

/* --- WWW_ShowFile. */

HDDEDATA DDE_OnShowFile(const char *arguments)
{
    char file[ARG_MAX], type[ARG_MAX], url[ARG_MAX], resultApp[ARG_MAX];
    unsigned window = 0;
    if (!NextString(arguments, file, sizeof file) || !NextString(0, type, sizeof type) ||
        !NextNumber(0, &window) || !NextString(0, url, sizeof url))
        return 0;
    if (!NextString(0, resultApp, sizeof resultApp))
        resultApp[0] = 0;
    // An empty type is allowed and leaves the choice open; a named one that is not known is
    // refused before any record is made.
    if (type[0] && !DDE_IsKnownMimeType(type))
        return DDE_AnswerNumber((unsigned)-1);

    unsigned transaction = gDDETransactionCounter;
    DDERegistration *r = DDE_NewRegistration(resultApp, "WWW_ShowFileResult", transaction);
    if (!r)
        return 0;
    if (url[0] && !(r->url = STR_Dup(url))) {
        DDE_RemoveRegistration(r);
        return 0;
    }
    DDE_AddRegistration(r);
    WindowRecord *w;
    if (window == 0) {
        r->newWindow = 1;
        w = WIN_New(WINDOW_BROWSER);
        if (!w || !FRAME_CreateDocumentWindow(w)) {
            DDE_RemoveRegistration(r);
            // The window record can exist although its document window could not be made, and it
            // must then be closed too.
            if (w)
                FRAME_CloseRecord(w);
            return 0;
        }
    } else if (!(w = DDE_FindWindowById(window))) {
        DDE_RemoveRegistration(r);
        return 0;
    }
    Atom atom = type[0] ? ATOM_For(type) : 0;
    if (FindViewer(atom))
        w->jobError = -1;
    char *shown = 0;
    // Copied before the window's fields are touched, so that running out of memory leaves its
    // pending address as it was.
    if (url[0] && !(shown = STR_Dup(url))) {
        DDE_RemoveRegistration(r);
        return 0;
    }
    // FRAME_OpenLocalFile is given only the frame window and the file, so the transaction, type
    // and address must be on the record before the call.
    w->ddeTransaction = transaction;
    w->forcedLocalType = atom;
    free(w->pendingURL);
    // The window now owns the copy, and an empty address clears the earlier one.
    w->pendingURL = shown;
    TakeTransaction();
    FRAME_OpenLocalFile(w->frameWindow, file);
    return DDE_AnswerNumber(resultApp[0] ? transaction : NO_RESULT);
}

/* --- Windows. */

HDDEDATA DDE_OnActivate(const char *arguments)
{
    unsigned window = 0, flags = 0;
    if (!NextNumber(arguments, &window))
        return 0;
    NextNumber(0, &flags);   /* not used */
    WindowRecord *w = DDE_FindWindowById(window);
    if (!w)
        return DDE_AnswerNumber(0);
    WMENU_ActivateWindow(w->frameWindow);
    // Answers the window's own number, which tells a caller that asked for -1 which window it was.
    return DDE_AnswerNumber(w->windowId);
}

/* Windowless jobs in the list are passed over, so that a running download
 * does not hide the windows opened before it. */
HDDEDATA DDE_OnListWindows(const char *arguments)
{
    (void)arguments;
    // Counted first to size the array, with one place more for the count itself. Windows 5 and 3
    // give the numbers 2, 5, 3; the second pass must use the same test or it would overrun.
    int count = 0;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        count += w->type == WINDOW_BROWSER;
    unsigned *values = (unsigned *)malloc(((size_t)count + 1) * sizeof(unsigned));
    if (!values)
        return 0;
    int n = 0;
    values[n++] = (unsigned)count;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->type == WINDOW_BROWSER)
            values[n++] = w->windowId;
    HDDEDATA answer = DDE_AnswerNumbers(values, n);
    free(values);
    return answer;
}

HDDEDATA DDE_OnGetWindowInfo(const char *arguments)
{
    unsigned window = 0;
    if (!NextNumber(arguments, &window))
        return 0;
    WindowRecord *w = DDE_FindWindowById(window);
    Document *d = w ? w->currentDoc : 0;
    if (!d)
        return 0;
    // Quoted so that a comma or quote in a title cannot be taken for the end of the argument; a
    // null title becomes "".
    char *url = DDE_QuoteString(d->url);
    char *title = DDE_QuoteString(d->title);
    // The two extra characters are the comma and the NUL; the lengths already include the quotes.
    char *text = url && title ? (char *)malloc(strlen(url) + strlen(title) + 2) : 0;
    HDDEDATA answer = 0;
    if (text) {
        sprintf(text, "%s,%s", url, title);
        answer = DDE_AnswerText(text);
    }
    free(url);
    free(title);
    free(text);
    return answer;
}

HDDEDATA DDE_OnParseAnchor(const char *arguments)
{
    char base[ARG_MAX], relative[ARG_MAX];
    if (!NextString(arguments, base, sizeof base) || !NextString(0, relative, sizeof relative))
        return 0;
    char *absolute = URL_Parse(relative, base, URLPART_ALL);
    char *quoted = absolute ? DDE_QuoteString(absolute) : 0;
    // Answered before the texts are freed; quoted is 0 when the address could not be resolved or
    // memory ran out.
    HDDEDATA answer = DDE_AnswerText(quoted);
    free(absolute);
    free(quoted);
    return answer;
}

static void CloseProgram(void *argument)
{
    (void)argument;
    // The window is looked up when the deferred call runs, as it may be gone by then, and the
    // close is posted, not carried out inside this call.
    if (gHiddenWindow)
        PostMessageA(gHiddenWindow, WM_CLOSE, 0, 0);
}

HDDEDATA DDE_OnExit(const char *arguments)
{
    (void)arguments;
    // Deferred so that the caller's transaction ends before the program begins to close.
    DDE_Defer(CloseProgram, 0);
    return 0;
}

/* --- Notice registrations.  An empty application name could never be
 * told anything and is refused. */

static HDDEDATA Register(const char *arguments, const char *topic)
{
    char application[ARG_MAX];
    if (!NextString(arguments, application, sizeof application) || !application[0])
        return 0;
    // One registration for each topic and application: a second one gets no answer and leaves the
    // first in place.
    if (FindNotice(topic, application))
        return 0;
    DDERegistration *r = DDE_NewRegistration(application, topic, 0);
    if (!r)
        return 0;
    DDE_AddRegistration(r);
    return DDE_AnswerNumber(1);
}

static HDDEDATA Unregister(const char *arguments, const char *topic)
{
    char application[ARG_MAX];
    // The answer is "none" whether or not a registration was found.
    if (NextString(arguments, application, sizeof application))
        DDE_RemoveRegistration(FindNotice(topic, application));
    return 0;
}

HDDEDATA DDE_OnRegisterURLEcho(const char *arguments)
{
    return Register(arguments, "WWW_URLEcho");
}

HDDEDATA DDE_OnUnRegisterURLEcho(const char *arguments)
{
    return Unregister(arguments, "WWW_URLEcho");
}

HDDEDATA DDE_OnRegisterAppClose(const char *arguments)
{
    return Register(arguments, "WWW_AppClose");
}

HDDEDATA DDE_OnUnRegisterAppClose(const char *arguments)
{
    return Unregister(arguments, "WWW_AppClose");
}

/* Window-close registrations keep the window's own number, also when it
 * was named as the topmost window (-1), so that its close finds them. */
static DDERegistration *FindWindowClose(const char *application, unsigned window)
{
    // The window number is part of the key, so one application can follow several windows, each
    // with its own registration.
    for (DDERegistration *r = gDDERegistrations; r; r = r->next)
        if (r->window == window && strcmp(r->answerTopic, "WWW_WindowClose") == 0 &&
            STR_CompareNoCase(r->application, application) == 0)
            return r;
    return 0;
}

HDDEDATA DDE_OnRegisterWindowClose(const char *arguments)
{
    char application[ARG_MAX];
    unsigned window = 0;
    if (!NextString(arguments, application, sizeof application) || !application[0] ||
        !NextNumber(0, &window))
        return 0;
    WindowRecord *w = DDE_FindWindowById(window);
    if (!w || FindWindowClose(application, w->windowId))
        return 0;
    DDERegistration *r = DDE_NewRegistration(application, "WWW_WindowClose", 0);
    if (!r)
        return 0;
    // w->windowId, not the argument: a request for -1 is stored under, say, 7, the number its
    // close is looked up by.
    r->window = w->windowId;
    DDE_AddRegistration(r);
    return DDE_AnswerNumber(w->windowId);
}

HDDEDATA DDE_OnUnRegisterWindowClose(const char *arguments)
{
    char application[ARG_MAX];
    unsigned window = 0;
    if (!NextString(arguments, application, sizeof application) || !NextNumber(0, &window))
        return 0;
    // Only -1 needs a live window. Any other number is used as given, so a registration can be
    // removed after its window has closed.
    WindowRecord *w = window == 0xFFFFFFFFu ? DDE_FindWindowById(window) : 0;
    DDE_RemoveRegistration(FindWindowClose(application, w ? w->windowId : window));
    return 0;
}

/* --- Protocol applications. */

static int IsSchemeText(const char *scheme)
{
    size_t n = strlen(scheme);
    // The upper bound keeps a scheme well inside the 64 characters SchemeOf is given. A colon is
    // not among the accepted characters, so the text can equal what SchemeOf cuts from an address.
    if (n < 1 || n > 15)
        return 0;
    for (const char *p = scheme; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
              *p == '+' || *p == '-' || *p == '.'))
            return 0;
    return 1;
}

HDDEDATA DDE_OnRegisterProtocol(const char *arguments)
{
    char application[ARG_MAX], scheme[ARG_MAX];
    if (!NextString(arguments, application, sizeof application) || !application[0] ||
        !NextString(0, scheme, sizeof scheme) || !IsSchemeText(scheme))
        return 0;
    if (FindSchemeHolder(scheme, 0))
        return 0;
    DDERegistration *r = DDE_NewRegistration(application, "WWW_OpenURL", 0);
    if (!r || !(r->scheme = STR_Dup(scheme))) {
        DDE_RemoveRegistration(r);
        return 0;
    }
    ProtocolRecord *record = FindProtocol(scheme);
    // A second copy besides r->scheme: the protocol record and the registration each own theirs.
    char *text = STR_Dup(scheme);
    if (!text) {
        DDE_RemoveRegistration(r);
        return 0;
    }
    if (record) {
        // The whole former record is kept with the registration, its old scheme text included, so
        // that the protocol can be put back. For a scheme that had no record it is not set.
        r->savedProtocol = (ProtocolRecord *)malloc(sizeof(ProtocolRecord));
        if (!r->savedProtocol) {
            free(text);
            DDE_RemoveRegistration(r);
            return 0;
        }
        *r->savedProtocol = *record;
        // Changed in place, so the record keeps its position in the list. From here on nothing can
        // fail, so no half-made change needs undoing.
        record->scheme = text;
        record->load = DDE_ForwardProtocolURL;
        record->fn = 0;
    } else {
        record = (ProtocolRecord *)calloc(1, sizeof(ProtocolRecord));
        if (!record) {
            free(text);
            DDE_RemoveRegistration(r);
            return 0;
        }
        record->scheme = text;
        record->load = DDE_ForwardProtocolURL;
        ACC_RegisterProtocol(record);
    }
    DDE_AddRegistration(r);
    // The number sits in the upper 16 bits: a counter of 3 answers 196608. It goes from 32767 back
    // to 1, so the answer stays below 0x80000000 and a wrap does not give 0.
    unsigned answer = (unsigned)gDDEProtocolCounter << 16;
    gDDEProtocolCounter = gDDEProtocolCounter >= 32767 ? 1 : gDDEProtocolCounter + 1;
    return DDE_AnswerNumber(answer);
}

HDDEDATA DDE_OnUnRegisterProtocol(const char *arguments)
{
    char application[ARG_MAX], scheme[ARG_MAX];
    if (!NextString(arguments, application, sizeof application) ||
        !NextString(0, scheme, sizeof scheme))
        return 0;
    for (DDERegistration *r = gDDERegistrations; r; r = r->next)
        if (r->scheme && strcmp(r->scheme, scheme) == 0 &&
            STR_CompareNoCase(r->application, application) == 0) {
            // Released first, while the registration with the saved record still exists. The break
            // is needed because r must not be read for its next once it is removed.
            DDE_ReleaseProtocol(r);
            DDE_RemoveRegistration(r);
            break;
        }
    return 0;
}

/* --- Viewer applications. */

HDDEDATA DDE_OnRegisterViewer(const char *arguments)
{
    char application[ARG_MAX], type[ARG_MAX];
    unsigned flags = 0;
    if (!NextString(arguments, application, sizeof application) || !application[0] ||
        !NextString(0, type, sizeof type) || !type[0] || !NextNumber(0, &flags))
        return 0;
    // Bit 4 is set whatever the caller passed, so flags of 1 are stored as 5.
    flags |= 4;
    Atom atom = ATOM_For(type);
    // One viewer for each type: a type already held is refused, also to the application that holds
    // it.
    if (!atom || FindViewer(atom))
        return 0;
    MimeType *row = MIME_FindByName(type);
    if (!row) {
        row = MIME_SetType(type, type, 0, 0, 0, 0, 0);
        if (!row)
            return 0;
        // Marks a row that exists only because of this registration, as against one that was there
        // before.
        row->madeByRegistration = 1;
    }
    DDERegistration *r = DDE_NewRegistration(application, "", 0);
    if (!r)
        return 0;
    snprintf(row->ddeServiceInUse, sizeof row->ddeServiceInUse, "%s", application);
    row->ddeViewerFlags = (int)flags;
    // FindViewer searches by this field, so it is set before the registration is listed.
    r->mimeType = atom;
    DDE_AddRegistration(r);
    return DDE_AnswerNumber(1);
}

/* Only the application that took a type over can give it back. */
HDDEDATA DDE_OnUnRegisterViewer(const char *arguments)
{
    char application[ARG_MAX], type[ARG_MAX];
    if (!NextString(arguments, application, sizeof application) ||
        !NextString(0, type, sizeof type) || !type[0])
        return 0;
    Atom atom = ATOM_For(type);
    DDERegistration *r = FindViewer(atom);
    // The type alone finds the registration, so the name must be checked before anything is
    // removed.
    if (!r || STR_CompareNoCase(r->application, application) != 0)
        return 0;
    DDE_RemoveRegistration(r);
    DDE_ForgetViewerType(atom);
    return 0;
}

/* --- Versions. */

HDDEDATA DDE_OnQueryVersion(const char *arguments)
{
    unsigned major = 0, minor = 0;
    char application[ARG_MAX];
    if (!NextNumber(arguments, &major) || !NextNumber(0, &minor))
        return 0;
    if (!NextString(0, application, sizeof application))
        application[0] = 0;
    // Any major version from 1 up is answered with 1,0, and 0 with 0,9; a caller sending 3,5 thus
    // gets 1,0. The caller's minor number must be present but plays no part.
    int answeredMajor = major >= 1 ? 1 : 0;
    int answeredMinor = major >= 1 ? 0 : 9;
    char *agent = DDE_QuoteString(gUserAgent);
    if (!agent)
        return 0;
    char text[512];
    snprintf(text, sizeof text, "%d,%d,%s", answeredMajor, answeredMinor, agent);
    free(agent);
    if (application[0]) {
        DDEAppVersion *v = 0;
        // Only the first DDE_APP_NAME_MAX characters count, and case matters. A known application
        // has its entry updated below instead of getting a second one.
        for (v = gDDEAppVersions; v; v = v->next)
            if (strncmp(v->application, application, DDE_APP_NAME_MAX) == 0)
                break;
        // Without memory for the entry only the note of the version is lost; the answer still goes
        // out.
        if (!v && (v = (DDEAppVersion *)calloc(1, sizeof(DDEAppVersion))) != 0) {
            snprintf(v->application, sizeof v->application, "%s", application);
            v->next = gDDEAppVersions;
            gDDEAppVersions = v;
        }
        if (v) {
            v->major = answeredMajor;
            v->minor = answeredMinor;
        }
    }
    return DDE_AnswerText(text);
}

/* --- Cancelling.  A forwarded load is cancelled by its protocol
 * application, asked once the caller's transaction is over (the verb then
 * answers 1: the request went on); any other load by ending the threads of
 * the window that carries it. */

HDDEDATA DDE_OnCancelTransaction(const char *arguments)
{
    unsigned transaction = 0;
    if (!NextNumber(arguments, &transaction))
        return 0;
    // Registrations for notices, protocols and viewers carry transaction 0, so 0 must not reach
    // the searches below.
    if (!transaction)
        return DDE_AnswerNumber(0);
    DDEProgressClient *p = DDE_FindProgressByTransaction(transaction);
    if (p && p->protocolApp[0])
        return DDE_AskCancel(p) ? DDE_AnswerNumber(1) : 0;
    // The registration is asked for first: once it is gone the answer is 0, even if a window still
    // carries the number.
    WindowRecord *w = DDE_FindRegistrationByTransaction(transaction)
                          ? DDE_FindWindowByTransaction(transaction)
                          : 0;
    if (!w)
        return DDE_AnswerNumber(0);
    ASYNC_EndWindowThreads(w);
    return DDE_AnswerNumber(1);
}

/* --- Progress reports of a protocol application, relayed to the
 * application following the load, or shown in a window. */

enum { PROGRESS_BEGIN, PROGRESS_RANGE, PROGRESS_MAKING, PROGRESS_END };

static HDDEDATA Progress(int kind, unsigned remoteId, const char *message, unsigned amount)
{
    // Indexed by kind, so it must keep the order of the enum above: a progress step answers 0, the
    // other three 1.
    static const unsigned answers[] = {1, 1, 0, 1};
    DDEProgressClient *p = DDE_FindProgressClient(remoteId);
    // Relayed only if the follower is not the protocol application itself, which would otherwise
    // be sent its own reports.
    if (p && p->progressApp[0] && strcmp(p->protocolApp, p->progressApp) != 0) {
        // The name and number are copied before sending, so the calls do not depend on the
        // progress record staying in place.
        char app[DDE_APP_NAME_MAX + 1];
        snprintf(app, sizeof app, "%s", p->progressApp);
        unsigned transaction = p->transaction;
        if (kind == PROGRESS_BEGIN)
            DDE_SendBeginProgress(app, transaction, message);
        else if (kind == PROGRESS_RANGE)
            DDE_SendSetProgressRange(app, transaction, (int)amount);
        else if (kind == PROGRESS_MAKING)
            DDE_SendMakingProgress(0, app, transaction, message, (int)amount, 1);
        else
            DDE_SendEndProgress(app, transaction);
        return DDE_AnswerNumber(answers[kind]);
    }
    // A number that belongs to no forwarded load is shown in the top frame; a known one in the
    // window carrying its transaction, if there is one.
    WindowRecord *w = p ? DDE_FindWindowByTransaction(p->transaction) : FRAME_GetTopFrame();
    if (w) {
        if (kind == PROGRESS_BEGIN) {
            BUSY_Push(w, BUSY_MODAL, message);
            // Until a range is reported the amounts count out of 100, that is, as percentages.
            BUSY_SetRange(w, 0, 100, 100);
        } else if (kind == PROGRESS_RANGE) {
            if (w->busyStack)
                BUSY_SetRange(w, 0, 100, amount);
        } else if (kind == PROGRESS_MAKING) {
            // Without a begin there is nothing on the busy stack, and a step, range or end changes
            // nothing in the window.
            if (w->busyStack) {
                BHBAR_SetStatusText(w, message);
                unsigned units = w->busyStack->range;
                // An amount of 30 in a range of 120 gives 30 * 100 / 120 = 25. The product is made
                // in 64 bits, as amounts above 42949672 would overflow 32, and a range of 0 is
                // skipped to avoid dividing by it.
                if (units)
                    BHBAR_UpdateGauge(w, (int)((unsigned long long)amount * 100 / units));
            }
        } else if (w->busyStack) {
            BUSY_Pop(w);
            BHBAR_SetStatusText(w, 0);
        }
    }
    return DDE_AnswerNumber(answers[kind]);
}

HDDEDATA DDE_OnBeginProgress(const char *arguments)
{
    unsigned id = 0;
    char message[ARG_MAX];
    if (!NextNumber(arguments, &id) || !NextString(0, message, sizeof message))
        return 0;
    return Progress(PROGRESS_BEGIN, id, message, 0);
}

HDDEDATA DDE_OnSetProgressRange(const char *arguments)
{
    unsigned id = 0, range = 0;
    if (!NextNumber(arguments, &id) || !NextNumber(0, &range))
        return 0;
    return Progress(PROGRESS_RANGE, id, 0, range);
}

HDDEDATA DDE_OnMakingProgress(const char *arguments)
{
    unsigned id = 0, amount = 0;
    char message[ARG_MAX];
    if (!NextNumber(arguments, &id) || !NextString(0, message, sizeof message) ||
        !NextNumber(0, &amount))
        return 0;
    return Progress(PROGRESS_MAKING, id, message, amount);
}

HDDEDATA DDE_OnEndProgress(const char *arguments)
{
    unsigned id = 0;
    if (!NextNumber(arguments, &id))
        return 0;
    return Progress(PROGRESS_END, id, 0, 0);
}

/* The viewer that the browser started has registered: its window's wait
 * ends.  Only a wait timer of a window answering that transaction is
 * stopped (the hidden window has timers of other kinds too). */
HDDEDATA DDE_OnRegisterDone(const char *arguments)
{
    unsigned transaction = 0;
    if (!NextNumber(arguments, &transaction) || !transaction)
        return 0;
    WindowRecord *w = DDE_FindWindowByTransaction(transaction);
    // The timer's number is the transaction. KillTimer succeeds only while that timer exists, so a
    // repeated report does not unblock the window's threads again.
    if (w && gHiddenWindow && KillTimer(gHiddenWindow, transaction))
        ASYNC_UnblockWindowThreads(w);
    return 0;
}
