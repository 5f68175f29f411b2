/* Showing a document the page-load thread made current: its title, its
 * layout, its form fields and its pictures, loaded by a step pushed on the
 * load's own thread; and "Load Images", which loads the missing pictures
 * of the window's document on a thread of its own.  The page-load thread
 * reaches the DOCLOAD_ steps through gLoadWindows (net/loadurl.h). */
#ifndef DOCUMENT_DOCLOAD_H
#define DOCUMENT_DOCLOAD_H

struct WindowRecord;

/* The parameter block of the images step that page loads and "Load
 * Images" push (its last word is the step's own). */
struct LoadImagesParams {
    WindowRecord *window;
    int showImages;
    int reload;
    int cursor;
};

/* The window's current document is new: its pictures are reset for a
 * reload and, when the settings reformat as pictures arrive, its fields
 * shown; a window with a view gets the caption and the layout, and the
 * images step is pushed on the calling thread.  1 when it was pushed. */
int DOCLOAD_ShowNewDocument(WindowRecord *window, int reloadImages);

/* After the images step: the layout again when a picture changed size or
 * the layout waited for the pictures (then the fields are shown too). */
void DOCLOAD_ImagesLoaded(WindowRecord *window);

/* A load ended half-way: the layout again for a resized picture, and the
 * fields shown. */
void DOCLOAD_LoadCancelled(WindowRecord *window);

/* "Load Images": loads the current document's missing pictures
 * (LoadImagesParams, or none for the Display Inline Images setting). */
int ACC_LoadImages_Async(WindowRecord *window, int state, void **params);

#endif
