/* Resource identifiers of the browser document. */
#ifndef LUMERET_DOCUMENT_IDS_H
#define LUMERET_DOCUMENT_IDS_H

/* SGML tokenizer. */
#define IDS_PARSE_NO_MEMORY 20070

#endif
