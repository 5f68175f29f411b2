/* Showing a newly loaded document and loading its pictures (see
 * docload.h). */
#include "document/docload.h"

#include <stdlib.h>
#include <windows.h>

#include "core/async.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/forms.h"
#include "document/imageload.h"
#include "document/winlayout.h"
#include "document/wintitle.h"
#include "lumeret_core_ids.h"

/* Pushes the images step on the calling thread; 0 when memory ran out
 * (reported). */
static int PushImagesStep(WindowRecord *window, int showImages, int reload)
{
    // Zeroed memory starts the step's own cursor word at 0.
    LoadImagesParams *images = (LoadImagesParams *)calloc(1, sizeof(LoadImagesParams));
    if (!images) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    images->window = window;
    images->showImages = showImages;
    images->reload = reload;
    // The block goes to the pushed step, so it is heap memory rather than a local that would
    // vanish when this function returns.
    ASYNC_DoCall(IMG_LoadDocumentImagesStep, images);
    return 1;
}

int DOCLOAD_ShowNewDocument(WindowRecord *window, int reloadImages)
{
    Document *d = window->currentDoc;
    if (!d)
        return 0;
    if (reloadImages)
        IMG_ResetDocumentImages(d, 0);
    // With this setting off, fields and layout both wait for DOCLOAD_ImagesLoaded.
    if (gPrefs.Reformat_Handling)
        FORM_ShowFields(d, SW_SHOW);
    // Without a view there is nothing to lay out, and 0 tells the caller that no images step was
    // pushed.
    if (!window->viewWindow)
        return 0;
    STR_SetWindowTitle(window);
    if (gPrefs.Reformat_Handling)
        LAY_ReformatWindow(window);
    return PushImagesStep(window, gPrefs.Display_Inline_Images, reloadImages);
}

void DOCLOAD_ImagesLoaded(WindowRecord *window)
{
    Document *d = window->currentDoc;
    // With Reformat_Handling off this is the document's first layout, so it runs even when no
    // picture changed size.
    if (d && (LAY_FindResizedImage(d) || !gPrefs.Reformat_Handling)) {
        LAY_ReformatWindow(window);
        if (!gPrefs.Reformat_Handling)
            FORM_ShowFields(d, SW_SHOW);
    }
}

void DOCLOAD_LoadCancelled(WindowRecord *window)
{
    Document *d = window->currentDoc;
    if (d) {
        if (LAY_FindResizedImage(d))
            LAY_ReformatWindow(window);
        // Shown whatever the setting, because the fields may still be hidden, waiting for the
        // pictures.
        FORM_ShowFields(d, SW_SHOW);
    }
}

int ACC_LoadImages_Async(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_INIT) {
        // Without a block the inline-images setting decides and reload is 0.
        LoadImagesParams *given = (LoadImagesParams *)*params;
        if (PushImagesStep(window, given ? given->showImages : gPrefs.Display_Inline_Images,
                           given ? given->reload : 0))
            return 1;
    }
    // Reached when the step is called again after the pushed images step, or at once when the push
    // failed, so the toolbar is refreshed either way.
    if (window && window->currentDoc && LAY_FindResizedImage(window->currentDoc))
        LAY_ReformatWindow(window);
    if (gDocumentWindows.refreshToolbar)
        gDocumentWindows.refreshToolbar(window);
    return ASYNC_DONE;
}
