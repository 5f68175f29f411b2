/* Window titles (see wintitle.h). */
#include "document/wintitle.h"

#include <stdio.h>
#include <string.h>

#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/document.h"
#include "lumeret_core_ids.h"

TitleWindows gTitleWindows;

// An empty title or address counts as missing, and a null window as one without a document.
// Callers that need the text longer must copy it.
const char *STR_MakeWindowTitle(WindowRecord *window)
{
    static char title[WINTITLE_MAX + 1];
    Document *d = window ? window->currentDoc : 0;
    if (!d)
        snprintf(title, sizeof title, "%s", RES_GetString(IDS_NO_DOCUMENT));
    else if (d->title && d->title[0]) {
        // A title of exactly 48 characters is kept whole; one of 49 becomes its first 45 and three
        // dots, 48 again, which with the terminator fills the buffer.
        if (strlen(d->title) > WINTITLE_MAX)
            snprintf(title, sizeof title, "%.45s...", d->title);
        else
            snprintf(title, sizeof title, "%s", d->title);
    } else if (d->url && d->url[0])
        snprintf(title, sizeof title, "%s", STR_ShortenURL(d->url));
    else
        snprintf(title, sizeof title, "%s", RES_GetString(IDS_UNTITLED));
    return title;
}

void STR_SetWindowTitle(WindowRecord *window)
{
    if (window && gTitleWindows.setTitle)
        gTitleWindows.setTitle(window, STR_MakeWindowTitle(window));
}
