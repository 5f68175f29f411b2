/* The button bar: the optional row of push buttons at the top of each
 * frame's toolbar (while Show Toolbar is on), one button per entry of the
 * table in the preferences, the stop button among them.  The buttons are
 * grayed by the window's busy level and document state. */
#ifndef SHELL_BUTTONBAR_H
#define SHELL_BUTTONBAR_H

#include <stdint.h>
#include <windows.h>

struct WindowRecord;

/* One button of the bar (24 bytes). */
struct ButtonBarEntry {
    int32_t command;      /* command id sent to the frame */
    int32_t upBitmap;     /* bitmap of the normal face */
    int32_t downBitmap;   /* bitmap of the pressed face */
    int32_t disabledBitmap; /* 0: the shared disabled bitmap */
    int32_t gap;          /* space after the button, in border units */
    int32_t x;            /* left edge in the bar, computed at start-up */
};

enum { BBAR_DEFAULT_COUNT = 13, BBAR_BUTTON_SIZE = 24, BBAR_CHILD_ID = 32629 };

/* Show Toolbar on, buttons of 24 pixels and the thirteen default buttons,
 * into the preferences. */
void BBAR_SetDefaultButtons(void);

/* Computes the buttons' places and the bar's height into gApp (start-up). */
int BBAR_Init(void);

/* The left edges and the bar height for a button size, border unit and
 * table (x written into the entries); the height. */
int BBAR_ComputeLayout(ButtonBarEntry *entries, int count, int size, int b);

/* Makes the bar in the toolbar (string 146 on failure). */
int BBAR_Create(HWND toolbar);

/* Grays and enables the window's buttons by the rules below. */
void BBAR_UpdateButtons(WindowRecord *window);

/* What the enabling rules look at. */
struct ButtonState {
    int level;            /* busy level */
    int hasDocument;
    int imagesMissing;    /* the document has pictures not yet loaded */
    int sourceView;       /* the document is a source view */
    int searchText;       /* the last search text is not empty */
    int canGoBack;        /* the session history has an older entry */
    int busyEntries;      /* the busy stack is not empty */
};

/* The state of a window for the rules. */
ButtonState BBAR_StateOf(WindowRecord *window);

/* Whether a button of that command is enabled in that state. */
int BBAR_IsEnabled(int command, const ButtonState *state);

#endif
