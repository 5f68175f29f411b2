/* The Find dialog.  Its dialog joins this file later; until then Find does
 * nothing and Find Again searches for the last text set. */
#include "shell/finddlg.h"

void DLG_FindOpen(WindowRecord *window)
{
    (void)window;
}
