/* Notices the browser sends as a DDE client to applications that registered
 * for them through the DDE server: window and application close, progress
 * reports, load results, URL echoes, loads of schemes an application took
 * over, and the questions put to viewer applications.
 *
 * Each notice is one synchronous transaction on a conversation of its own.
 * None is started while the server is answering a transaction (the caller
 * may be waiting inside its own synchronous call) or while another notice
 * is under way: such notices wait in a queue that runs from the message
 * loop shortly after the last incoming transaction, and a notice whose
 * answer is needed then counts as unanswered. */
#ifndef SHELL_DDECLIENT_H
#define SHELL_DDECLIENT_H

#include "core/atom.h"

struct Request;
struct WindowRecord;

void DDE_SendWindowClose(WindowRecord *window);
void DDE_SendAppClose(void);
void DDE_SendBeginProgress(const char *app, unsigned transaction, const char *message);
void DDE_SendSetProgressRange(const char *app, unsigned transaction, int range);
/* 1 when the application asked to cancel the load (the window's threads
 * are then ended).  With skipRepeats a report equal to the last one sent
 * is not sent again. */
int DDE_SendMakingProgress(WindowRecord *window, const char *app, unsigned transaction,
                           const char *message, int amount, int skipRepeats = 1);
void DDE_SendEndProgress(const char *app, unsigned transaction);

/* The window's current address, presented type and number to the
 * applications registered for URL echoes. */
void DDE_SendURLEcho(WindowRecord *window);
/* The outcome of a transaction's load (or the header text of a HEAD
 * request); the record answering it forgets the transaction and its error
 * code, and a windowless record is closed. */
void DDE_SendLoadResult(unsigned transaction, unsigned windowId, int success);
void DDE_SendResult(unsigned transaction, unsigned windowId, const char *text);

/* The status a load result reports: the error code -1, -3 or -4, the
 * window's code (or -16) for another failure, else the window id. */
int DDE_LoadStatus(int errorCode, unsigned windowId, int success);

/* A load sent on to the application that took the URL's scheme over; its
 * id for the request goes to *windowId.  LOAD_DONE (29999) when it took
 * the request, else 0. */
int DDE_SendOpenURL(const char *url, const char *file, unsigned *windowId, unsigned flags,
                    const char *formData, const char *formType, const char *progressApp,
                    const char *resultApp);
/* The loader of every scheme taken over by an application. */
int DDE_ForwardProtocolURL(Request *request, WindowRecord *window);

/* Viewer applications.  1 when the registered viewer of the type is still
 * there (a gone one loses its registration). */
int DDE_CheckViewerApp(Atom type);
/* 1 when the service answers. */
int DDE_IsAppAlive(const char *service);
/* Starts a viewer application's command; 1 on success. */
int DDE_LaunchApplication(const char *command);
/* Non-zero when the type's viewer shows the window's document from its own
 * cache. */
int DDE_SendViewDocCache(WindowRecord *window, Atom type);
/* 1 and the file name the type's viewer wants in buffer, else 0. */
int DDE_SendQueryViewer(WindowRecord *window, Atom type, char *buffer, int size);
/* Tells the type's viewer that the file is ready. */
void DDE_SendViewDocFile(const char *file, const char *address, const char *type,
                         unsigned windowId);
/* Asks the service to register as viewer now; 1 when it will (the thread
 * waits for the registration). */
int DDE_SendRegisterNow(WindowRecord *window, const char *service);

/* An item for the application: the item itself, or "^" and the name of a
 * temporary file holding it when the item is long and the application
 * declared version 1 or later.  A new text (caller frees), or null. */
char *DDE_MakeItemText(const char *application, const char *item);

/* A poke without data to the application on the topic. */
void DDE_SendNotice(const char *application, const char *topic, const char *item);
/* Asks the protocol application of a forwarded load to cancel it; the
 * record goes when it agrees.  0 when the question could not be queued. */
struct DDEProgressClient;
int DDE_AskCancel(DDEProgressClient *record);
/* A type whose viewer application is gone or gave it back: a row made by
 * the registration goes, any other loses its viewer. */
void DDE_ForgetViewerType(Atom type);

/* Work that must not run inside a server transaction: run from the message
 * loop once the server has been quiet for a moment.  0 when it could not be
 * queued (the argument is then the caller's). */
typedef void (*DDEDeferredFn)(void *argument);
int DDE_Defer(DDEDeferredFn fn, void *argument);

/* The server's hooks: a transaction is being answered, and the last
 * incoming activity (which the queue waits out). */
void DDE_EnterServer(void);
void DDE_LeaveServer(void);
void DDE_NoteIncoming(void);
/* Drops the queue and deletes the long-item files (shutdown). */
void DDE_ClientShutdown(void);

#endif
