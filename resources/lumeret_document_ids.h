/* Resource identifiers of the browser document. */
#ifndef LUMERET_DOCUMENT_IDS_H
#define LUMERET_DOCUMENT_IDS_H

/* Client-side image maps. */
#define IDS_LOADING_MAPS 20043       /* busy text, followed by the map file's address */

/* Form controls. */
#define IDS_FORM_SUBMIT 112          /* label of a submit button without VALUE */
#define IDS_FORM_RESET 113           /* label of a reset button without VALUE */

/* Document builder. */
#define IDS_IMAGE_TEXT 20048         /* text of an image without ALT */
#define IDS_ISINDEX_PROMPT 20049
#define IDS_PAGE_TOO_LARGE 20301     /* the address and the bound */

/* Find in page and conversion to plain text. */
#define IDS_FORMATTING_TEXT 20044
#define IDS_CONVERTING_SELECTION 20045
#define IDS_TEXT_NOT_FOUND 20077

/* SGML tokenizer. */
#define IDS_PARSE_NO_MEMORY 20070

#endif
