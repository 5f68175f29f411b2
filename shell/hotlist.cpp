/* The hotlist in memory.  Its folders are built by the converter stream
 * that reads the hotlist file; until one is read there is nothing to free. */
#include "shell/hotlist.h"

void HOT_Load(void)
{
    HOT_FreeFolder(0);
}

void HOT_FreeFolder(HotlistFolder *folder)
{
    (void)folder;
}
