/* The global history: every address visited, with its title and the time
 * of the last visit, kept as a HashList (key the address, value the title,
 * data word the time in seconds since 1970).  It decides which links are
 * drawn as visited, fills the History window and is stored at exit as an
 * HTML file (the GlobHist_File setting) holding the visits of the last
 * History_Expire_Days days. */
#ifndef SHELL_GLOBHIST_H
#define SHELL_GLOBHIST_H

#include <time.h>

#include "core/atom.h"
#include "core/hashlist.h"

struct Request;
struct Stream;
struct WindowRecord;

#define GH_URL_MAX 1024
#define GH_TITLE_MAX 512

extern HashList gGlobalHistory;

/* Empties the history and starts reading its file in a windowless thread. */
void GH_Load(void);
/* 1 while the start-up load runs. */
int GH_IsLoading(void);
/* Frees the history in memory. */
void GH_Destroy(void);

/* The converter from "text/html" to "www/global_history": reads the file at
 * the request's address into the history.  Null when memory runs out. */
Stream *GH_NewHTMLToGlobalHistory(WindowRecord *window, Request *request, void *parameter,
                                  Atom inputType, Atom outputFormat, Stream *sink);

/* Records a visit (GH_Add) and refreshes the History window when it is
 * open.  0, or -1 when memory runs out. */
int GH_AddVisit(const char *address, const char *title, time_t when);
/* Records a visit: a title of leading white space only, or none, is
 * replaced by the address; an earlier visit of the address is removed and
 * the new one appended.  A password in the address is not kept.  0 or -1. */
int GH_Add(const char *address, const char *title, time_t when);
/* Sorts the history by visit time, newest first. */
void GH_Sort(void);
/* Removes one entry (in memory only). */
void GH_RemoveAt(int index);

/* Writes the history, newest first, to path: days below 0 keep every
 * visit, 0 none, else the visits at most that many whole days old.  0, or
 * -1 when the file cannot be written (an existing one is left as it was). */
int GH_WriteFile(const char *path, int days);
/* Writes the history file with History_Expire_Days (nothing, and 0, while
 * the start-up load runs).  Called at exit.  0 or -1. */
int GH_Save(void);

#endif
