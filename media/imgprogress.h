/* Progressive display of inline pictures: what the GIF and JPEG streams do
 * after each block of data and when they end early.  The rows decoded so
 * far are copied into the record's progress fields and drawn in every
 * window showing a document that uses the picture. */
#ifndef MEDIA_IMGPROGRESS_H
#define MEDIA_IMGPROGRESS_H

struct ImageInfo;
struct Request;
struct WindowRecord;
struct Document;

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
