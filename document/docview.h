/* What the documents ask of the view that shows them: its scroll area and
 * scroll bars, repainting, scrolling to an element, and the form-field
 * windows, which the view keeps in place and gives its keys.  The shell
 * fills it once at start-up; until then a document is laid out for an
 * empty area, nothing is repainted or scrolled and a field window keeps its
 * class's own procedure. */
#ifndef DOCUMENT_DOCVIEW_H
#define DOCUMENT_DOCVIEW_H

#include <windows.h>

struct WindowRecord;

struct DocumentView {
    /* {0, 0, w, h}: the view less a vertical scroll bar; empty without a view. */
    void (*getScrollArea)(WindowRecord *window, RECT *area);
    /* Repaints the whole view; the toolbar follows the document. */
    void (*invalidateAll)(WindowRecord *window);
    void (*invalidateRect)(WindowRecord *window, const RECT *rect);
    /* Fits the scroll bars to the layout; 1 when a scroll offset had to be
     * reduced (the field windows then move). */
    int (*setScrollBars)(WindowRecord *window);
    /* Scrolls the element's top to the top of the view (0: the document's
     * top); 1 when it got there. */
    int (*scrollToElement)(WindowRecord *window, int element);
    /* Moves every field window to its element's place in the view. */
    void (*placeFormControls)(WindowRecord *window);
    /* Give a field window of the form code the view's procedure: edits,
     * buttons, lists, drop-down lists. */
    void (*subclassEditField)(HWND field);
    void (*subclassButtonField)(HWND field);
    void (*subclassListField)(HWND field);
    void (*subclassComboField)(HWND field);
};
extern DocumentView gDocumentView;

#endif
