/* CharBuffer: a growable array of characters filled one character or one
 * string at a time (the tokenizer, the HTML stream and the FTP listing collect
 * text in it).  It grows by the fixed step given at creation.  The content is
 * not NUL-terminated until CBUF_Terminate appends a NUL, which then counts in
 * size. */
#ifndef CORE_CHARBUFFER_H
#define CORE_CHARBUFFER_H

#include <stdint.h>

struct CharBuffer {
    int32_t size;       /* characters in use */
    int32_t step;       /* growth step, at least 1 */
    int32_t allocated;  /* characters allocated */
    char *data;         /* null until the first character */
};

/* A new empty buffer growing by step characters (a step below 1 counts as
 * 1), or null. */
CharBuffer *CBUF_Create(int step);
/* Frees the data and empties the buffer; the step stays. */
void CBUF_Clear(CharBuffer *buffer);
/* Frees the data and the record; null is accepted. */
void CBUF_Free(CharBuffer *buffer);
/* Appends one character; 0, or -1 when no more room could be had (the
 * buffer then keeps its data, size and allocation). */
int CBUF_PutChar(CharBuffer *buffer, char ch);
/* Appends one NUL, which counts in size; 0, or -1 as CBUF_PutChar. */
int CBUF_Terminate(CharBuffer *buffer);
/* Appends the characters of a text without its NUL; 0, or -1 when no room
 * could be had (nothing is then appended).  A null text appends nothing. */
int CBUF_PutString(CharBuffer *buffer, const char *text);

#endif
