/* Resource identifiers of the browser media. */
#ifndef LUMERET_MEDIA_IDS_H
#define LUMERET_MEDIA_IDS_H

#endif
