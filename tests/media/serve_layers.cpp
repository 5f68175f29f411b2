/* The tables through which the lower layers reach the network and the
 * windows, filled before any test runs as start-up fills them: these tests
 * drive the program with its windows. */
#include "document/serve.h"
#include "media/serve.h"
#include "net/serve.h"
#include "shell/serve.h"

namespace {
const int gServed = (NET_ServeLowerLayers(), MEDIA_ServeLowerLayers(), DOC_ServeLowerLayers(),
                     SHELL_ServeLowerLayers(), 1);
}
