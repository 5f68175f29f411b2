/* Push buttons of the bars ("%s_PUSHBTN") and the busy-animation button
 * ("%s_ANIMBTN"). */
#ifndef SHELL_PUSHBTN_H
#define SHELL_PUSHBTN_H

#include <windows.h>

int PUSHBTN_RegisterClass(void);
int ANIMBTN_RegisterClass(void);
void PUSHBTN_SetEnabled(HWND button, int enabled);

#endif
