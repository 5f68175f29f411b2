/* Resource identifiers of the browser, one header per subsystem. */
#ifndef LUMERET_IDS_H
#define LUMERET_IDS_H

#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "lumeret_document_ids.h"
#include "lumeret_media_ids.h"
#include "lumeret_shell_ids.h"

#endif
