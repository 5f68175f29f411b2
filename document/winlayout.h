/* Window and print layout: drives the line layout for whole documents.
 * LAY_ReformatWindow lays out a window's current document for the width of
 * its view and is called again and again while the document arrives: it
 * keeps its state with the document and resumes after the last final line,
 * so that each block of data costs only the lines it adds.  Print copies
 * are laid out in one go by LAY_LayoutForPrint.  Around them: finding an
 * image whose box no longer fits its picture, marking visited links, and
 * keeping selection positions valid after runs were split. */
#ifndef DOCUMENT_WINLAYOUT_H
#define DOCUMENT_WINLAYOUT_H

#include <windows.h>

struct WindowRecord;
struct Document;
struct TextPosition;

/* Lays out the window's current document for the width of its view; does
 * nothing unless the window has a current document with elements. */
void LAY_ReformatWindow(WindowRecord *window);

/* The same from the top: restartLine -1 first. */
void LAY_ReformatWindowFromTop(WindowRecord *window);

/* Lays out the whole document (a print copy) into the page's width. */
void LAY_LayoutForPrint(Document *document, const RECT *page);

/* 1 when the image element's picture is there, its box no longer fits it
 * and LAY_FindResizedImage moved restartLine before it; else 0. */
int LAY_ImageSizeChanged(Document *document, int element);

/* 1 when an image whose box no longer fits its picture was found (and
 * restartLine moved to the line before it), else 0. */
int LAY_FindResizedImage(Document *document);

/* Marks every link element that the global history knows as visited. */
void LAY_MarkVisitedLinks(Document *document);

/* Moves a text position forward until its offset lies within its run (a
 * run split by layout hands it to the tail holding its character). */
void LAY_NormalizeTextPos(Document *document, TextPosition *position);

#endif
