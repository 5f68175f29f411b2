/* Resource identifiers of the browser media. */
#ifndef LUMERET_MEDIA_IDS_H
#define LUMERET_MEDIA_IDS_H

/* Inline images. */
#define IDS_FETCHING_IMAGE 20004     /* "Fetching image '%s'" */
#define IDS_LOADING_IMAGES 20005
#define IDS_IMAGE_LOW_MEMORY 20071
#define IDS_SAVE_FAILED 20074        /* the file writer's string, in the net fragment */
#define IDS_IMAGE_INVALID 20092

#endif
