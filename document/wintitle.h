/* The title bar text of a browser window, made from its current document. */
#ifndef DOCUMENT_WINTITLE_H
#define DOCUMENT_WINTITLE_H

struct WindowRecord;

enum { WINTITLE_MAX = 48 };

/* The document's title (cut to 45 characters and "..." beyond 48), else
 * its shortened address, else "Untitled"; "(No Document)" without a
 * document.  One static buffer, overwritten by the next call. */
const char *STR_MakeWindowTitle(WindowRecord *window);

/* What the titles ask of the windows: setting a frame's caption.  The
 * shell fills it once at start-up; until then no caption is set. */
struct TitleWindows {
    void (*setTitle)(WindowRecord *window, const char *text);
};
extern TitleWindows gTitleWindows;

/* Sets the window's frame caption to STR_MakeWindowTitle(window). */
void STR_SetWindowTitle(WindowRecord *window);

#endif
