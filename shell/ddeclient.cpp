/* The DDE client side: results, notices and progress for the applications
 * that registered through the server, loads and questions for protocol and
 * viewer applications.
 *
 * Every transaction goes through Transmit (one conversation, one
 * synchronous transaction, the conversation closed again).  A program that
 * is itself inside a synchronous DDE call must not be called back: a
 * transaction wanted while the server answers one, or while another of
 * ours runs, waits in a queue, and every transaction first waits until the
 * server has been quiet for a moment (the caller of the last one may still
 * be closing its conversation).  The queue runs from a timer of the
 * message loop. */
#include "shell/ddeclient.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/hashlist.h"
#include "core/list.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/document.h"
#include "net/mime.h"
#include "net/protocol.h"
#include "net/request.h"
#include "shell/ddeserver.h"
#include "shell/frame.h"
#include "shell/hidden.h"
#include "shell/toolbar.h"

// Builds the comma-separated items that tell other applications about loads, windows and progress,
// and sends them as pokes, or as requests when an answer matters. The public functions take the
// receiver from the registrations, format the item, and go through Poke or Ask to Send, which
// transmits at once or puts a copy in the queue. sServerDepth, sSending and sFlushing decide
// between the two, and the timer empties the queue later through Flush. Messages are handled while
// a transaction waits, so records and registrations can vanish meanwhile; names are copied before
// sending and windows are checked again afterwards.
enum {
    // In milliseconds, like the three below; an application that accepts the conversation but
    // never answers holds the caller up to this long.
    TRANSACTION_TIMEOUT = 120000,
    QUIET_MS = 150,          /* since the last incoming transaction */
    // Upper bound for WaitQuiet, so an application that keeps sending cannot hold us back for
    // ever.
    QUIET_WAIT_MAX = 2000,
    QUEUE_TICK_MS = 50,
    ANSWER_MAX = 1024,
    REGISTER_WAIT_MAX = 600  /* seconds a starting viewer may ask for */
};

// A count, because transactions can nest: one handled inside another must not make the server look
// idle when it ends.
static int sServerDepth;     /* the server answers a transaction */
static int sSending;         /* one of ours runs */
// Set while Flush empties the queue. It keeps Flush from nesting, and tells Send not to flush or
// wait again for what queued work sends.
static int sFlushing;
static DWORD sLastIncoming;
static UINT_PTR sQueueTimer;

/* What the answer of a queued transaction is for. */
typedef void (*AnswerFn)(unsigned context, int answered, unsigned firstWord);

// One queued piece of work, either a transaction or, when fn is set, a function call that leaves
// the other fields unused. It owns item and data; argument stays with whoever deferred the call
// and is not freed here.
struct Outgoing {
    char application[DDE_APP_NAME_MAX + 1];
    char topic[32];
    char *item;
    BYTE *data;
    DWORD dataLength;
    UINT type;
    AnswerFn onAnswer;
    unsigned context;
    DDEDeferredFn fn;        /* or work of another kind */
    void *argument;
    Outgoing *next;
};

static Outgoing *sQueue;
// Points at the link the next entry goes into: sQueue itself while the queue is empty, else the
// next field of the last entry.
static Outgoing **sQueueTail = &sQueue;
static List *sLongItemFiles; /* owned paths of the "^" files we made */

// The last progress report sent, kept once for the whole program and not per transaction;
// DDE_SendMakingProgress compares with it to drop repeats. An amount of -1 stands for no report
// yet.
static char sLastMessage[1024];
static int sLastAmount = -1;

void DDE_EnterServer(void)
{
    sServerDepth++;
}

void DDE_LeaveServer(void)
{
    // An unmatched leave must not take the count below zero, since MayTransmitNow asks for exactly
    // zero and nothing would be sent directly any more.
    if (sServerDepth > 0)
        sServerDepth--;
}

void DDE_NoteIncoming(void)
{
    sLastIncoming = GetTickCount();
}

static int MayTransmitNow(void)
{
    // Tested again after anything that handles messages, because an incoming transaction can
    // change the answer.
    return gDDEInstance && sServerDepth == 0 && sSending == 0;
}

/* Lets the caller of the last incoming transaction finish: only DDE
 * messages are handled meanwhile. */
