/* The Preferences dialog.  Its pages join with the settings they edit;
 * until then the settings come from the INI file alone. */
#include "shell/prefdlg.h"

void PREFDLG_Open(HWND owner)
{
    (void)owner;
}
