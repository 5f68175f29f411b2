/* ByteBuffer: a growable byte array into which text is assembled piece by
 * piece (form submissions, generated pages, plain-text conversions, the text
 * of the errors window), and the form encoder that writes field names and
 * values in the "application/x-www-form-urlencoded" manner.
 *
 * The buffer owns its data; it starts with 8192 bytes and doubles when full
 * (by steps of 8192 where doubling cannot be had).  Its bytes are
 * not terminated: a caller that needs a NUL appends one with BUF_PutChar. */
#ifndef CORE_BYTEBUFFER_H
#define CORE_BYTEBUFFER_H

#include <stdint.h>

#define BUF_STEP 8192

struct ByteBuffer {
    unsigned char *data;
    int32_t length;    /* bytes in use */
    int32_t capacity;  /* bytes allocated; the bytes past length are zero */
};

/* Flags for the bytes 32 to 127: set when the form encoder writes the byte
 * unchanged (letters, digits and "*", "-", ".", "@", "_"). */
extern const unsigned char gFormAcceptable[96];

/* Gives a record 8192 zeroed bytes and length 0; 0, or -1. */
int BUF_Init(ByteBuffer *buffer);
/* A new initialised buffer, or null. */
ByteBuffer *BUF_New(void);
/* The data (null for a null buffer) and the length (0 for a null buffer). */
unsigned char *BUF_Data(ByteBuffer *buffer);
int BUF_Length(ByteBuffer *buffer);
/* Doubles the capacity (at least 8192 more bytes), keeping the contents;
 * 0, or -1 (unchanged). */
int BUF_Grow(ByteBuffer *buffer);
/* Length 0 and the whole capacity zeroed; 0, or -1 for a null buffer. */
int BUF_Clear(ByteBuffer *buffer);
/* Frees the data and zeroes the record; 0, or -1 for a null buffer. */
int BUF_FreeData(ByteBuffer *buffer);
/* Frees the data and the record; null is accepted.  0. */
int BUF_Delete(ByteBuffer *buffer);
/* Append one byte / count bytes; 0, or -1 when growing fails, in which case
 * the bytes before the failure stay appended. */
int BUF_PutChar(ByteBuffer *buffer, int byte);
int BUF_PutBlock(ByteBuffer *buffer, const void *bytes, int count);
/* "0" to "9", "A" to "F" for 0 to 15; "0" for any other value. */
char BUF_HexDigit(int value);
/* Appends count bytes form-encoded: a blank as "+", an acceptable byte as
 * itself, any other byte (NUL and 0x80-0xFF included) as "%" and two
 * upper-case hexadecimal digits.  0, or -1 as BUF_PutBlock. */
int BUF_PutFormEncoded(ByteBuffer *buffer, const void *bytes, int count);

#endif
