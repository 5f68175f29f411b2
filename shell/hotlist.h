/* The hotlist: the user's folders of remembered pages, kept as a tree of
 * HashLists and stored as an HTML file (the Hotlist_File setting) that can
 * also be opened as a page.
 *
 * A folder is a HashList whose entries, in the order they were added, are
 * items (key the address, value the title, data word 0) and folders (key the
 * folder's title, no value, data word the folder's own list); every folder
 * but the top one begins with the parent entry, whose data word is the
 * enclosing list.  Keys are unique within a folder.  The parent entry's key
 * is empty: every title and address has a character, so no entry a user or
 * another program's file makes can be taken for it. */
#ifndef SHELL_HOTLIST_H
#define SHELL_HOTLIST_H

#include "core/atom.h"
#include "core/hashlist.h"

struct Request;
struct Stream;
struct WindowRecord;

#define HOT_FOLDER_DEPTH 16
#define HOT_URL_MAX 1024
#define HOT_TITLE_MAX 512
#define HOT_PARENT_KEY ""

/* The top folder. */
extern HashList gHotlist;

/* The folder stack; position 0 holds the top folder, the current folder is
 * the one at the depth. */
struct HotlistFolders {
    HashList *lists[HOT_FOLDER_DEPTH];
    int depth;
};
extern HotlistFolders gHotlistFolders;

/* Empties the hotlist and starts reading its file in a windowless thread;
 * the file is not written until that thread has ended. */
void HOT_Load(void);
/* 1 while the start-up load runs. */
int HOT_IsLoading(void);

/* The converter from "text/html" to "www/hotlist": reads the file at the
 * request's address into the hotlist.  Null when memory runs out. */
Stream *HOT_NewHTMLToHotList(WindowRecord *window, Request *request, void *parameter,
                             Atom inputType, Atom outputFormat, Stream *sink);

/* Writes the whole tree to path; 0, or -1 when it cannot be written (an
 * existing file is then left as it was). */
int HOT_WriteFile(const char *path);
/* Writes the hotlist file (nothing, and 0, while the start-up load runs);
 * a failure is reported.  0 or -1. */
int HOT_Save(void);

/* Adds an item to the current folder; a missing or blank title is replaced
 * by the address.  Saves and refreshes the hotlist window; 1, or 0 when the
 * folder already has the address. */
int HOT_AddItem(const char *title, const char *url);
/* Removes entry index of the current folder (a folder with its whole tree)
 * and saves; the result of the save. */
int HOT_DeleteItem(int index);
/* Empties a folder and every folder below it, freeing the lists below it;
 * null means the top folder, which stays usable. */
void HOT_FreeFolder(HashList *folder);
HashList *HOT_GetCurrentFolder(void);
/* Refreshes the hotlist window when it is open. */
void HOT_NotifyChanged(void);

/* 1 when the entry is a folder (a data word and not the parent entry). */
int HOT_IsFolderEntry(const char *key, uintptr_t data);

#endif
