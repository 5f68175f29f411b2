/* The tables through which the lower layers reach the network and the
 * pictures, filled before any test runs as start-up fills them: the
 * settings keep the viewer table, the converters decode pictures, and the
 * picture streams move the busy gauge. */
#include "core/busy.h"
#include "media/imgprogress.h"
#include "media/serve.h"
#include "net/serve.h"

namespace {

int Serve()
{
    NET_ServeLowerLayers();
    MEDIA_ServeLowerLayers();
    gPictureWindows.setBusyRange = BUSY_SetRange;
    gPictureWindows.setBusyPosition = BUSY_SetPosition;
    return 1;
}

const int gServed = Serve();

}  // namespace
