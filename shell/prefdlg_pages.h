/* The six pages of the Preferences dialog: child dialogs that show their
 * settings of gPrefs when made and store them on PM_PREF_STORE. */
#ifndef SHELL_PREFDLG_PAGES_H
#define SHELL_PREFDLG_PAGES_H

#include <windows.h>

/* Makes the page (PREF_PAGE_*) as a hidden child of the dialog; 0 when it
 * cannot be made. */
HWND PREFPAGE_Create(HWND dialog, int page);

/* Checks the values typed on the page before anything is stored: 1 when
 * all can be stored, else 0 after telling the user what is wrong, with the
 * focus on the field. */
int PREFPAGE_Check(HWND window, int page);

#endif
