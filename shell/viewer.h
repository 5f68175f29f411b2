/* The image viewer: a top-level window of the class "%s_Viewer" that shows
 * a GIF or JPEG picture opened as a document of its own, with scroll
 * bars, Save As (a copy of the file or a BMP file), Copy and Print.
 *
 * The built-in presenter of image/gif and image/jpeg saves the body to a
 * file (a local file is read where it is), decodes it whole and opens a
 * viewer beside the topmost browser window.  Open viewers are listed by
 * address, so loading an open address again brings its viewer forward. */
#ifndef SHELL_VIEWER_H
#define SHELL_VIEWER_H

#include <stdint.h>
#include <windows.h>

#include "core/atom.h"

struct HashList;
struct PageSetupRecord;
struct Request;
struct Stream;
struct WindowRecord;

enum { VIEWER_GIF = 1, VIEWER_JPEG = 2 };

struct ViewerRecord {
    char *fileName;           /* 261 bytes: the file holding the picture */
    uint8_t *bits;            /* bottom-up rows padded to 4 bytes */
    BITMAPINFO *header;       /* for the screen depth */
    HBITMAP deviceBitmap;     /* 8-bit screens: for copying */
    int scrollX, scrollY;
    HWND window;
    int sized;                /* placed and sized */
    int foreign;              /* the request's own local file: never deleted */
    int transparent;          /* -1 for none */
    int height, width;
    int type;                 /* VIEWER_GIF or VIEWER_JPEG */
    WindowRecord *windowRecord; /* stands for the viewer in reports */
    WindowRecord *requesting; /* the browser window that loaded the picture */
    char address[1024];
};

extern HashList *gViewerList;

/* The presenter (a converter) of image/gif and image/jpeg: the stream that
 * saves the body, or none. */
Stream *VIEWER_HandleDownload(WindowRecord *window, Request *request, void *parameter,
                              Atom inputType, Atom outputFormat, Stream *sink);
/* The file writer's completion. */
void VIEWER_OnDownloaded(void *record, const char *address, int failed);
/* Decodes the record's file and opens its window; 1 when it opened (else
 * the record is freed). */
int VIEWER_Create(ViewerRecord *record, const char *address);

/* 1 when a viewer window already shows that address (it is brought to the
 * front), else 0. */
int VIEWER_ActivateForURL(const char *address);
/* Destroys every viewer and clears the list (shutdown). */
void VIEWER_CloseAll(void);
/* The viewers in list order: the first with first set, else the next;
 * 0 past the end. */
HWND VIEWER_Enumerate(int first);
int VIEWER_IsViewerWindow(HWND window);

/* The record of a viewer window, or null. */
ViewerRecord *VIEWER_RecordOf(HWND window);
/* Runs a menu command; 1 when handled. */
int VIEWER_OnCommand(ViewerRecord *record, int id);

/* Save As after the dialog: the name as chosen with the chosen filter
 * (1 the picture's own format, 2 bitmap); the name gets its extension, and
 * the file is written by the extension it ends with.  1 when written; 0
 * after reporting the failure. */
int VIEWER_SaveTo(ViewerRecord *record, char *path, int filter);
int VIEWER_SaveAsBMP(const char *path, ViewerRecord *record);
int VIEWER_CopyFile(const char *path, ViewerRecord *record);
/* Puts the picture on the clipboard; 1 when it is there. */
int VIEWER_Copy(ViewerRecord *record);

/* Where a picture prints: at the left and top margins (none when they
 * leave no room), scaled from 72 pixels per inch to the printer's. */
RECT VIEWER_PrintRect(int width, int height, const PageSetupRecord *setup, int dpiX, int dpiY,
                      int pageWidth, int pageHeight);
void VIEWER_Print(ViewerRecord *record);

#endif
