/* The Helpers dialog: the file types of the MIME type table with the
 * helper applications that open them. */
#ifndef SHELL_HELPERS_H
#define SHELL_HELPERS_H

#include <windows.h>

/* Opens the dialog owned by the frame, or brings the open one forward. */
void DLG_HelpersOpen(HWND owner);

#endif
