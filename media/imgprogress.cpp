/* Progressive display of inline pictures, shared by the GIF and JPEG
 * streams. */
#include "media/imgprogress.h"

#include "core/prefs.h"
#include "core/window.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "net/stream.h"

/* Until the documents and windows fill the tables: nothing to draw or show. */
static void NoRows(WindowRecord *, ImageInfo *, int)
{
}

static int NoPage(WindowRecord *, PicturePage *)
{
    return 0;
}

static void NoBusyRange(WindowRecord *, int, int, unsigned)
{
}

static void NoBusyPosition(WindowRecord *, unsigned)
{
}

// Callers such as IMG_DrawRowsIn call through these tables without a null check, so every entry
// must hold a function.
PictureDocumentCalls gPictureDocuments = {NoRows, NoPage};
PictureWindowCalls gPictureWindows = {NoBusyRange, NoBusyPosition};

void IMG_ForEachWindowShowing(Document *document, void (*fn)(WindowRecord *window, void *context),
                              void *context)
{
    if (!document)
        return;
    // The link is read after fn returns, so fn must not free the window it is given.
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->currentDoc == document)
            fn(w, context);
}

// Lives on the stack of IMG_ShowProgress, valid only while the window walk runs.
struct ProgressTarget {
    ImageInfo *record;
    int element;
};

static void IMG_DrawRowsIn(WindowRecord *w, void *context)
{
    ProgressTarget *t = (ProgressTarget *)context;
    gPictureDocuments.drawRows(w, t->record, t->element);
}

void IMG_ShowProgress(WindowRecord *window, ImageInfo *record, int band, int lastCompleteRow,
                      int firstPass)
{
    if (!record)
        return;
    // The JPEG stream reports scanlines minus one: 8 rows read give 7, while 0 or 1 give -1 or 0
    // and leave the earlier progress in place. Drawing still follows.
    if (lastCompleteRow >= 1) {
        record->readyPass = band;
        record->readyRow = lastCompleteRow;
        record->firstPass = firstPass;
        DIB_BuildDisplayHeader(window, record);
    }
    if (record->users) {
        // The walk skips the first node, using it only as the list's head.
        for (ListNode *node = record->users->next; node; node = node->next) {
            ImageUser *user = (ImageUser *)node->object;
            ProgressTarget target = {record, user->element};
            IMG_ForEachWindowShowing(user->document, IMG_DrawRowsIn, &target);
        }
    }
    // Updated after the loop, so drawRows still finds the previously drawn row and pass in the
    // record.
    record->drawnRow = record->readyRow;
    record->drawnPass = record->readyPass;
}

void IMG_StreamAborted(Request *request, ImageInfo *record, int code, int rowsShown)
{
    // The JPEG stream's record stays null until it takes the pixels, so without one there is
    // nothing to keep.
    if (gPrefs.Display_Images_Progressively && code == STREAM_CANCELLED && rowsShown && record) {
        record->flags |= IMG_PARTIAL;
        return;
    }
    IMG_SetImage(request, NULL, 0, code == STREAM_CANCELLED ? IMG_NOT_LOADED : IMG_BROKEN, NULL,
                 -1, 0);
}
