/* Reading responses: one block, a header block, a whole body into the stream
 * made for its type, and the transfer status shown while data arrives.
 * The readers are state functions run as sub-calls of a protocol. */
#ifndef NET_RESPONSE_H
#define NET_RESPONSE_H

#include <stdint.h>

#include "core/atom.h"

struct RecvBuffer;
struct Request;
struct Stream;
struct WindowRecord;

/* The largest header block read; a peer that sends more without ending it
 * fails the read instead of filling memory. */
#define NET_MAX_HEADER 65536

/* The parameter block of the receive step that the block reader pushes
 * (NET_Recv_Async of the socket layer): one read of at most maxLength bytes
 * into buffer; the result is the count, 0 when the peer closed, -1 on error. */
struct NetRecvParams {
    uintptr_t socket;
    char *buffer;
    int maxLength;
    int *result;
    int waiting;        /* the step's own: socket notification is on */
    int polls;          /* the step's own: reads tried again without notification */
};

/* The receive step: NET_Recv_Async of the socket layer; tests may put a
 * scripted one here.  Empty, every read fails. */
extern int (*gNetReceive)(WindowRecord *window, int state, void **params);

/* NET_ReadBlock_Async: fills the buffer from its start with one read. */
struct BlockReadParams {
    RecvBuffer *buffer;
    int *result;        /* bytes received, 0 closed, -1 failed */
};

/* NET_ReadHeader_Async: reads until the end of a header (an empty line, CR
 * LF CR LF or LF LF), chaining buffers after the first; the bytes after the
 * header stay in the chain.  The read also ends at once when the first block
 * looks binary, and when the peer closes. */
struct HeaderReadParams {
    RecvBuffer *first;
    RecvBuffer *current;
    int *result;        /* count of the last read, 0 closed, -1 failed */
    int crlfMatched;    /* bytes of CR LF CR LF matched so far */
    int lflfMatched;    /* bytes of LF LF matched so far */
    long total;         /* header bytes received so far */
};

/* NET_ReadBody_Async: reads a body into the stream that the converters make
 * for the content type, until the peer closes, the content length is reached
 * or the stream asks to stop.  Zeroed by the caller, which fills the first
 * four fields. */
struct BodyReadParams {
    Atom contentType;
    uintptr_t socket;
    Request *request;
    int *result;        /* > 0 or 0 done; negative failed (-501 no converter, -12 no memory) */
    Stream *stream;     /* the reader's own fields from here */
    RecvBuffer *buffer;
    long received;
};

int NET_ReadBlock_Async(WindowRecord *window, int state, void **params);
int NET_ReadHeader_Async(WindowRecord *window, int state, void **params);
int NET_ReadBody_Async(WindowRecord *window, int state, void **params);

/* The size text of a transfer of n bytes ("999 bytes", "1,000 bytes",
 * "9 KB", "1.5 MB") into out. */
void NET_FormatSize(char *out, int size, long n);

/* Replaces the window's busy message with the stream's status text for the
 * Request's address (with the size when the length is known) and, with a
 * known length, sets the progress range over it. */
void NET_ShowTransferStatus(WindowRecord *window, Stream *stream, Request *request);

/* Push NET_ReadBlock_Async on the buffer, or NET_Send_Async with the
 * bytes (which stay the caller's until the step ends), from inside a
 * step; the status is preset to -1.  0, with "no memory" reported, when
 * the block cannot be made. */
int NET_PushReadBlock(RecvBuffer *buffer, int *status);
int NET_PushSend(uintptr_t socket, const char *data, int length, int *status);

/* The states of a control connection's reply reader after its start. */
enum { NET_REPLY_SENT = 1, NET_REPLY_READ = 2 };

/* How one protocol's reply reader takes what has arrived (answering
 * ASYNC_DONE, or NET_REPLY_READ once it has pushed the next read) and how
 * it ends in failure (answering ASYNC_DONE). */
struct NetReplyKind {
    int (*readOn)(void *reader);
    int (*failed)(void *reader);
};

/* The state function's body every reply reader shares: at the start it
 * sends the command when there is one (it stays the caller's), then reads;
 * a buffer missing, a failed send, or a read that ended the connection
 * before the reply did, fails.  The reader sets its own fields up first. */
int NET_ReplyStep(void *reader, const NetReplyKind *kind, int state, RecvBuffer *buffer,
                  const char *command, int *status);

/* Takes characters from the buffer until a line of a reply is complete:
 * 1 with the line (CR dropped, without its LF, at most keep characters) in
 * line (keep + 1 bytes), the characters kept in *kept and *length back at
 * 0; 0 when the buffer is used up first (*length counts the characters so
 * far, those not kept included); -1 when the reply passes maxReply bytes
 * (*total counts them) or the line maxLine characters (0 for no bound). */
int NET_TakeReplyLine(RecvBuffer *buffer, char *line, int keep, int *length, int *kept,
                      long *total, long maxReply, int maxLine);

#endif
