/* The documents' part in the tables through which the layers below them
 * reach up (see net/converter.h, net/structured.h, net/loadurl.h). */
#ifndef DOCUMENT_SERVE_H
#define DOCUMENT_SERVE_H

/* Fills the documents' entries; start-up calls it once, before the settings
 * are read. */
void DOC_ServeLowerLayers(void);

#endif
