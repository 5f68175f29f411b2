/* The Save As file dialog of the browser: the one file-save dialog, which
 * remembers the last directory and filter for the program's run, offers
 * the filter list the caller's kind names, and keeps every other window
 * disabled while it is open. */
#ifndef SHELL_SAVEAS_H
#define SHELL_SAVEAS_H

#include <windows.h>
#include <commdlg.h>

/* Filter kinds. */
enum {
    SAVEAS_HTML = 1,        /* also any unknown kind */
    SAVEAS_ALL = 2,
    SAVEAS_HTML_OR_TEXT = 3,
    SAVEAS_GIF = 4,
    SAVEAS_JPEG = 5,
    SAVEAS_AU = 6,
    SAVEAS_AIFF = 7,
    SAVEAS_TEXT = 8
};

/* Asks for a file to write; path holds MAX_PATH + 1 characters in and out.
 * kind chooses the filter list.  The chosen filter index (from 1), or -1
 * when cancelled or when the dialog could not start. */
int DLG_SaveAs(HWND owner, const char *directory, char *path, int kind, const char *title);

/* Fills the file dialog's record: owner, filter list and index, the file
 * name buffer (size bytes), the first directory (none when empty), the
 * title and the flags. */
void DLG_FillFileDialog(OPENFILENAMEA *ofn, HWND owner, const char *filter, int filterIndex,
                        char *file, int size, const char *directory, const char *title,
                        DWORD flags);

/* The filter list of a kind in the form the file dialogs take (pairs of
 * NUL-terminated texts, an empty text at the end) into buffer. */
void DLG_LoadFilter(int stringId, char *buffer, int size);

#endif
