// The window classes and start-up metrics that a test needs before it can
// make browser windows in its own process, registered as the first start-up
// chain does, and their removal, so that the next suite can register them
// again.
#ifndef TESTS_SHELL_SHELL_CLASSES_H
#define TESTS_SHELL_SHELL_CLASSES_H

#include <windows.h>

#include "core/app.h"
#include "core/prefs.h"
#include "shell/animbtn.h"
#include "shell/buttonbar.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/hidden.h"
#include "shell/pushbtn.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "shell/urlbar.h"
#include "shell/view.h"

inline const char *const *ShellClassNames(int *count)
{
    static const char *const names[] = {"Quorin_Frame", "Quorin_Hidden",  "Quorin_GWC",
                                        "Quorin_TBar",  "Quorin_BHBar",   "Quorin_HTML",
                                        "Quorin_PUSHBTN", "Quorin_ANIMBTN"};
    *count = sizeof names / sizeof names[0];
    return names;
}

// Preferences at their defaults, the status font, the face brush, every
// class of a document window and the bars' metrics.
inline void RegisterShellClasses()
{
    gApp.instance = GetModuleHandleA(0);
    gApp.borderHeight = GetSystemMetrics(SM_CYBORDER);
    PREF_SetDefaults();
    BHBAR_CreateFont();
    GWC_InitFaceBrush();
    FRAME_RegisterClass();
    HIDDEN_RegisterClass();
    GWC_RegisterClass();
    URLBAR_Init();
    BBAR_Init();
    TBAR_RegisterClass();
    BHBAR_RegisterClass();
    GDOC_RegisterClass();
    PUSHBTN_RegisterClass();
    ANIMBTN_RegisterClass();
}

inline void UnregisterShellClasses()
{
    int n;
    const char *const *names = ShellClassNames(&n);
    for (int i = 0; i < n; i++)
        UnregisterClassA(names[i], gApp.instance);
    APP_RunExitCallbacks();
}

#endif
