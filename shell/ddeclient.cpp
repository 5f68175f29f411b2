/* The DDE client notices.  Every notice goes to the applications that
 * registered for it through the DDE server; with no server running there
 * are no registrations and no progress records, so nothing is sent. */
#include "shell/ddeclient.h"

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
