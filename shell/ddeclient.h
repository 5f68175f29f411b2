/* Notices the browser sends as a DDE client to applications that registered
 * for them: window and application close, progress reports, load results,
 * and the questions put to viewer applications. */
#ifndef SHELL_DDECLIENT_H
#define SHELL_DDECLIENT_H

#include "net/atom.h"

struct WindowRecord;

void DDE_SendWindowClose(WindowRecord *window);
void DDE_SendAppClose(void);
void DDE_SendBeginProgress(const char *app, unsigned transaction, const char *message);
void DDE_SendSetProgressRange(const char *app, unsigned transaction, int range);
/* 1 when the application asked to cancel the load. */
int DDE_SendMakingProgress(WindowRecord *window, const char *app, unsigned transaction,
                           const char *message, int amount);
void DDE_SendEndProgress(const char *app, unsigned transaction);

/* The window's current address, presented type and number to the
 * applications registered for URL echoes. */
void DDE_SendURLEcho(WindowRecord *window);
/* The outcome of a transaction's load (or the header text of a HEAD
 * request); the record answering it forgets the transaction and its error
 * code, and a windowless record is closed. */
void DDE_SendLoadResult(unsigned transaction, unsigned windowId, int success);
void DDE_SendResult(unsigned transaction, unsigned windowId, const char *text);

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

#endif
