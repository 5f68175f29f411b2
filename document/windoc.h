/* The current document of a window record: making a document current and
 * letting it go. */
#ifndef DOCUMENT_WINDOC_H
#define DOCUMENT_WINDOC_H

#include "core/window.h"

/* Makes the document current in the window, sets the frame title and shows
 * the document's form fields. */
void WIN_SetCurrentDoc(Document *document, WindowRecord *window);

/* Stops showing the document: hides its fields, saves the scroll offsets in
 * it and lowers its shown-by count.  An incomplete document is removed from
 * the cache and destroyed.  Nothing for a null document. */
void WIN_ReleaseCurrentDoc(Document *document, WindowRecord *window);

#endif
