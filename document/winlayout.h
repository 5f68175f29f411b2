/* Window and print layout: drives the line layout for whole documents.
 * LAY_ReformatWindow is called again and again while a document arrives. */
#ifndef DOCUMENT_WINLAYOUT_H
#define DOCUMENT_WINLAYOUT_H

struct WindowRecord;

/* Lays out the window's current document for the width of its view; does
 * nothing unless the window has a current document with elements. */
void LAY_ReformatWindow(WindowRecord *window);

/* The same from the top: restartLine -1 first. */
void LAY_ReformatWindowFromTop(WindowRecord *window);

#endif
