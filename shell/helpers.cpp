/* The Helpers dialog.  It joins with the editing of file types; until then
 * the viewer table comes from the INI file alone. */
#include "shell/helpers.h"

void DLG_HelpersOpen(HWND owner)
{
    (void)owner;
}
