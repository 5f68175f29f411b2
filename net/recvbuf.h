/* Receive buffers and the line readers over them.  Protocols read a socket
 * into buffers of RECVBUF_SIZE bytes, large enough that a fast transfer
 * takes few reads; a header that spans several reads is kept as a chain of
 * them.  The unread data of a buffer lies between its read and end
 * pointers. */
#ifndef NET_RECVBUF_H
#define NET_RECVBUF_H

#include <stdint.h>

#define RECVBUF_SIZE 262144

struct RecvBuffer {
    char data[RECVBUF_SIZE];
    char *read;         /* first unread byte */
    char *end;          /* one past the last byte received */
    uintptr_t socket;   /* the socket the buffer is filled from */
    RecvBuffer *next;   /* the buffer that continues this one, or null */
};

/* A zeroed buffer for the socket, empty; null when out of memory. */
RecvBuffer *NET_RecvBufNew(uintptr_t socket);
void NET_RecvBufFree(RecvBuffer *buffer);
/* Frees the buffer and every buffer chained after it. */
void NET_RecvBufFreeChain(RecvBuffer *buffer);
/* Frees every buffer chained after this one and empties it. */
void NET_RecvBufReset(RecvBuffer *buffer);
/* Moves the next buffer's contents into this one and frees the next;
 * the number of bytes now unread, or -1 when there is no next buffer. */
int NET_RecvBufNext(RecvBuffer *buffer);

/* The next line, without its LF and a CR before it, as a new string; with
 * join, lines that follow and begin with a blank or a tab are appended.
 * Null at a NUL byte or when no byte is left. */
char *NET_ReadLine(RecvBuffer *buffer, int join);
/* NET_ReadLine joining continuation lines (header fields). */
char *NET_ReadHeaderLine(RecvBuffer *buffer);
/* The first line when the data begins with "HTTP/" (any case) followed by a
 * word and a number within its first 20 bytes; else null and nothing is
 * consumed. */
char *NET_ReadStatusLine(RecvBuffer *buffer);
/* 1 when one of the first 20 bytes of the buffer has its top bit set. */
int NET_LooksBinary(RecvBuffer *buffer);

#endif
