/* Resource identifiers of the browser core. */
#ifndef LUMERET_CORE_IDS_H
#define LUMERET_CORE_IDS_H

#endif
