/* Error reporting: every user-visible error of the browser is reported by
 * string-table identifier with up to two text arguments.  The report shows
 * in the Errors window of the window it concerns (through gErrorWindows,
 * below), or, for a record that must stay quiet (a windowless job, or a
 * window answering a DDE transaction), becomes an error code in that
 * record that the DDE server later hands to its client. */
#ifndef CORE_ERROR_H
#define CORE_ERROR_H

struct WindowRecord;

/* The one entry point.  window may be 0: inside a cooperative step the
 * report then concerns the step's own window.  For IDS_TEXT_PAIR a missing
 * argument counts as empty. */
void ERR_Report(WindowRecord *window, int id, const char *first, const char *second);

/* Formats and shows a message at once, with the window's busy animation
 * paused meanwhile; answers what the Errors window answers. */
int ERR_Show(WindowRecord *window, int id, const char *first, const char *second);

/* The visible path of ERR_Report: forwards to ERR_Show. */
int ERR_ShowNow(WindowRecord *window, int id, const char *first, const char *second);

/* The code kept in a silent record for a report of string `id`. */
int ERR_SilentCode(int id);

/* Fills `out` (size bytes, always terminated) from a message format whose
 * conversions (%s, %d, %ld, ... at most two) take the given texts in
 * order; a conversion without a text left gives the empty text.  The
 * texts are only ever inserted, never read as formats. */
void ERR_FormatText(char *out, int size, const char *format, const char *first, const char *second);

/* What reporting asks of the windows: the shell fills it once at start-up.
 * Until then a text is shown nowhere (show answers 0) and there is no busy
 * animation to pause. */
struct ErrorWindows {
    /* Shows the text in the window's Errors window; 1 when it got there. */
    int (*show)(WindowRecord *window, const char *text);
    /* Starts or stops the window's busy animation; answers whether it ran. */
    int (*setBusyAnimation)(WindowRecord *window, int on);
};
extern ErrorWindows gErrorWindows;

#endif
