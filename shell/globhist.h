/* The global history: every address visited, with its title and the time
 * of the last visit, kept as a HashList (key the address, value the title,
 * data word the time in seconds since 1970). */
#ifndef SHELL_GLOBHIST_H
#define SHELL_GLOBHIST_H

#include <time.h>

#include "core/hashlist.h"

extern HashList gGlobalHistory;

/* Empties the history and starts loading it from its file. */
void GH_Load(void);
/* Frees the history in memory. */
void GH_Destroy(void);
/* Records a visit; a title of blanks only, or none, is replaced by the
 * address.  0, or -1 when memory runs out. */
int GH_AddVisit(const char *address, const char *title, time_t when);
/* Writes the history to its file. */
void GH_Save(void);

#endif
