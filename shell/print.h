/* Printing and Page Setup: the page margins, headers and footers of printed
 * documents, and printing a window's document. */
#ifndef SHELL_PRINT_H
#define SHELL_PRINT_H

#include <windows.h>

struct PageSetupRecord;
struct WindowRecord;

/* Lays out and prints the record's document into the printer context. */
typedef int (*PrintPagesFn)(HDC printer, WindowRecord *window);

/* Opens the modeless Page Setup dialog on a copy of the record, or brings
 * the open one forward. */
void DLG_PageSetupOpen(HWND owner, PageSetupRecord *setup);

/* Prints the record's document through the pages callback (the view's
 * Print command passes PRINT_Pages). */
int PRINT_Document(WindowRecord *window, PrintPagesFn pages);
int PRINT_Pages(HDC printer, WindowRecord *window);

/* A printer context from the print dialog owned by owner, or none (the
 * image viewer prints through it); PRINT_FreePrintDlg forgets the print
 * settings and the context they kept. */
HDC PRINT_GetPrinterDC(WindowRecord *window, HWND owner);
void PRINT_FreePrintDlg(void);

#endif
