/* Progressive display of inline pictures: what the GIF and JPEG streams do
 * after each block of data and when they end early.  The rows decoded so
 * far are copied into the record's progress fields and drawn in every
 * window showing a document that uses the picture. */
#ifndef MEDIA_IMGPROGRESS_H
#define MEDIA_IMGPROGRESS_H

#include <windows.h>

struct ImageInfo;
struct Request;
struct WindowRecord;
struct Document;

/* The page behind a window's pictures, as the document shown gives it. */
struct PicturePage {
    ImageInfo *background;     /* the BODY background picture, or null */
    int hasColor;              /* the document names its own background colour */
    COLORREF color;
};

/* What the pictures ask of the documents that show them: drawing the rows
 * of the element decoded so far in one window, and the page of the
 * document a window shows (0 when it shows none).  The documents fill it
 * at start-up; until then nothing is drawn and no window shows a page. */
struct PictureDocumentCalls {
    void (*drawRows)(WindowRecord *window, ImageInfo *record, int element);
    int (*pageOf)(WindowRecord *window, PicturePage *page);
};
extern PictureDocumentCalls gPictureDocuments;

/* What the picture streams ask of the windows: the busy display's range
 * and position as the bytes arrive (as BUSY_SetRange and
 * BUSY_SetPosition).  The windows fill it at start-up; until then no
 * progress is shown. */
struct PictureWindowCalls {
    void (*setBusyRange)(WindowRecord *window, int low, int high, unsigned range);
    void (*setBusyPosition)(WindowRecord *window, unsigned position);
};
extern PictureWindowCalls gPictureWindows;

/* Records the progress (pass, last complete row, first-pass flag) when a
 * row is complete, rebuilds the display header and draws the new rows of
 * every element showing the record; nothing for a null record. */
void IMG_ShowProgress(WindowRecord *window, ImageInfo *record, int band, int lastCompleteRow,
                      int firstPass);

/* The end of an interrupted or failed stream: a picture whose rows were
 * shown progressively when the user interrupted keeps them (partial);
 * otherwise the record is not loaded (interrupted) or broken (failed). */
void IMG_StreamAborted(Request *request, ImageInfo *record, int code, int rowsShown);

/* Calls fn for every window whose current document is the document. */
void IMG_ForEachWindowShowing(Document *document, void (*fn)(WindowRecord *window, void *context),
                              void *context);

#endif
