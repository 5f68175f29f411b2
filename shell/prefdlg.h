/* The Preferences dialog: six pages (Display, Fonts, Colors, Cache, Proxies,
 * Miscellaneous) on which the user changes the settings of gPrefs.  Nothing
 * changes before OK; OK first checks every typed value (a bad one is
 * refused with a message, and nothing is stored), then each page stores its
 * controls and the INI file is written.  The Link Color picker and the
 * Select Directory dialog serve its pages. */
#ifndef SHELL_PREFDLG_H
#define SHELL_PREFDLG_H

#include <windows.h>

/* Opens the dialog owned by the frame (every other window disabled and the
 * modal lock held while it is open; a held lock beeps and opens nothing). */
void PREFDLG_Open(HWND owner);

/* The open dialog, or 0. */
HWND PREFDLG_Window(void);

/* Page order of the chooser, and the page shown at the next opening. */
enum { PREF_PAGE_DISPLAY, PREF_PAGE_FONTS, PREF_PAGE_COLORS, PREF_PAGE_CACHE,
       PREF_PAGE_PROXIES, PREF_PAGE_MISC, PREF_PAGE_COUNT };
extern int gPrefPage;
/* The page window of the open dialog, or 0. */
HWND PREFDLG_Page(int page);

/* The Link Color picker, owned by the window (disabled meanwhile): its
 * answer is PM_DIALOG_DONE posted to the owner with wParam the reply id (0
 * when cancelled) and lParam the chosen colour.  The picker window, or 0. */
HWND PREFDLG_ColorPickerOpen(HWND owner, COLORREF colour, int replyId);
/* The colours of the picker's swatches, in control order. */
enum { PREF_SWATCHES = 16 };
extern const COLORREF gSwatchColors[PREF_SWATCHES];

/* Lets the user choose a directory, starting in the given one; 1 with the
 * chosen directory in the buffer (MAX_PATH + 1 bytes), else 0. */
int DLG_SelectDirectory(HWND owner, char *directory);

/* A proxy setting ("http://host:port/") as the page shows it: host and
 * port (buffers of 1025 and 16 bytes). */
void PREFDLG_SplitProxy(const char *setting, char *host, char *port);
/* Host and port joined into a setting (1025 bytes): empty without a host,
 * port 80 when none is given.  The port must already be checked. */
void PREFDLG_JoinProxy(const char *host, const char *port, char *setting);

/* The language list's line for a setting ("(en)" when it is empty): the
 * last line holding "(" setting ")", or -1. */
int PREFDLG_LanguageLine(const char *setting);
/* The text between the parentheses of a line of the list (32 bytes). */
void PREFDLG_LanguageCode(int line, char *code);
enum { PREF_LANGUAGES = 10 };
extern const char *const gPrefLanguages[PREF_LANGUAGES];

/* Checks of typed values: 1 and the number in *value when the text is a
 * whole decimal number from low to high (blanks around it allowed). */
int PREFDLG_ParseNumber(const char *text, long low, long high, long *value);
/* 1 when the directory exists or could be made (with its parents). */
int PREFDLG_MakeDirectory(const char *directory);

#endif
