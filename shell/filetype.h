/* The Configure File Type dialog, on one row of the MIME type table. */
#ifndef SHELL_FILETYPE_H
#define SHELL_FILETYPE_H

#include <windows.h>

struct MimeType;

/* Opens the dialog on the row (a new zeroed one when isNew); the owner is
 * told with PM_DIALOG_DONE: wParam 1 (OK) or 0, lParam the edited row. */
void DLG_FileTypeOpen(HWND owner, MimeType *row, int isNew);

#endif