static void WaitQuiet(void)
{
    // The tick differences are unsigned and stay right when GetTickCount wraps. With the last
    // incoming transaction at 1000 and the time now 1100, the loop runs about 50 ms more; a new
    // transaction meanwhile starts the 150 ms afresh, but not the 2000 ms limit.
    DWORD start = GetTickCount();
    while (GetTickCount() - sLastIncoming < QUIET_MS && GetTickCount() - start < QUIET_WAIT_MAX) {
        MSG msg;
        while (PeekMessageA(&msg, 0, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
}

/* One transaction.  A request's answer (at most size bytes) goes to answer
 * with its length; 1 when the application answered (a poke: acknowledged). */
static int Transmit(const char *application, const char *topic, const char *item,
                    const BYTE *data, DWORD dataLength, UINT type, BYTE *answer, DWORD size,
                    DWORD *length)
{
    if (length)
        *length = 0;
    if (!gDDEInstance || !application || !application[0] || !item)
        return 0;
    // A synchronous DdeClientTransaction runs a message loop while it waits, so timers and other
    // code can get back here; the raised count makes them queue instead of starting a second
    // transaction.
    sSending++;
    int ok = 0;
    HSZ service = DdeCreateStringHandleA(gDDEInstance, application, CP_WINANSI);
    HSZ topicName = DdeCreateStringHandleA(gDDEInstance, topic, CP_WINANSI);
    HSZ itemName = DdeCreateStringHandleA(gDDEInstance, item, CP_WINANSI);
    if (service && topicName && itemName) {
        HCONV conversation = DdeConnect(gDDEInstance, service, topicName, 0);
        if (conversation) {
            static const BYTE empty[1] = {0};
            DWORD result = 0;
            // A poke without data still carries one zero byte, an empty CF_TEXT string, because
            // for these notices the item holds the whole message.
            if (type == XTYP_POKE && !data) {
                data = empty;
                dataLength = 1;
            }
            HDDEDATA d = DdeClientTransaction((LPBYTE)data, data ? dataLength : 0, conversation,
                                              itemName, CF_TEXT, type, TRANSACTION_TIMEOUT,
                                              &result);
            // An answered request counts as success even when it is empty or no buffer was given;
            // an answer longer than the buffer is cut to size.
            if (type == XTYP_REQUEST) {
                if (d) {
                    DWORD got = answer && size ? DdeGetData(d, answer, size, 0) : 0;
                    if (length)
                        *length = got;
                    DdeFreeDataHandle(d);
                    ok = 1;
                }
            } else {
                // For a poke the transaction going through is not enough; the receiver must also
                // have set DDE_FACK in its status.
                ok = d != 0 && (type != XTYP_POKE || (result & DDE_FACK));
            }
            DdeDisconnect(conversation);
        }
    }
    // Each handle is released on its own, since one may exist when another could not be created.
    if (service)
        DdeFreeStringHandle(gDDEInstance, service);
    if (topicName)
        DdeFreeStringHandle(gDDEInstance, topicName);
    if (itemName)
        DdeFreeStringHandle(gDDEInstance, itemName);
    sSending--;
    return ok;
}

static unsigned FirstWord(const BYTE *bytes, DWORD length)
{
    // Answers are numbers of four bytes, lowest first: 2C 01 00 00 reads as 300. A shorter answer
    // counts as 0, the same as a refusal.
    if (length < 4)
        return 0;
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | ((unsigned)bytes[3] << 24);
}

/* --- The queue. */

static void FreeOutgoing(Outgoing *o)
{
    free(o->item);
    free(o->data);
    free(o);
}

// Runs an entry already taken off the queue; the caller frees it. Eight bytes are enough because
// only the first word of a late answer is passed on, and onAnswer gets 0 when there was no answer.
static void RunOne(Outgoing *o)
{
    if (o->fn) {
        o->fn(o->argument);
        return;
    }
    BYTE answer[8] = {0};
    DWORD length = 0;
    int ok = Transmit(o->application, o->topic, o->item, o->data, o->dataLength, o->type, answer,
                      sizeof answer, &length);
    if (o->onAnswer)
        o->onAnswer(o->context, ok, ok ? FirstWord(answer, length) : 0);
}

static void Flush(void)
{
    // Leaves the queue alone when it is being emptied further up the stack or when a transaction
    // is not allowed now; the timer tries again.
    if (sFlushing || !MayTransmitNow())
        return;
    sFlushing = 1;
    WaitQuiet();
    // Asked anew for each entry, as running one can handle messages and leave the server busy;
    // what remains stays queued in order.
    while (sQueue && MayTransmitNow()) {
        Outgoing *o = sQueue;
        sQueue = o->next;
        // With the last entry gone the tail must point back at sQueue, or the next Enqueue would
        // write into the freed entry.
        if (!sQueue)
            sQueueTail = &sQueue;
        RunOne(o);
        FreeOutgoing(o);
    }
    sFlushing = 0;
}

static void CALLBACK QueueTimer(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)window;
    (void)message;
    (void)id;
    (void)time;
    // A tick that comes too early just returns and leaves it to a later one, so the message loop
    // is not held up in WaitQuiet. Ticks delivered while one of our own transactions waits also
    // end here.
    if (!MayTransmitNow() || sFlushing || GetTickCount() - sLastIncoming < QUIET_MS)
        return;
    Flush();
    // The work may have queued more, so the timer stops only when nothing is left; the cleared id
    // lets Enqueue start a new one.
    if (!sQueue && sQueueTimer) {
        KillTimer(0, sQueueTimer);
        sQueueTimer = 0;
    }
}

static void Enqueue(Outgoing *o)
{
    // Appends, so that entries are sent in the order they were wanted.
    o->next = 0;
    *sQueueTail = o;
    sQueueTail = &o->next;
    if (!sQueueTimer)
        sQueueTimer = SetTimer(0, 0, QUEUE_TICK_MS, QueueTimer);
}

int DDE_Defer(DDEDeferredFn fn, void *argument)
{
    // The call is never made from here, even when sending would be allowed; it comes later from
    // Flush. On 0 nothing was queued and fn will not run, so the caller still has to deal with
    // argument.
    Outgoing *o = (Outgoing *)calloc(1, sizeof(Outgoing));
    if (!o)
        return 0;
    o->fn = fn;
    o->argument = argument;
    Enqueue(o);
    return 1;
}

/* Sends now when that is safe (after what waits before it), else queues
 * the transaction; a queued one counts as unanswered for the caller. */
static int Send(const char *application, const char *topic, const char *item, const BYTE *data,
                DWORD dataLength, UINT type, BYTE *answer, DWORD size, DWORD *length,
                AnswerFn onAnswer = 0, unsigned context = 0)
{
    if (length)
        *length = 0;
    if (!gDDEInstance || !application || !application[0] || !item)
        return 0;
    if (MayTransmitNow()) {
        // Entries already waiting go first to keep the order. During a flush this is skipped,
        // because Flush has done the waiting.
        if (!sFlushing) {
            Flush();
            WaitQuiet();
        }
        // Both conditions can have changed during the flush and the wait. If entries remain, this
        // one joins the end of the queue instead of overtaking them, except when it comes from
        // within a running flush.
        if (MayTransmitNow() && (sFlushing || !sQueue)) {
            int ok = Transmit(application, topic, item, data, dataLength, type, answer, size,
                              length);
            // The callback runs on the direct path too, so a caller that gives one handles both
            // cases in one place. It is not called when the transaction could not be queued.
            if (onAnswer)
                onAnswer(context, ok, ok && answer ? FirstWord(answer, *length) : 0);
            return ok;
        }
    }
    // The caller's strings and buffers may be gone by the time this is sent, so everything is
    // copied; the caller's answer buffer is not kept, and a late answer reaches only onAnswer.
    Outgoing *o = (Outgoing *)calloc(1, sizeof(Outgoing));
    if (!o)
        return 0;
    snprintf(o->application, sizeof o->application, "%s", application);
    snprintf(o->topic, sizeof o->topic, "%s", topic);
    o->item = STR_Dup(item);
    o->data = data && dataLength ? (BYTE *)malloc(dataLength) : 0;
    if (!o->item || (data && dataLength && !o->data)) {
        FreeOutgoing(o);
        return 0;
    }
    if (o->data)
        memcpy(o->data, data, dataLength);
    o->dataLength = o->data ? dataLength : 0;
    o->type = type;
    o->onAnswer = onAnswer;
    o->context = context;
    Enqueue(o);
    return 0;
}

static void Poke(const char *application, const char *topic, const char *item)
{
    // A null text means the item could not be made, and nothing is sent.
    char *text = DDE_MakeItemText(application, item);
    if (text)
        Send(application, topic, text, 0, 0, XTYP_POKE, 0, 0, 0);
    free(text);
}

/* A request's first word; 0 when unanswered. */
static int Ask(const char *application, const char *topic, const char *item, unsigned *word)
{
    BYTE answer[8] = {0};
    DWORD length = 0;
    char *text = DDE_MakeItemText(application, item);
    // Only a transaction sent at once can give 1; a queued request returns 0 with a word of 0, and
    // its answer is dropped later because no callback is given.
    int ok = text && Send(application, topic, text, 0, 0, XTYP_REQUEST, answer, sizeof answer,
                          &length);
    free(text);
    *word = ok ? FirstWord(answer, length) : 0;
    return ok;
}

void DDE_SendNotice(const char *application, const char *topic, const char *item)
{
    Poke(application, topic, item);
}

void DDE_ClientShutdown(void)
{
    /* what waits is still sent: the close notices of the exit among it */
    sServerDepth = 0;
    Flush();
    // Flush leaves entries behind when one of our transactions is still running or a flush is
    // already under way; these are dropped unsent.
    while (sQueue) {
        Outgoing *o = sQueue;
        sQueue = o->next;
        FreeOutgoing(o);
    }
    sQueueTail = &sQueue;
    if (sQueueTimer)
        KillTimer(0, sQueueTimer);
    sQueueTimer = 0;
    // The list starts with a head node that holds no path, so it is empty when the head has no
    // successor.
    while (sLongItemFiles && sLongItemFiles->next) {
        char *path = (char *)LIST_RemoveFirstAdded(sLongItemFiles);
        DeleteFileA(path);
        free(path);
    }
    LIST_Free(sLongItemFiles);
    sLongItemFiles = 0;
    sLastMessage[0] = 0;
    sLastAmount = -1;
}

/* --- Items. */

char *DDE_MakeItemText(const char *application, const char *item)
{
    DDEAppVersion *v = application ? DDE_FindAppVersion(application) : 0;
    // Items of up to 255 characters go as they are, DDE string handles being limited to that
    // length. Longer ones go into a file only for an application registered with major version 1
    // or higher; for others the text stays unchanged.
    if (!v || v->major < 1 || strlen(item) < 256)
        return STR_Dup(item);
    char directory[MAX_PATH * 2], path[MAX_PATH * 2];
    if (PREF_GetTempDir(sizeof directory, directory) <= 0 ||
        !GetTempFileNameA(directory, "A", 0, path))
        return 0;
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    size_t n = strlen(item);
    int written = fwrite(item, 1, n, f) == n;
    // A failed close can mean the last bytes never reached the disk, so it counts as a failed
    // write and the file goes.
    if (fclose(f) != 0 || !written) {
        DeleteFileA(path);
        return 0;
    }
    char full[MAX_PATH * 2];
    // The receiver has its own current directory, so it needs the full path.
    if (!GetFullPathNameA(path, sizeof full, full, 0))
        snprintf(full, sizeof full, "%s", path);
    /* left to the receiver, deleted at exit when it is still there */
    if (!sLongItemFiles)
        sLongItemFiles = LIST_Create();
    char *kept = STR_Dup(full);
    if (!kept || !sLongItemFiles || LIST_Add(sLongItemFiles, kept) != 0)
        free(kept);
    // The two extra bytes are for the caret and the terminator.
    char *text = (char *)malloc(strlen(full) + 2);
    if (text)
        sprintf(text, "^%s", full);
    return text;
}

/* "%s" fields of items are quoted; a text that could not be made is sent
 * as nothing at all. */
static char *Quote(const char *text)
{
    return DDE_QuoteString(text ? text : "");
}

/* --- Load results. */

int DDE_LoadStatus(int errorCode, unsigned windowId, int success)
{
    // These three codes are reported even for a load marked as successful. Otherwise success gives
    // the window id and failure a negative number: -7 stays -7, while a failure with code 0
    // becomes -16.
    if (errorCode == -1 || errorCode == -3 || errorCode == -4)
        return errorCode;
    if (!success)
        return errorCode < 0 ? errorCode : -16;
    return (int)windowId;
}

/* The transaction's records go and the window forgets it (also when no
 * application waits for it: a windowless job must not outlive its load). */
static void EndTransaction(unsigned transaction, DDERegistration *r, WindowRecord *w)
{
    // Frees the registration and may close the window's record, so callers copy what they still
    // need from either before this call.
    DDE_RemoveRegistration(r);
    DDEProgressClient *p = DDE_FindProgressByTransaction(transaction);
    if (p)
        DDE_RemoveProgressClient(p);
    w->ddeTransaction = 0;
    w->jobError = 0;
    if (w->type == WINDOW_JOB)
        FRAME_CloseRecord(w);
}

void DDE_SendLoadResult(unsigned transaction, unsigned windowId, int success)
{
    // The window is found by its transaction number, and without one there is nothing to end or
    // report; a second call for the same transaction therefore does nothing.
    DDERegistration *r = DDE_FindRegistrationByTransaction(transaction);
    WindowRecord *w = transaction ? DDE_FindWindowByTransaction(transaction) : 0;
    if (!w)
        return;
    if (!r) {
        EndTransaction(transaction, 0, w);
        return;
    }
    // A window opened just for this request is closed again when its load fails. The close is
    // posted, so the record is still usable below.
    if (!success && r->newWindow && w->frameWindow)
        PostMessageA(w->frameWindow, WM_CLOSE, 0, 0);
    // The document was loaded from a file; it takes the address given in the registration, and the
    // toolbar is refreshed to show it. If the copy fails the old address stays.
    if (success && strcmp(r->answerTopic, "WWW_ShowFileResult") == 0 && r->url &&
        w->currentDoc) {
        char *url = STR_Dup(r->url);
        if (url) {
            free(w->currentDoc->url);
            w->currentDoc->url = url;
            TBAR_BroadcastRefresh(w);
        }
    }
    if (r->application[0]) {
        char item[64];
        // The status is worked out before EndTransaction, which clears jobError.
        snprintf(item, sizeof item, "%ld,%ld", (long)transaction,
                 (long)DDE_LoadStatus(w->jobError, windowId, success));
        // The registration is gone by the time the poke is sent, so its names are copied first.
        // Ending the transaction first also means that messages handled during the poke no longer
        // find it.
        char application[DDE_APP_NAME_MAX + 1], topic[32];
        snprintf(application, sizeof application, "%s", r->application);
        snprintf(topic, sizeof topic, "%s", r->answerTopic);
        EndTransaction(transaction, r, w);
        Poke(application, topic, item);
        return;
    }
    EndTransaction(transaction, r, w);
}

void DDE_SendResult(unsigned transaction, unsigned windowId, const char *text)
{
    DDERegistration *r = DDE_FindRegistrationByTransaction(transaction);
    WindowRecord *w = transaction ? DDE_FindWindowByTransaction(transaction) : 0;
    if (!w)
        return;
    if (!r) {
        EndTransaction(transaction, 0, w);
        return;
    }
    // Same order as in DDE_SendLoadResult: copy the names, drop the records, then send.
    char application[DDE_APP_NAME_MAX + 1], topic[32];
    snprintf(application, sizeof application, "%s", r->application);
    snprintf(topic, sizeof topic, "%s", r->answerTopic);
    EndTransaction(transaction, r, w);
    if (!application[0])
        return;
    char item[64];
    snprintf(item, sizeof item, "%ld,%ld", (long)transaction, (long)windowId);
    char *itemText = DDE_MakeItemText(application, item);
    if (itemText) {
        // Here the text travels as the poke's data and only the two numbers are in the item. An
        // empty text is passed as no data, which Transmit turns into a single zero byte.
        size_t n = text ? strlen(text) : 0;
        Send(application, topic, itemText, n ? (const BYTE *)text : 0, (DWORD)n, XTYP_POKE, 0, 0,
             0);
    }
    free(itemText);
}

/* --- Notices to every registered application.  The names are taken first:
 * the list may change while a notice is under way. */

struct Targets {
    // Room for 64 receivers; Collect stops there, and registrations further down the list get no
    // notice.
    char names[64][DDE_APP_NAME_MAX + 1];
    int count;
};

// Topics are compared without regard to case. With byWindow set only registrations for that window
// count; without it window is ignored.
static void Collect(Targets *t, const char *topic, int byWindow, unsigned window)
{
    t->count = 0;
    for (DDERegistration *r = gDDERegistrations; r && t->count < 64; r = r->next)
        if (STR_CompareNoCase(r->answerTopic, topic) == 0 && (!byWindow || r->window == window))
            snprintf(t->names[t->count++], DDE_APP_NAME_MAX + 1, "%s", r->application);
}

void DDE_SendURLEcho(WindowRecord *window)
{
    Document *d = window ? window->currentDoc : 0;
    if (!d)
        return;
    Targets t;
    Collect(&t, "WWW_URLEcho", 0, 0);
    if (!t.count)
        return;
    // The item is built once and poked to each receiver. The 32 spare bytes hold the commas, the
    // window id, the empty quoted field and the terminator.
    char *url = Quote(d->url);
    const char *typeName = window->presentedType ? ATOM_Name(window->presentedType) : 0;
    char *type = Quote(typeName);
    char *item = url && type ? (char *)malloc(strlen(url) + strlen(type) + 32) : 0;
    if (item) {
        sprintf(item, "%s,%s,%d,\"\"", url, type, (int)window->windowId);
        for (int i = 0; i < t.count; i++)
            Poke(t.names[i], "WWW_URLEcho", item);
    }
    free(url);
    free(type);
    free(item);
}

void DDE_SendWindowClose(WindowRecord *window)
{
    if (!window)
        return;
    Targets t;
    Collect(&t, "WWW_WindowClose", 1, window->windowId);
    char item[64];
    // The second number tells the receiver whether this window closes alone (0) or the whole
    // program is ending (1).
    snprintf(item, sizeof item, "%ld,%d", (long)window->windowId, gApp.exiting ? 1 : 0);
    for (int i = 0; i < t.count; i++)
        Poke(t.names[i], "WWW_WindowClose", item);
}

void DDE_SendAppClose(void)
{
    Targets t;
    Collect(&t, "WWW_AppClose", 0, 0);
    for (int i = 0; i < t.count; i++)
        Send(t.names[i], "WWW_AppClose", "QUORIN", 0, 0, XTYP_POKE, 0, 0, 0);
}

/* --- Progress. */

static int Follows(const char *application, unsigned transaction)
{
    if (!application || !application[0])
        return 0;
    // Progress goes only to an application that has a progress record for this very transaction;
    // once the record is removed, later reports stop here by themselves.
    for (DDEProgressClient *p = gDDEProgressClients; p; p = p->next)
        if (p->transaction == transaction && strcmp(p->progressApp, application) == 0)
            return 1;
    return 0;
}

void DDE_SendBeginProgress(const char *app, unsigned transaction, const char *message)
{
    if (!Follows(app, transaction))
        return;
    char *quoted = Quote(message);
    char *item = quoted ? (char *)malloc(strlen(quoted) + 16) : 0;
    if (item) {
        // The message is quoted, so a comma inside it is not taken for a field separator.
        sprintf(item, "%ld,%s", (long)transaction, quoted);
        Poke(app, "WWW_BeginProgress", item);
    }
    free(quoted);
    free(item);
}

void DDE_SendSetProgressRange(const char *app, unsigned transaction, int range)
{
    if (!Follows(app, transaction))
        return;
    char item[64];
    snprintf(item, sizeof item, "%ld,%ld", (long)transaction, (long)range);
    Poke(app, "WWW_SetProgressRange", item);
}

void DDE_SendEndProgress(const char *app, unsigned transaction)
{
    if (!Follows(app, transaction))
        return;
    char item[32];
    snprintf(item, sizeof item, "%ld", (long)transaction);
    Poke(app, "WWW_EndProgress", item);
}

int DDE_SendMakingProgress(WindowRecord *window, const char *app, unsigned transaction,
                           const char *message, int amount, int skipRepeats)
{
    if (!Follows(app, transaction))
        return 0;
    if (!message)
        message = "";
    // Only the first 1023 characters are compared, as that is all sLastMessage holds. The memory
    // is updated before sending, so a report that gets queued or fails is not repeated either.
    if (skipRepeats && amount == sLastAmount && strncmp(message, sLastMessage, 1023) == 0)
        return 0;
    snprintf(sLastMessage, sizeof sLastMessage, "%s", message);
    sLastAmount = amount;
    char *quoted = Quote(message);
    char *item = quoted ? (char *)malloc(strlen(quoted) + 32) : 0;
    unsigned cancel = 0;
    if (item) {
        sprintf(item, "%ld,%s,%ld", (long)transaction, quoted, (long)amount);
        // app may point into the window or a record that is gone after the request, and it is
        // needed again to end the progress.
        char application[DDE_APP_NAME_MAX + 1];
        snprintf(application, sizeof application, "%s", app);
        Ask(application, "WWW_MakingProgress", item, &cancel);
        // A non-zero answer asks us to cancel. A report that was queued gives no answer, so it
        // never cancels. The window is checked against the list because it may have closed during
        // the request.
        if (cancel && window && WIN_IsListed(window)) {
            DDE_SendEndProgress(application, transaction);
            /* the bracket is closed: later pops report nothing */
            window->progressApp[0] = 0;
            ASYNC_EndWindowThreads(window);
        }
    }
    free(quoted);
    free(item);
    // Tells the caller to stop also when the window has vanished meanwhile; without a window there
    // is nothing to cancel.
    return cancel != 0 && window != 0;
}

/* --- Protocol applications. */

int DDE_SendOpenURL(const char *url, const char *file, unsigned *windowId, unsigned flags,
                    const char *formData, const char *formType, const char *progressApp,
                    const char *resultApp)
{
    char scheme[64];
    const char *colon = strchr(url, ':');
    size_t n = colon ? (size_t)(colon - url) : strlen(url);
    if (n >= sizeof scheme)
        return 0;
    memcpy(scheme, url, n);
    scheme[n] = 0;
    const char *application = 0;
    for (DDERegistration *r = gDDERegistrations; r && !application; r = r->next)
        if (r->scheme && strcmp(r->scheme, scheme) == 0)
            application = r->application;
    if (!application)
        return 0;
    // The registration could be removed while the request waits, so its name is copied first.
    char target[DDE_APP_NAME_MAX + 1];
    snprintf(target, sizeof target, "%s", application);
    const char *texts[] = {url, file, formData, formType, progressApp, resultApp};
    char *q[6];
    size_t total = 64;
    int ok = 1;
    for (int i = 0; i < 6; i++) {
        q[i] = Quote(texts[i]);
        // One field that could not be quoted is enough to send nothing, since a missing field
        // would shift those after it.
        ok = ok && q[i];
        total += q[i] ? strlen(q[i]) + 1 : 0;
    }
    char *item = ok ? (char *)malloc(total) : 0;
    unsigned answer = 0;
    int answered = 0;
    if (item) {
        sprintf(item, "%s,%s,%lu,%lu,%s,%s,%s,%s", q[0], q[1], (unsigned long)*windowId,
                (unsigned long)flags, q[2], q[3], q[4], q[5]);
        // The application answers with the id of the window it used, which replaces the caller's.
        // An answer of 0 means it refused, and a request that was only queued counts as not
        // handled.
        answered = Ask(target, "WWW_OpenURL", item, &answer);
    }
    for (int i = 0; i < 6; i++)
        free(q[i]);
    free(item);
    if (!answered)
        return 0;
    *windowId = answer;
    return answer ? LOAD_DONE : 0;
}

int DDE_ForwardProtocolURL(Request *request, WindowRecord *window)
{
    const char *address = request && request->address ? request->address->requestedAddress : 0;
    if (!address)
        return LOAD_FAILED;
    char scheme[64];
    const char *colon = strchr(address, ':');
    size_t n = colon ? (size_t)(colon - address) : strlen(address);
    if (n >= sizeof scheme)
        return LOAD_FAILED;
    memcpy(scheme, address, n);
    scheme[n] = 0;
    int listed = 0;
    // The walk starts behind the list's head. Only schemes in gProtocolList are forwarded; any
    // other address fails before an application is looked for.
    for (ListNode *node = gProtocolList ? gProtocolList->next : 0; node && !listed;
         node = node->next) {
        ProtocolRecord *record = (ProtocolRecord *)node->object;
        listed = record && record->scheme && strcmp(record->scheme, scheme) == 0;
    }
    if (!listed)
        return LOAD_FAILED;
    // A local copy takes the answered id, so the window's own id stays as it is. Window 0 stands
    // for none.
    unsigned id = window ? window->windowId : 0;
    const char *post = request->postData;
    return DDE_SendOpenURL(address, 0, &id, 0, post ? post : "",
                           post ? "application/x-www-form-urlencoded" : "", "QUORIN", "QUORIN");
}

// Called with the answer to DDE_AskCancel, at once or from the queue. The record is looked up by
// transaction number because it may have gone in between; without an agreeing answer it stays.
static void CancelAnswered(unsigned transaction, int answered, unsigned word)
{
    if (!answered || !word)
        return;
    DDEProgressClient *p = DDE_FindProgressByTransaction(transaction);
    if (p)
        DDE_RemoveProgressClient(p);
}

int DDE_AskCancel(DDEProgressClient *record)
{
    char item[32];
    snprintf(item, sizeof item, "%ld", (long)record->remoteId);
    char *text = DDE_MakeItemText(record->protocolApp, item);
    if (!text)
        return 0;
    BYTE answer[8];
    DWORD length = 0;
    // The item carries the id the protocol application gave, while the context is our own
    // transaction number for CancelAnswered. The return value 1 says only that the question was
    // passed on, not that the load was cancelled.
    Send(record->protocolApp, "WWW_CancelTransaction", text, 0, 0, XTYP_REQUEST, answer,
         sizeof answer, &length, CancelAnswered, record->transaction);
    free(text);
    return 1;
}

/* --- Viewer applications. */

static DDERegistration *ViewerOf(Atom type)
{
    // A type of 0 has no viewer, so registrations without a type are never matched.
    for (DDERegistration *r = gDDERegistrations; type && r; r = r->next)
        if (r->mimeType == type)
            return r;
    return 0;
}

void DDE_ForgetViewerType(Atom type)
{
    MimeType *row = MIME_FindByAtom(type);
    if (!row)
        return;
    // A row that exists only because a viewer registered goes with it; a row from elsewhere stays
    // and just loses its link to the viewer.
    if (row->madeByRegistration)
        MIME_Remove(type);
    else
        row->ddeServiceInUse[0] = 0;
}

/* 1 alive, 0 gone, -1 when no conversation may be tried now. */
static int AppAlive(const char *service)
{
    if (!service || !service[0])
        return 0;
    // An application in the list of known services counts as alive without a conversation.
    if (gDDEKnownServices && HLIST_Find(gDDEKnownServices, service, 0, 0) >= 0)
        return 1;
    if (!gDDEInstance)
        return 0;
    // Connecting now could call back a program that is waiting for us, so the question is left
    // open.
    if (!MayTransmitNow())
        return -1;
    WaitQuiet();
    sSending++;
    int alive = 0;
    HSZ s = DdeCreateStringHandleA(gDDEInstance, service, CP_WINANSI);
    HSZ t = DdeCreateStringHandleA(gDDEInstance, "1", CP_WINANSI);
    if (s && t) {
        // Opening the conversation is the whole test; no transaction follows.
        HCONV c = DdeConnect(gDDEInstance, s, t, 0);
        if (c) {
            alive = 1;
            DdeDisconnect(c);
        }
    }
    if (s)
        DdeFreeStringHandle(gDDEInstance, s);
    if (t)
        DdeFreeStringHandle(gDDEInstance, t);
    sSending--;
    return alive;
}

int DDE_IsAppAlive(const char *service)
{
    // An open question (-1) counts as alive here, and in DDE_CheckViewerApp too, so a viewer is
    // not given up just because we were busy.
    return AppAlive(service) != 0;
}

int DDE_CheckViewerApp(Atom type)
{
    DDERegistration *r = ViewerOf(type);
    if (!r)
        return 0;
    if (AppAlive(r->application))
        return 1;
    // The type is forgotten along with the registration, so the next document of this type is not
    // offered to a viewer that has gone.
    DDE_RemoveRegistration(r);
    DDE_ForgetViewerType(type);
    return 0;
}

int DDE_LaunchApplication(const char *command)
{
    return command && command[0] && APP_RunProgram(command) == 0;
}

/* The window's page address with its fragment, quoted. */
static char *QuotedPageAddress(WindowRecord *window)
{
    URLRecord *a = window && window->pageRequest ? window->pageRequest->address : 0;
    const char *address = a && a->requestedAddress ? a->requestedAddress : "";
    const char *fragment = a && a->requestedFragment ? a->requestedFragment : 0;
    // Two more bytes for the "#" and the terminator. A window without a page request gives a
    // quoted empty address; null means out of memory.
    char *joined = (char *)malloc(strlen(address) + (fragment ? strlen(fragment) : 0) + 2);
    if (!joined)
        return 0;
    sprintf(joined, fragment && fragment[0] ? "%s#%s" : "%s", address, fragment);
    char *quoted = Quote(joined);
    free(joined);
    return quoted;
}

/* Without a registered viewer nobody took the document: 0, so that the
 * caller writes and presents it itself. */
int DDE_SendViewDocCache(WindowRecord *window, Atom type)
{
    DDERegistration *r = ViewerOf(type);
    if (!r || !window)
        return 0;
    char application[DDE_APP_NAME_MAX + 1];
    snprintf(application, sizeof application, "%s", r->application);
    char *url = QuotedPageAddress(window);
    char *item = url ? (char *)malloc(strlen(url) + 16) : 0;
    unsigned answer = 0;
    if (item) {
        sprintf(item, "%s,%ld", url, (long)window->windowId);
        Ask(application, "WWW_ViewDocCache", item, &answer);
    }
    free(url);
    free(item);
    // What the viewer answers is returned as it came; 0 also covers a request that was queued or
    // not answered.
    return (int)answer;
}

/* A viewer names the file it wants written: a full path of a plain file
 * name, never a device. */
static int IsAcceptableTarget(const char *name)
{
    // Wants a drive letter, a colon and a slash, so relative names and network paths are turned
    // down. The tests stop at the first mismatch and do not read past the end of a short name.
    if (!(((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
          name[1] == ':' && (name[2] == '\\' || name[2] == '/')))
        return 0;
    const char *base = name;
    for (const char *p = name; *p; p++)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    if (!base[0])
        return 0;
    static const char *const devices[] = {"CON", "PRN", "AUX", "NUL", "COM", "LPT", "CLOCK$"};
    for (size_t i = 0; i < sizeof devices / sizeof devices[0]; i++) {
        size_t n = strlen(devices[i]);
        if (STR_CompareNoCaseN(base, devices[i], (int)n) != 0)
            continue;
        const char *rest = base + n;
        // COM and LPT are refused with or without one digit, and an extension does not help:
        // "com1.txt" leaves ".txt" after the digit and is refused, while "console.txt" leaves
        // "sole.txt" and passes.
        if (n == 3 && (i == 4 || i == 5) && *rest >= '0' && *rest <= '9')
            rest++;
        if (*rest == 0 || *rest == '.')
            return 0;
    }
    return 1;
}

int DDE_SendQueryViewer(WindowRecord *window, Atom type, char *buffer, int size)
{
    // Cleared first, so the caller finds an empty string whenever 0 is returned.
    if (buffer && size > 0)
        buffer[0] = 0;
    DDERegistration *r = ViewerOf(type);
    if (!r || !window || !buffer || size <= 1)
        return 0;
    char application[DDE_APP_NAME_MAX + 1];
    snprintf(application, sizeof application, "%s", r->application);
    char *url = QuotedPageAddress(window);
    char *typeText = Quote(ATOM_Name(type));
    char *item = url && typeText ? (char *)malloc(strlen(url) + strlen(typeText) + 2) : 0;
    // One byte more than Send may fill, so the answer stays terminated even when it takes up the
    // full size.
    char *answer = (char *)calloc(1, (size_t)size + 1);
    int result = 0;
    if (item && answer) {
        sprintf(item, "%s,%s", url, typeText);
        char *itemText = DDE_MakeItemText(application, item);
        DWORD length = 0;
        if (itemText &&
            Send(application, "WWW_QueryViewer", itemText, 0, 0, XTYP_REQUEST, (BYTE *)answer,
                 (DWORD)size, &length) &&
            answer[0]) {
            answer[size] = 0;
            char *name = answer;
            size_t n = strlen(name);
            // Quotes are taken off only as a pair; a lone one stays in the name and is judged with
            // it.
            if (n >= 2 && name[0] == '"' && name[n - 1] == '"') {
                name[n - 1] = 0;
                name++;
            }
            if (name[0] && IsAcceptableTarget(name)) {
                snprintf(buffer, (size_t)size, "%s", name);
                result = 1;
            }
        }
        free(itemText);
    }
    free(url);
    free(typeText);
    free(item);
    free(answer);
    return result;
}

void DDE_SendViewDocFile(const char *file, const char *address, const char *type,
                         unsigned windowId)
{
    // A missing type gives no viewer, and nothing is sent.
    DDERegistration *r = ViewerOf(type ? ATOM_For(type) : 0);
    if (!r)
        return;
    char application[DDE_APP_NAME_MAX + 1];
    snprintf(application, sizeof application, "%s", r->application);
    char *q[3] = {Quote(file), Quote(address), Quote(type)};
    char *item = q[0] && q[1] && q[2]
                     ? (char *)malloc(strlen(q[0]) + strlen(q[1]) + strlen(q[2]) + 16)
                     : 0;
    if (item) {
        sprintf(item, "%s,%s,%s,%ld", q[0], q[1], q[2], (long)windowId);
        Poke(application, "WWW_ViewDocFile", item);
    }
    for (int i = 0; i < 3; i++)
        free(q[i]);
    free(item);
}

int DDE_SendRegisterNow(WindowRecord *window, const char *service)
{
    if (!window || !service || !service[0] || !gHiddenWindow)
        return 0;
    // The number is offered to the viewer before it is taken; the counter moves on only once the
    // viewer has accepted, so a refusal uses up no number.
    unsigned transaction = gDDETransactionCounter;
    char item[64];
    snprintf(item, sizeof item, "\"QUORIN\",%ld", (long)transaction);
    unsigned seconds = 0;
    // The request can outlast the window, so the record is checked before it is written to.
    if (!Ask(service, "WWW_RegisterNow", item, &seconds) || !WIN_IsListed(window))
        return 0;
    // The viewer says how many seconds it needs. An answer of 900 is cut to 600, which also keeps
    // the product with 1000 below in range.
    if (seconds > REGISTER_WAIT_MAX)
        seconds = REGISTER_WAIT_MAX;
    window->ddeTransaction = transaction;
    // The timer's id is the transaction number, so the hidden window can tell which registration
    // has run out of time.
    SetTimer(gHiddenWindow, transaction, seconds * 1000, 0);
    gDDETransactionCounter++;
    return 1;
}
