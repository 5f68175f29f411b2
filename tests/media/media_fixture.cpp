/* The media tests' fixture. */
#include "media_fixture.h"

#include <stdlib.h>

#include "core/app.h"
#include "core/atom.h"
#include "core/busy.h"
#include "core/prefs.h"
#include "core/window.h"
#include "media/imagecache.h"
#include "net/request.h"

void MediaFixture::SetUp()
{
    // The settings are copied before PREF_SetDefaults replaces them. The copy is shallow, so
    // pointers in it may no longer be valid at the end of the test.
    savedPrefs = gPrefs;
    PREF_SetDefaults();
    IMG_FreeAll();
    savedDepth = gApp.screenDepth;
}

void MediaFixture::TearDown()
{
    IMG_FreeAll();
    for (WindowRecord *w : windows) {
        // The busy stack is emptied while the record still exists, since BUSY_Pop works on the
        // window itself.
        while (w->busyStack)
            BUSY_Pop(w);
        free(w);
    }
    windows.clear();
    gApp.screenDepth = savedDepth;
    /* The tables that PREF_SetDefaults made anew stay: it freed the saved
     * ones. */
    HashList *mimeTypes = gPrefs.mimeTypes, *customURLs = gPrefs.customURLs;
    // These pointers are read before the next line overwrites gPrefs, or the current tables would
    // be lost.
    ButtonBarEntry *buttons = gPrefs.buttons;
    gPrefs = savedPrefs;
    gPrefs.mimeTypes = mimeTypes;
    gPrefs.customURLs = customURLs;
    gPrefs.buttons = buttons;
}

ImageInfo *MediaFixture::CachedRecord(const char *address)
{
    ImageInfo *record = IMG_GetImage(address, 0, 0, NULL, -1);
    EXPECT_NE(nullptr, record);
    return record;
}

Request *MediaFixture::ImageRequest(const char *address)
{
    Request *request = REQ_NewForFormat(ATOM_For("www/inline_image"));
    request->address = URLREC_New(address);
    return request;
}

void MediaFixture::FreeImageRequest(Request *request)
{
    // The address is released first, because it is reached through the request.
    URLREC_Free(request->address);
    REQ_Free(request);
}

WindowRecord *MediaFixture::TestWindow()
{
    WindowRecord *w = (WindowRecord *)calloc(1, sizeof(WindowRecord));
    w->type = WINDOW_BROWSER;
    // TearDown frees the record, so a test must not.
    windows.push_back(w);
    return w;
}
