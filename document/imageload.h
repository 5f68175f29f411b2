/* Loading the pictures of documents: after a document is shown, a loader
 * step of the window fetches its background and every picture that still
 * needs loading, each through a Request for "www/inline_image" whose body
 * the converter registry hands to the picture's decoder stream.  Pictures
 * load one after another over a kept-alive HTTP connection (or with
 * Max_Connections below 2), else in image threads of their own, at most
 * Max_Connections of them per window. */
#ifndef DOCUMENT_IMAGELOAD_H
#define DOCUMENT_IMAGELOAD_H

#include <stdint.h>

struct AsyncThread;
struct Document;
struct ImageInfo;
struct Request;
struct WindowRecord;

/* Load modes. */
enum {
    IMG_MODE_DOCUMENT = 0,     /* an element, during a document's load */
    IMG_MODE_SINGLE = 1,       /* one element the user asked for */
    IMG_MODE_BACKGROUND = 2    /* the BODY background */
};

/* Block of IMG_LoadDocumentImagesStep.  Callers may give only the first
 * three words: the step makes a full block of its own on its first call. */
struct ImageDocLoadParams {
    WindowRecord *window;
    int load;                  /* fetch the element pictures too */
    int reload;                /* past the disk cache */
    int nextElement;
};

/* Block of IMG_LoadSingleImageStep. */
struct ImageSingleLoadParams {
    WindowRecord *window;
    int unused;
    int reload;
    int element;
};

/* Block of IMG_LoadImageStep and IMG_ThrottleStep: one picture. */
struct ImageLoadParams {
    ImageInfo *record;
    Request *request;          /* owned until the load frees it */
    WindowRecord *window;
    uint32_t token;            /* the window, for the throttle's waits */
    int mode;                  /* IMG_MODE_ */
    int element;
    int result;                /* of the load: 1 done */
    char *referrer;            /* owned copy sent as Referer */
    int busyPushed;
};

/* Block of IMG_ImageThreadStep. */
struct ImageThreadParams {
    ImageLoadParams copy;
    WindowRecord *window;
    AsyncThread *waiter;       /* the loader thread to wake */
    uint32_t waiterId;         /* its serial number, so a new thread at the same address is not woken */
    uint32_t token;
};

/* A record needs loading when not loaded or partial, and no load owns it. */
int IMG_NeedsLoading(const ImageInfo *record);

/* Marks every loaded picture of the document's image elements not loaded
 * again (pictures being loaded are left alone) and, with releaseMaps, lets
 * go of their client-side maps; 1 when a picture was reset. */
int IMG_ResetDocumentImages(Document *document, int releaseMaps);

/* Lets the pictures draw their rows as they arrive and find the page behind
 * them (media/imgprogress.h); once at start-up. */
void IMG_ConnectDocuments(void);

int IMG_LoadDocumentImagesStep(WindowRecord *window, int state, void **params);
int IMG_LoadSingleImageStep(WindowRecord *window, int state, void **params);
int IMG_LoadImageStep(WindowRecord *window, int state, void **params);
int IMG_ThrottleStep(WindowRecord *window, int state, void **params);
int IMG_ImageThreadStep(WindowRecord *window, int state, void **params);

#endif
