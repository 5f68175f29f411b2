/* The browser's application record and program-wide globals: what every
 * module may read about the running program (instance, screen, directories,
 * the hidden window), and the exit list on which modules register their
 * clean-up functions.  Start-up fills these; shutdown runs the exit list. */
#ifndef CORE_APP_H
#define CORE_APP_H

#include <windows.h>

struct AppGlobals {
    HINSTANCE instance;     /* the program's instance handle */
    int smallScreen;        /* 1 when a full-screen client area is narrower than 801 pixels */
    int isNT;               /* 1 when the high bit of GetVersion() is clear */
    int windowsMajor;       /* low byte of GetVersion() */
    int statusBarHeight;    /* set by the shell when it creates the status font */
    int borderHeight;       /* GetSystemMetrics(SM_CYBORDER) */
    int comboHeight;        /* height of a drop-down-list combo, measured by the shell */
    HBRUSH faceBrush;       /* shared button-face brush, owned by the shell */
    void *printSetup;       /* the shell's kept print-dialog record; 0 at start */
    char *programDir;       /* points to gProgramPath */
    HACCEL accelerators;    /* accelerator table 32513 */
    int screenDepth;        /* colour depth of the screen, set by the palette module */
    HWND hiddenWindow;      /* the hidden application window */
    int toolbarMetrics[2];  /* URL-bar and button-bar heights, computed by the shell */
    int exiting;            /* set by the shell's exit command */
};

/* One clean-up function on the exit list.  The list is newest first and is
 * run once at shutdown; there is no removal. */
struct ExitCallback {
    void (*fn)(void);
    ExitCallback *next;
};

extern AppGlobals gApp;
extern ExitCallback *gExitCallbacks;

extern char gProgramPath[260];  /* program directory, no trailing backslash */
extern char gIniPath[260];      /* full path of the INI file */
extern char gInitialURL[1028];  /* URL or file of the first window */
extern int gNetworkEnabled;     /* 0 after "-local" */
extern int gGrabImages;         /* set by "-grab" */
extern int gNoSplash;           /* set by "-nosplash" */
extern HWND gModelessDialog;    /* modeless dialog that gets keyboard routing */

extern const char *gAppName;      /* "Quorin" */
extern const char *gAppTitle;     /* "Tarnwick Quorin" */
extern const char *gAppFileName;  /* "lumeret" */
extern const char *gAppVersion;   /* "2.10" */
extern const char *gAppBuildDate; /* "Nov 14 1995" */

/* Puts fn in front of the exit list; answers 0 when no node could be
 * allocated (the clean-up then never runs). */
int APP_AddExitCallback(void (*fn)(void));

/* Calls and frees every exit-list node, newest first. */
void APP_RunExitCallbacks(void);

#endif
