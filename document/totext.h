/* Conversion of documents to plain text: lines of at most 72 characters
 * (not counting the blank at which a line was broken) ending in CR LF,
 * list and indent levels as TAB characters, rules as 72 dashes and
 * preformatted text unchanged.  The document must have been laid out (the
 * indent levels come from the layout). */
#ifndef DOCUMENT_TOTEXT_H
#define DOCUMENT_TOTEXT_H

struct ByteBuffer;
struct WindowRecord;

/* The window's current document as text, owned by the caller; null when
 * there is no document or no buffer. */
ByteBuffer *PLAIN_DocumentToText(WindowRecord *window);

/* The selection of the current document as text; null without a selection
 * or a buffer. */
ByteBuffer *PLAIN_SelectionToText(WindowRecord *window);

#endif
