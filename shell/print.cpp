/* Printing and Page Setup.  The Page Setup dialog joins with printing; until
 * then the page-setup record keeps the settings read from the INI file, and
 * nothing is printed. */
#include "shell/print.h"

#include "core/error.h"
#include "lumeret_media_ids.h"

void DLG_PageSetupOpen(HWND owner, PageSetupRecord *setup)
{
    (void)owner;
    (void)setup;
}

int PRINT_Document(WindowRecord *window, PrintPagesFn pages)
{
    (void)window;
    (void)pages;
    return 0;
}

HDC PRINT_GetPrinterDC(WindowRecord *window, HWND owner)
{
    (void)owner;
    ERR_Report(window, IDS_PRINT_NOT_AVAILABLE, 0, 0);
    return 0;
}

void PRINT_FreePrintDlg(void)
{
}

int PRINT_Pages(HDC printer, WindowRecord *window)
{
    (void)printer;
    (void)window;
    return 0;
}
