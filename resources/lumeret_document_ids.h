/* Resource identifiers of the browser document. */
#ifndef LUMERET_DOCUMENT_IDS_H
#define LUMERET_DOCUMENT_IDS_H

/* Form controls. */
#define IDS_FORM_SUBMIT 112          /* label of a submit button without VALUE */
#define IDS_FORM_RESET 113           /* label of a reset button without VALUE */

/* Document builder. */
#define IDS_IMAGE_TEXT 20048         /* text of an image without ALT */
#define IDS_ISINDEX_PROMPT 20049

/* SGML tokenizer. */
#define IDS_PARSE_NO_MEMORY 20070

#endif
