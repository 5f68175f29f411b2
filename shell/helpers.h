/* The Helpers dialog: the file types of the MIME type table (except the
 * ones viewer applications registered over DDE) with the helper
 * applications that open them; types are added and edited through
 * Configure File Type, and deleted here.  It exists once, holds the modal
 * lock and keeps every other window disabled; the viewer table is written
 * to the INI file when it closes. */
#ifndef SHELL_HELPERS_H
#define SHELL_HELPERS_H

#include <windows.h>

extern HWND gHelpersDialog;

/* Opens the dialog owned by the frame, or brings the open one (or the
 * window it waits for) forward. */
void DLG_HelpersOpen(HWND owner);

#endif
