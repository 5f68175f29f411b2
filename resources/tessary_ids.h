/* Resource identifiers of the image-map editor. */
#ifndef TESSARY_IDS_H
#define TESSARY_IDS_H

#endif
