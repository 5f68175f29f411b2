/* Resource identifiers of the browser net. */
#ifndef LUMERET_NET_IDS_H
#define LUMERET_NET_IDS_H

#endif
