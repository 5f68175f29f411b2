/* The tables through which the lower layers reach the network, filled
 * before any test runs as start-up fills them: the settings keep the
 * viewer table. */
#include "net/serve.h"

namespace {
const int gServed = (NET_ServeLowerLayers(), 1);
}
