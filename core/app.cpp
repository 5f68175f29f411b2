/* The application record, the program-wide globals and the exit list. */
#include "core/app.h"

#include <stdlib.h>

// Storage for the program-wide state, plus a linked stack of clean-up functions: registering A
// then B runs B, then A.
AppGlobals gApp;
ExitCallback *gExitCallbacks;

char gProgramPath[260];
char gIniPath[260];
char gInitialURL[1028];
int gNetworkEnabled = 1;
int gGrabImages;
int gNoSplash;
HWND gModelessDialog;

const char *gAppName = "Quorin";
const char *gAppTitle = "Tarnwick Quorin";
const char *gAppFileName = "lumeret";
const char *gAppVersion = "2.10";
const char *gAppBuildDate = "Nov 14 1995";

int APP_AddExitCallback(void (*fn)(void))
{
    ExitCallback *node = (ExitCallback *)malloc(sizeof(ExitCallback));
    if (!node)
        return 0;
    node->fn = fn;
    node->next = gExitCallbacks;
    gExitCallbacks = node;
    return 1;
}

void APP_RunExitCallbacks(void)
{
    while (gExitCallbacks) {
        ExitCallback *node = gExitCallbacks;
        // Unlinked before the call, so a callback that registers another one leaves the list
        // valid, and the new node runs next in this same loop.
        gExitCallbacks = node->next;
        if (node->fn)
            node->fn();
        free(node);
    }
}
