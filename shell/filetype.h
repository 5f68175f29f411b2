/* The Configure File Type dialog, on one row of the MIME type table: its
 * description, type (typed for a new type), suffixes, encoding, helper
 * application and DDE viewer service.  It exists once and disables its
 * owner while it is open. */
#ifndef SHELL_FILETYPE_H
#define SHELL_FILETYPE_H

#include <windows.h>

struct MimeType;

/* Opens the dialog on the row (zeroed first when isNew); the owner is told
 * with PM_DIALOG_DONE: wParam 1 (OK) or 0, lParam the edited row.  On OK
 * the row is also copied back into the caller's buffer.  The dialog, or 0
 * when it cannot be made (reported). */
HWND DLG_FileTypeOpen(HWND owner, MimeType *row, int isNew);

/* The open dialog, or 0. */
HWND DLG_FileTypeWindow(void);

/* Lets the user choose a program file; 1 with its full path in the buffer
 * (MAX_PATH + 1 bytes), else 0.  The directory and the filter chosen are
 * offered again next time. */
int DLG_FileTypeBrowseHelper(HWND owner, char *buffer);

/* The helper command for a chosen program: its path (quoted when it holds
 * a blank, so that the launcher runs exactly that program), a blank and
 * "%s" for the document's file name (size bytes). */
void DLG_FileTypeHelperCommand(const char *program, char *command, int size);

#endif
