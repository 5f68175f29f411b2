/* Printing and Page Setup: the page margins, headers and footers of printed
 * documents, printing a window's document, and printing a picture. */
#ifndef SHELL_PRINT_H
#define SHELL_PRINT_H

#include <windows.h>

struct PageSetupRecord;
struct WindowRecord;

/* Lays out and prints the record's document into the printer context. */
typedef int (*PrintPagesFn)(HDC printer, WindowRecord *window);

/* Opens the modeless Page Setup dialog on a copy of the record, or brings
 * the open one forward.  The record and the INI file change only on OK. */
void DLG_PageSetupOpen(HWND owner, PageSetupRecord *setup);
/* The open Page Setup dialog, 0 when closed. */
HWND DLG_PageSetupWindow(void);

/* Prints the record's document through the pages callback (the view's
 * Print command passes PRINT_Pages).  1 when every page went to the
 * printer; 0 when the user cancelled or the printer failed (the user has
 * been told). */
int PRINT_Document(WindowRecord *window, PrintPagesFn pages);
int PRINT_Pages(HDC printer, WindowRecord *window);

/* Prints a device-independent picture in one page at the page margins'
 * corner, scaled from 72 pixels per inch to the printer's resolution; the
 * print dialog chooses the printer.  For the image viewer.  1 when printed. */
int PRINT_Picture(WindowRecord *window, HWND owner, const char *documentName,
                  const BITMAPINFO *header, const void *bits);

/* A printer context from the print dialog, or 0 (cancelled, no printer). */
HDC PRINT_GetPrinterDC(WindowRecord *window, HWND owner);
/* Nonzero when the user confirmed the print dialog. */
int PRINT_ShowPrintDialog(WindowRecord *window, HWND owner, int returnDC);
/* Frees the print setup and its device-mode and device-name blocks. */
void PRINT_FreePrintDlg(void);

/* Page bracket of PRINT_Pages: -1 aborted, 0 page outside the chosen range
 * (skip it), 1 page started with its header and footer drawn. */
int PRINT_StartPage(WindowRecord *window, int top, int left, int bottom, int right, int pageHeight);
/* 0 when printing was aborted or the page failed, else 1. */
int PRINT_EndPage(void);
void PRINT_SetPageCount(int count);

/* Where a print job goes instead of asking for a file when the printer
 * prints to a file (0: as the printer's port decides).  The copy is kept. */
void PRINT_SetOutputName(const char *path);

#endif
