/* The Preferences dialog: the pages on which the user changes the settings
 * of gPrefs, written to the INI file when confirmed. */
#ifndef SHELL_PREFDLG_H
#define SHELL_PREFDLG_H

#include <windows.h>

/* Opens the dialog owned by the frame (every other window disabled while
 * it is open). */
void PREFDLG_Open(HWND owner);

#endif
