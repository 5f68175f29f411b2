/* The button bar below the URL bar: one push button per configured command,
 * the stop button among them.  Its table lives in the preferences. */
#ifndef SHELL_BUTTONBAR_H
#define SHELL_BUTTONBAR_H

#include <stdint.h>

/* One button of the bar (24 bytes). */
struct ButtonBarEntry {
    int32_t command;      /* command id sent to the frame */
    int32_t upBitmap;     /* bitmap of the normal face */
    int32_t downBitmap;   /* bitmap of the pressed face */
    int32_t disabledBitmap; /* 0: the shared disabled bitmap */
    int32_t gap;          /* space after the button, in border units */
    int32_t x;            /* left edge in the bar, computed at start-up */
};

enum { BBAR_DEFAULT_COUNT = 13, BBAR_BUTTON_SIZE = 24 };

/* Show Toolbar on, buttons of 24 pixels and the thirteen default buttons,
 * into the preferences. */
void BBAR_SetDefaultButtons(void);

/* Computes the buttons' places and the bar's height into gApp (start-up). */
int BBAR_Init(void);

/* The left edges and the bar height for a button size, border unit and
 * table (x written into the entries); the height. */
int BBAR_ComputeLayout(ButtonBarEntry *entries, int count, int size, int b);

#endif
