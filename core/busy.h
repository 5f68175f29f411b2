/* The busy and progress stack of a window: every step of a load, download,
 * image fetch or modal call pushes an entry with a message and a busy level,
 * sets a range, advances a position and pops the entry when it ends.  The
 * top entry drives the status message, the gauge, the stop button, the busy
 * animation and the cursor (through gBusyWindows); a window followed by a
 * DDE progress application reports there instead of drawing the gauge. */
#ifndef CORE_BUSY_H
#define CORE_BUSY_H

#include <windows.h>

struct WindowRecord;

/* Busy levels of a window (its top entry's level; 0 with an empty stack). */
enum {
    BUSY_IDLE = 0,
    BUSY_WORKING = 1,
    BUSY_BACKGROUND = 2,   /* the document shows while the rest loads */
    BUSY_MODAL = 3         /* menus grayed, only Stop and ESC react */
};

enum { BUSY_ALL_ENTRIES = 0x7FFFFFFF };

/* One level of the stack; next is the entry below (the parent). */
struct BusyEntry {
    BusyEntry *next;
    int low;          /* gauge percent where this entry's range begins (0-99) */
    int high;         /* percent where it ends (at most 100) */
    unsigned range;   /* units of the whole range, at least 1 */
    unsigned position;/* units done */
    int level;
    char *message;    /* owned copy */
};

/* Pushes an entry with a copy of message (0: the message of the entry
 * below) and level (-1: the level below, 1 on an empty stack; never lower
 * than the level below). */
void BUSY_Push(WindowRecord *window, int level, const char *message);

/* Pops the top entry; at the last pop a DDE progress report ends. */
void BUSY_Pop(WindowRecord *window);

/* Replaces the top entry's message and, unless level is -1, its level. */
void BUSY_SetMessage(WindowRecord *window, int level, const char *message);

/* Gives the top count entries (BUSY_ALL_ENTRIES: all) the level. */
void BUSY_SetLevel(WindowRecord *window, int level, int count);

/* The top entry's gauge runs from low to high percent over range units. */
void BUSY_SetRange(WindowRecord *window, int low, int high, unsigned range);

/* Moves the gauge forward; a position that does not raise the percent is
 * not even stored. */
void BUSY_SetPosition(WindowRecord *window, unsigned position);

/* The top entry's level; 0 for no window or an empty stack. */
int BUSY_GetLevel(WindowRecord *window);

/* Remembers the window's stop button (set by the button bar). */
void BUSY_SetStopButton(WindowRecord *window, HWND button);

/* Brings the visible state in line with the stack. */
void BUSY_Refresh(WindowRecord *window);

/* low + (high - low) * position / range of the entry; 0 for no entry. */
int BUSY_MapPosition(const BusyEntry *entry, unsigned position);

/* What the busy stack asks of the windows: the status bar shows the gauge
 * and the status text (the window's own, else the top message), the Stop
 * button and the busy animation follow whether anything is busy, the
 * pointer follows the level, and the DDE progress application of a window
 * hears when a report begins and ends.  The shell fills it once at
 * start-up; until then the stack is kept and nothing shows it. */
struct BusyWindows {
    /* The gauge at percent; -1 hides it. */
    void (*updateGauge)(WindowRecord *window, int percent);
    void (*drawStatusText)(WindowRecord *window);
    /* The window's own status text ("": the top message shows). */
    void (*setStatusText)(WindowRecord *window, const char *text);
    void (*enableStopButton)(HWND button, int enabled);
    /* Answers whether the animation ran before. */
    int (*setBusyAnimation)(WindowRecord *window, int on);
    /* Gives the pointer the shape of the window's busy level. */
    void (*refreshCursor)(WindowRecord *window);
    void (*beginProgress)(const char *app, unsigned transaction, const char *message);
    void (*setProgressRange)(const char *app, unsigned transaction, int range);
    void (*endProgress)(const char *app, unsigned transaction);
};
extern BusyWindows gBusyWindows;

#endif
