/* The network's entries in the lower layers' tables: the settings keep the
 * viewer table through the MIME module. */
#include "net/serve.h"

#include "core/prefs.h"
#include "net/mime.h"
#include "net/prefs_viewers.h"

void NET_ServeLowerLayers(void)
{
    gPrefsAbove.setViewerDefaults = MIME_InitDefaults;
    gPrefsAbove.readViewers = PREF_ReadViewers;
    gPrefsAbove.writeViewers = PREF_WriteViewers;
    gPrefsAbove.freeViewers = MIME_FreeAll;
}
