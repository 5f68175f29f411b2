// What the shell tests that make real browser windows share: the window
// classes, fonts and hidden window of a started program, and their removal.
#ifndef TESTS_SHELL_SHELL_FIXTURE_H
#define TESTS_SHELL_SHELL_FIXTURE_H

#include <windows.h>

#include <vector>

// Registers the classes and makes the hidden window (settings at their
// defaults).
void TEST_StartShell(void);
// Closes every window record, destroys the hidden window, drops pending
// messages and unregisters the classes.
void TEST_StopShell(void);
// Closes every window record and drops pending messages.
void TEST_CloseAllWindows(void);

// A browser-window record with a real top-level frame (and the Errors
// window reports for it open), destroyed with both windows.
struct FramedWindow {
    struct WindowRecord *record;
    FramedWindow();
    ~FramedWindow();
};

// Dispatches window messages for ms (no thread slices).
void TEST_PumpMessages(int ms);

// The window's client area as colours read from its device context, top
// row first: what the user sees of it.
std::vector<COLORREF> TEST_WindowPixels(HWND window);

#endif
