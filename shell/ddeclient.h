/* Notices the browser sends as a DDE client to applications that registered
 * for them: window and application close, and progress reports. */
#ifndef SHELL_DDECLIENT_H
#define SHELL_DDECLIENT_H

struct WindowRecord;

void DDE_SendWindowClose(WindowRecord *window);
void DDE_SendAppClose(void);
void DDE_SendBeginProgress(const char *app, unsigned transaction, const char *message);
void DDE_SendSetProgressRange(const char *app, unsigned transaction, int range);
/* 1 when the application asked to cancel the load. */
int DDE_SendMakingProgress(WindowRecord *window, const char *app, unsigned transaction,
                           const char *message, int amount);
void DDE_SendEndProgress(const char *app, unsigned transaction);

#endif
