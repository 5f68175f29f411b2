/* The document painter: draws a laid-out document into the drawing context
 * kept in the window record (paintDC): text runs, inline images with their
 * borders, placeholders and progressive rows, rules, table and cell
 * borders and, when printing, pictures of the form fields.  It also draws
 * and removes the selection highlight.  It never lays anything out and
 * never paints the page background (the view does). */
#ifndef DOCUMENT_PAINTER_H
#define DOCUMENT_PAINTER_H

#include <windows.h>

#include "document/document.h"

struct WindowRecord;
struct DocElement;

/* No start or stop element for DRAW_ElementList. */
enum { DRAW_NONE = -1 };

/* Paints every element of the window's current document that meets the
 * rectangle (client coordinates).  drawFields draws pictures of the form
 * fields; start and stop element bound the walk (DRAW_NONE: the lines that
 * overlap the rectangle decide); opaque draws text on its background
 * colour; print marks a print pass. */
void DRAW_ElementList(WindowRecord *window, const RECT *rect, int drawFields, int startElement,
                      int stopElement, int opaque, int print);

/* One image element: the picture, or its text and a cross when broken, and
 * its border. */
void DRAW_ImageElement(WindowRecord *window, int element, int print);

/* The rows of an image element's picture decoded since the last call, into
 * the window's drawing context. */
void DRAW_ImageRowsProgressive(WindowRecord *window, int element);

/* Sets the context's text colour for the element (FONT colour, visited
 * link, link, text). */
void DRAW_SetElementTextColor(HDC dc, const DocElement *element, Document *document);

/* With draw set paints the range in highlight colours at once; with draw
 * clear repaints the screen region it covers without highlight.  Nothing
 * when start has no element. */
void DRAW_UpdateSelection(WindowRecord *window, TextPosition start, TextPosition end, int draw);

/* Characters from..to (inclusive; to below 0 or past the end: the last one)
 * of a text element in the system highlight colours. */
void DRAW_TextRunHighlighted(WindowRecord *window, int element, int from, int to);

/* The region (client coordinates) that covers the selected parts of the
 * visible text elements; 0 when start has no element.  The caller deletes
 * it. */
HRGN DRAW_SelectionRegion(WindowRecord *window, TextPosition start, TextPosition end);

/* A rectangle outlined with the current pen and filled with the current
 * brush. */
void DRAW_Rectangle(HDC dc, const RECT *rect);

#endif
