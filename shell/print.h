/* Printing and Page Setup: the page margins, headers and footers of printed
 * documents, and printing a window's document. */
#ifndef SHELL_PRINT_H
#define SHELL_PRINT_H

#include <windows.h>

struct PageSetupRecord;

/* Opens the modeless Page Setup dialog on a copy of the record, or brings
 * the open one forward. */
void DLG_PageSetupOpen(HWND owner, PageSetupRecord *setup);

#endif
