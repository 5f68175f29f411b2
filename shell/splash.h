/* The splash window: the product picture in the middle of the screen while
 * the browser starts. */
#ifndef SHELL_SPLASH_H
#define SHELL_SPLASH_H

#include <windows.h>

int SPLASH_RegisterClass(void);
HWND SPLASH_Create(void);
void SPLASH_Destroy(void);

#endif
