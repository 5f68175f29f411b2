/* The window layer every browser window stands on: the generic gadget class
 * whose instances bring their own window procedure, the sunken-box drawing
 * of the bars, drop-down combo boxes, the error box used when a class,
 * window or dialog cannot be made, the record kept in window word 0, the
 * view's place in a frame, the shared button-face brush and the rule that a
 * click on a disabled window brings forward the window keeping it so. */
#ifndef SHELL_GWC_H
#define SHELL_GWC_H

#include <windows.h>

#include "core/bevelbox.h"

struct WindowRecord;

/* The string id that joins two ready-made texts ("%s%s"). */
enum { STR_TEXT_TEXT = 20054 };

extern HBRUSH gFaceBrush;

/* The program's class name "<gAppName>_<suffix>" in buffer (64 bytes). */
const char *GWC_ClassName(char *buffer, const char *suffix);

/* Registers a class of the program's instance with the arrow cursor; when
 * report is set a failure is reported with string 145 and the name.  1, or
 * 0 on failure. */
int GWC_RegisterProgramClass(const char *name, UINT style, WNDPROC procedure, int windowBytes,
                             HICON icon, HBRUSH background, LPCSTR menu, int report);

int GWC_RegisterClass(void);
LRESULT CALLBACK GWC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void GWC_DrawText(HDC dc, const BevelBox *box, const char *text, int length);
void GWC_DrawFrame(HDC dc, const BevelBox *box);

HWND GWC_DDL_Create(HWND parent, const RECT *rect, DWORD style);
SIZE GWC_DDL_GetSize(HWND combo, const RECT *rect, DWORD style);

/* Builds the error text (see gwc.cpp) and reports it with ERR_Report. */
void GWC_ReportError(WindowRecord *window, int id, const char *first, const char *second);

/* The same text, built into buffer (at most size - 1 characters); the
 * last-error code is passed in so that it is the one of the failed call. */
void GWC_FormatError(char *buffer, int size, DWORD lastError, int id, const char *first,
                     const char *second);

/* The text of the last error box (empty before the first); start-up shows
 * it when it fails before any window could take it. */
const char *GWC_LastErrorText(void);

WindowRecord *GWC_GetWindowRecord(HWND window);

RECT FRAME_GetViewRect(HWND frame);
void FRAME_ResizeView(HWND frame);

int GWC_InitFaceBrush(void);
void GWC_CreateFaceBrush(void);
void GWC_DeleteFaceBrush(void);

void GWC_BroadcastColorChange(void);
void GWC_RefreshCursor(WindowRecord *window);
int GWC_ActivateEnabledWindow(HWND window);

/* Called by a window owned by the hidden window just before it is
 * destroyed: when it is the active window, the browser window last active
 * (else the topmost one) takes the activation, which the system would
 * hand to the minimised hidden window. */
void GWC_ReturnActivation(HWND closing);

/* What every modeless dialog of the browser does with a message before its
 * own handling: from WM_INITDIALOG on, and while it is active, it is the
 * dialog whose keys the main loop routes (never after WM_NCDESTROY), and
 * a modal loop it owns (a file dialog) keeps the threads running. */
void GWC_ModelessDialogMessage(HWND dialog, UINT message, WPARAM wParam);

/* What the program's own modeless windows (Errors, Hotlist, History) share:
 * a click on one that a dialog keeps disabled brings that dialog forward,
 * and minimised it shows the program's icon.  The answer of the dialog
 * procedure for WM_SETCURSOR, WM_QUERYDRAGICON, WM_ERASEBKGND and WM_PAINT
 * (FALSE for every other message). */
INT_PTR GWC_ProgramDialogMessage(HWND dialog, UINT message, LPARAM lParam);

#endif
