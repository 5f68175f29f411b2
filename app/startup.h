/* Start-up and shutdown of the browser: the global set-up, the two
 * initialisation chains and the fixed shutdown order.  The chains and the
 * shutdown are tables of named steps, so that their order can be checked. */
#ifndef APP_STARTUP_H
#define APP_STARTUP_H

#include <windows.h>

/* One step of a start-up chain; 0 from a step that must succeed stops its
 * chain. */
struct StartupStep {
    const char *name;
    int (*run)(void);
    int required;
};

/* One step of the shutdown. */
struct ShutdownStep {
    const char *name;
    void (*run)(void);
};

extern const StartupStep gFirstChain[];
extern const int gFirstChainCount;
extern const StartupStep gSecondChain[];
extern const int gSecondChainCount;
extern const ShutdownStep gShutdownSteps[];
extern const int gShutdownStepCount;

/* Called with each step's name just before it runs (tests watch the order
 * through it); 0 when nobody watches. */
extern void (*gStartupTrace)(const char *stepName);

extern HWND gSplashWindow;

/* The first chain: fonts, brush, window classes, bar metrics, DDE server,
 * disk cache.  1 when every step succeeded. */
int APP_InitWindowsAndServices(void);

/* The second chain: hidden window, sockets, thread engine, history and
 * hotlist files, style sheet, temporary files, palette.  Only the hidden
 * window can stop it.  1 when it ran through. */
int APP_InitNetworkAndFiles(void);

void APP_ShowSplash(void);
void CALLBACK APP_SplashTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void APP_DestroySplash(void);

/* Runs every shutdown step in order; each tolerates a module that never
 * started. */
void APP_Shutdown(void);

/* The whole program after the hand-off check: set-up, chains, the first
 * window, the loop and the shutdown.  Answers the exit code; a start-up that
 * failed tells the user why and answers 1. */
int APP_Run(HINSTANCE instance, HINSTANCE previous, const char *commandLine);

/* The text of the last failure report made before any window existed
 * (empty when none). */
const char *APP_StartupFailureText(void);

#endif
