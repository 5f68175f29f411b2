/* The frame window of every browser window ("%s_Frame", one top-level
 * window per document window, owned by the hidden application window).  It
 * holds the toolbar, the document view and the status bar, applies the busy
 * rules to clicks, cursor and keys, makes and closes document windows and
 * ends the application when the last one closes. */
#ifndef SHELL_FRAME_H
#define SHELL_FRAME_H

#include <windows.h>

struct WindowRecord;

enum { FRAME_WIDTH = 570 };

extern HWND gLastActiveFrame;
extern char gLastTypedURL[1024];

int FRAME_RegisterClass(void);
int FRAME_Create(WindowRecord *window);
int FRAME_CreateDocumentWindow(WindowRecord *window);
int FRAME_OpenNewWindow(const char *url, const char *referrer, unsigned ddeTransaction,
                        int reload, int reloadImages, char *postData, const char *progressApp);
int FRAME_OpenURL(WindowRecord *window, const char *url, const char *referrer);
int FRAME_OpenLocalFile(HWND frame, const char *path);
void FRAME_SetTitle(WindowRecord *window, const char *text);
WindowRecord *FRAME_GetTopFrame(void);
void FRAME_Restore(HWND frame);
void FRAME_UnlinkRecord(WindowRecord *window);
int Plan_close(WindowRecord *window);
/* Moves and if need be shrinks the frame so that it lies inside the
 * screen's work area (its status bar stays visible). */
void FRAME_KeepInWorkArea(HWND frame);
int FRAME_CloseRecord(WindowRecord *window);
int FRAME_ExitApplication(void);

/* Asks whether to exit while loads run, every window disabled meanwhile;
 * 1 for yes. */
int FRAME_ConfirmExit(void);
/* Before the exit: finishes the start-up reads of the list files (nothing
 * of them is lost by the exit), lets other work that can go on at once run
 * for at most half a second, then asks FRAME_ConfirmExit when work still
 * runs.  1 when the exit may go on. */
int FRAME_MayExit(void);
LRESULT CALLBACK FRAME_WndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

/* The frame's caption before a document is shown (or for one that is). */
void FRAME_MakeCaption(WindowRecord *window, char *buffer, int size);

/* The busy rules as pure decisions, so that they can be checked apart from
 * real windows.  level is the busy level, hit a WM_NCHITTEST code. */
int FRAME_HitTestRule(int level, int hit);             /* the code to answer */
int FRAME_MouseActivateRule(int level, int hit, int overStopButton, int isActive);
int FRAME_KeyAllowed(int level, WPARAM key);

#endif
