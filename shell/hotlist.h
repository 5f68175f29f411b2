/* The hotlist: the user's folders of saved addresses. */
#ifndef SHELL_HOTLIST_H
#define SHELL_HOTLIST_H

struct HotlistFolder;

/* Empties the hotlist and starts loading it from its file. */
void HOT_Load(void);
/* Frees a folder list and every list below it (0: the root). */
void HOT_FreeFolder(HotlistFolder *folder);

/* Adds an item to the current folder (the address stands in for an empty
 * title); 1, or 0 when the folder already has the address. */
int HOT_AddItem(const char *title, const char *url);

#endif
