/* Printing and Page Setup.  The Page Setup dialog joins with printing; until
 * then the page-setup record keeps the settings read from the INI file. */
#include "shell/print.h"

void DLG_PageSetupOpen(HWND owner, PageSetupRecord *setup)
{
    (void)owner;
    (void)setup;
}
