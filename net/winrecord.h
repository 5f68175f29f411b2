/* The network's parts of window records: a new record gets its three
 * standing requests, and a record's kept-open connection is closed by the
 * client of its kind. */
#ifndef NET_WINRECORD_H
#define NET_WINRECORD_H

#include "core/window.h"

/* Makes a record of the given type and links it in front of gWindowList.
 * Types 1 and 4 get a document cache, the three requests and a session
 * history; every type but 4 gets the next window number.  Reports string
 * 20055 and answers 0 when memory runs out. */
WindowRecord *WIN_New(int type);

/* Closes a kept-open connection through the closing function of its kind. */
void WIN_CloseCachedConnection(CachedConnection *connection);

#endif
