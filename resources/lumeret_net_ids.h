/* Resource identifiers of the browser net. */
#ifndef LUMERET_NET_IDS_H
#define LUMERET_NET_IDS_H

/* Transfer status: sizes. */
#define IDS_SIZE_BYTES 20050       /* "%ld bytes" */
#define IDS_SIZE_THOUSANDS 20051   /* "%ld,%03ld bytes" */
#define IDS_SIZE_MEGABYTES 20052   /* "%ld.%ld MB" */

/* Protocol choice. */
#define IDS_UNSUPPORTED_PROTOCOL 20088

#endif
