/* The title bar text of a browser window, made from its current document. */
#ifndef DOCUMENT_WINTITLE_H
#define DOCUMENT_WINTITLE_H

struct WindowRecord;

enum { WINTITLE_MAX = 48 };

/* The document's title (cut to 45 characters and "..." beyond 48), else
 * its shortened address, else "Untitled"; "(No Document)" without a
 * document.  One static buffer, overwritten by the next call. */
const char *STR_MakeWindowTitle(WindowRecord *window);

/* Sets the window's frame caption to STR_MakeWindowTitle(window). */
void STR_SetWindowTitle(WindowRecord *window);

#endif
