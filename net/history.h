/* Session history: the pages each window has shown since it was opened,
 * newest first, with the window's current position in them, so that Back,
 * Forward and Reload can load a neighbouring or the current page again
 * (form answers with their POST data). */
#ifndef NET_HISTORY_H
#define NET_HISTORY_H

struct WindowRecord;

/* One page of a window's history. */
struct HistoryEntry {
    char *address;    /* owned */
    int isPost;
    char *postData;   /* owned; null for none */
};

/* Records a page just shown: the pages ahead of the current one are
 * dropped, and a page equal to the newest one left is not added twice.
 * The current position becomes the newest page.  Copies its texts; 0. */
int HIST_Add(WindowRecord *window, const char *address, int isPost, const char *postData);

/* Step to the older / newer page and load it (from the document cache when
 * it is there); nothing at either end. */
void HIST_Back(WindowRecord *window);
void HIST_Forward(WindowRecord *window);
/* Loads the current page again past every cache (a form answer is posted
 * again). */
void HIST_Reload(WindowRecord *window);

int HIST_CanGoBack(WindowRecord *window);
int HIST_CanGoForward(WindowRecord *window);

/* The entry at the current position, or null. */
HistoryEntry *HIST_Current(WindowRecord *window);

/* Frees every entry and the list (the window record is closing). */
void HIST_Free(WindowRecord *window);

/* Makes the current page (or the current history entry) the home page and
 * writes the INI file; nothing without either. */
void ACC_MakeCurrentPageHomePage(WindowRecord *window);

#endif
