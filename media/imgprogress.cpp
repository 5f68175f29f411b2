/* Progressive display of inline pictures, shared by the GIF and JPEG
 * streams. */
#include "media/imgprogress.h"

#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/painter.h"
#include "document/winlayout.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "net/stream.h"

void IMG_ForEachWindowShowing(Document *document, void (*fn)(WindowRecord *window, void *context),
                              void *context)
{
    if (!document)
        return;
    for (WindowRecord *w = gWindowList; w; w = w->next)
        if (w->currentDoc == document)
            fn(w, context);
}

struct ProgressTarget {
    ImageInfo *record;
    int element;
};

/* Draws the element's new rows in one window: after a relayout when the
 * layout follows picture sizes, else only when the box already fits. */
static void IMG_DrawRowsIn(WindowRecord *w, void *context)
{
    ProgressTarget *t = (ProgressTarget *)context;
    Document *document = w->currentDoc;
    if (!w->paintDC || t->element < 0 || t->element >= document->elementCount)
        return;
    DocElement *e = &document->elements[t->element];
    if (gPrefs.Reformat_Handling >= 2) {
        if (LAY_ImageSizeChanged(document, t->element))
            LAY_ReformatWindow(w);
    } else {
        int width = e->rect.right - e->rect.left - 2 * e->border;
        int height = e->rect.bottom - e->rect.top - 2 * e->border;
        if (width != t->record->width || height != t->record->height)
            return;
    }
    DRAW_ImageRowsProgressive(w, t->element);
}

void IMG_ShowProgress(WindowRecord *window, ImageInfo *record, int band, int lastCompleteRow,
                      int firstPass)
{
    if (!record)
        return;
    if (lastCompleteRow >= 1) {
        record->readyPass = band;
        record->readyRow = lastCompleteRow;
        record->firstPass = firstPass;
        DIB_BuildDisplayHeader(window, record);
    }
    if (record->users) {
        for (ListNode *node = record->users->next; node; node = node->next) {
            ImageUser *user = (ImageUser *)node->object;
            ProgressTarget target = {record, user->element};
            IMG_ForEachWindowShowing(user->document, IMG_DrawRowsIn, &target);
        }
    }
    record->drawnRow = record->readyRow;
    record->drawnPass = record->readyPass;
}

void IMG_StreamAborted(Request *request, ImageInfo *record, int code, int rowsShown)
{
    if (gPrefs.Display_Images_Progressively && code == STREAM_CANCELLED && rowsShown && record) {
        record->flags |= IMG_PARTIAL;
        return;
    }
    IMG_SetImage(request, NULL, 0, code == STREAM_CANCELLED ? IMG_NOT_LOADED : IMG_BROKEN, NULL,
                 -1, 0);
}
