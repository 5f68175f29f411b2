/* Resource identifiers of the browser, one header per subsystem. */
#ifndef LUMERET_IDS_H
#define LUMERET_IDS_H

#include "lumeret_core_ids.h"

#endif
