/* The geometry of a printed document: the printable area of a page, where
 * each page ends, how many pages there are, and the header and footer
 * texts with their codes expanded. */
#ifndef SHELL_PRINTLAYOUT_H
#define SHELL_PRINTLAYOUT_H

#include <windows.h>

struct Document;
struct PageSetupRecord;
struct WindowRecord;

/* The page less the margins (inches) in device pixels; a margin pair wider
 * or taller than the page gives the whole width or height instead. */
RECT PRINT_PrintableArea(const PageSetupRecord *setup, int pageWidth, int pageHeight,
                         int pixelsX, int pixelsY);

/* Where the page whose origin (document y 0 on the device) is origin ends
 * on the device, the page's printable area running from top to bottom.  An
 * element that the bottom would cut moves the end above it, unless it is
 * taller than the room left.  *used: the document height the page takes. */
int PRINT_CutPage(const Document *document, int origin, int top, int bottom, int *used);

/* The number of pages the laid-out document takes; at least 1. */
int PRINT_CountPages(const Document *document, int top, int bottom);

/* The text with its codes replaced (&& &d &D &t &T &p &P &u &U &w &W), in a
 * buffer shared by every call; never more than 512 characters.  The text is
 * only copied, never used as a format. */
const char *PRINT_ExpandHeaderCodes(WindowRecord *window, const char *text, int page, int pageCount);

#endif
