/* The DDE client notices.  Every notice goes to the applications that
 * registered for it through the DDE server; with no server running there
 * are no registrations and no progress records, so nothing is sent, no
 * viewer application answers, and a transaction's result only releases
 * the record that answered it. */
#include "shell/ddeclient.h"

#include "core/program.h"
#include "core/window.h"
#include "shell/frame.h"

void DDE_SendWindowClose(WindowRecord *window)
{
    (void)window;
}

void DDE_SendAppClose(void)
{
}

void DDE_SendBeginProgress(const char *app, unsigned transaction, const char *message)
{
    (void)app;
    (void)transaction;
    (void)message;
}

void DDE_SendSetProgressRange(const char *app, unsigned transaction, int range)
{
    (void)app;
    (void)transaction;
    (void)range;
}

int DDE_SendMakingProgress(WindowRecord *window, const char *app, unsigned transaction,
                           const char *message, int amount)
{
    (void)window;
    (void)app;
    (void)transaction;
    (void)message;
    (void)amount;
    return 0;
}

void DDE_SendEndProgress(const char *app, unsigned transaction)
{
    (void)app;
    (void)transaction;
}

void DDE_SendURLEcho(WindowRecord *window)
{
    (void)window;
}

void DDE_SendLoadResult(unsigned transaction, unsigned windowId, int success)
{
    (void)windowId;
    (void)success;
    WindowRecord *w = WIN_FindByTransaction(transaction);
    if (!w)
        return;
    w->ddeTransaction = 0;
    w->jobError = 0;
    if (w->type == WINDOW_JOB)
        FRAME_CloseRecord(w);
}

void DDE_SendResult(unsigned transaction, unsigned windowId, const char *text)
{
    (void)text;
    DDE_SendLoadResult(transaction, windowId, 1);
}

int DDE_CheckViewerApp(Atom type)
{
    (void)type;
    return 0;
}

int DDE_IsAppAlive(const char *service)
{
    (void)service;
    return 0;
}

int DDE_LaunchApplication(const char *command)
{
    return APP_RunProgram(command) == 0;
}

int DDE_SendViewDocCache(WindowRecord *window, Atom type)
{
    (void)window;
    (void)type;
    return 0;
}

int DDE_SendQueryViewer(WindowRecord *window, Atom type, char *buffer, int size)
{
    (void)window;
    (void)type;
    if (buffer && size > 0)
        buffer[0] = 0;
    return 0;
}

void DDE_SendViewDocFile(const char *file, const char *address, const char *type,
                         unsigned windowId)
{
    (void)file;
    (void)address;
    (void)type;
    (void)windowId;
}

int DDE_SendRegisterNow(WindowRecord *window, const char *service)
{
    (void)window;
    (void)service;
    return 0;
}
