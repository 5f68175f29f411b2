/* The URL bar of the toolbar: the address field with its visited list, the
 * Back and Forward buttons and the busy animation. */
#ifndef SHELL_URLBAR_H
#define SHELL_URLBAR_H

struct WindowRecord;

/* Computes the URL-bar height into gApp (start-up). */
int URLBAR_Init(void);
void URLBAR_AddToHistory(WindowRecord *window, const char *text);
void URLBAR_ResetLabel(WindowRecord *window, int showAddress);

#endif
