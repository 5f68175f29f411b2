/* Resource identifiers of the browser document. */
#ifndef LUMERET_DOCUMENT_IDS_H
#define LUMERET_DOCUMENT_IDS_H

#endif
