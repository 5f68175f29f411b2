/* The tables through which the lower layers reach the network, the
 * pictures and the documents, filled before any test runs as start-up
 * fills them: the settings keep the viewer table, and the converters decode
 * pictures and make documents and maps.  The view the documents are laid
 * out for is a test window's area, as the program's view gives it. */
#include <windows.h>

#include "core/busy.h"
#include "core/window.h"
#include "document/docview.h"
#include "document/imageload.h"
#include "document/serve.h"
#include "media/imgprogress.h"
#include "media/serve.h"
#include "net/serve.h"

namespace {

void ScrollArea(WindowRecord *window, RECT *area)
{
    SetRectEmpty(area);
    if (!window || !window->viewWindow)
        return;
    RECT r;
    GetWindowRect(window->viewWindow, &r);
    area->right = (r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL);
    area->bottom = r.bottom - r.top;
}

void InvalidateAll(WindowRecord *window)
{
    if (window && window->viewWindow)
        InvalidateRect(window->viewWindow, 0, TRUE);
}

void InvalidatePart(WindowRecord *window, const RECT *rect)
{
    if (window && window->viewWindow)
        InvalidateRect(window->viewWindow, rect, TRUE);
}

int Serve()
{
    NET_ServeLowerLayers();
    MEDIA_ServeLowerLayers();
    DOC_ServeLowerLayers();
    gPictureWindows.setBusyRange = BUSY_SetRange;
    gPictureWindows.setBusyPosition = BUSY_SetPosition;
    IMG_ConnectDocuments();
    gDocumentView.getScrollArea = ScrollArea;
    gDocumentView.invalidateAll = InvalidateAll;
    gDocumentView.invalidateRect = InvalidatePart;
    return 1;
}

const int gServed = Serve();

}  // namespace
