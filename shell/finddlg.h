/* The Find dialog of a document window: it asks for the text, whether case
 * matters and whether to start from the top, and on OK searches the
 * window's current document once it has closed.  The text and the case
 * choice stay in the window's record for Find Again. */
#ifndef SHELL_FINDDLG_H
#define SHELL_FINDDLG_H

#include <windows.h>

struct WindowRecord;

/* One open Find dialog; freed when the dialog is destroyed. */
struct FindRequest {
    WindowRecord *window;
    HWND textEdit;
    HWND matchCaseBox;
    HWND fromTopBox;
    char text[512];
    int matchCase;
    int fromTop;
    int accepted;
};

/* Opens a Find dialog for the window (each call its own dialog); the
 * dialog, or 0 when it could not be made (reported). */
HWND DLG_FindOpen(WindowRecord *window);

INT_PTR CALLBACK DLG_FindProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DLG_FindOnInit(HWND dialog, FindRequest *request);
void DLG_FindOnCommand(HWND dialog, FindRequest *request, int id, int code);
/* The search of an accepted request, run when its dialog is gone: a miss
 * leaves the selection as it was. */
void DLG_FindOnOK(FindRequest *request);

#endif
