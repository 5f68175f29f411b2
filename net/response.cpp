/* The block, header and body readers and the transfer status. */
#include "net/response.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/res.h"
#include "core/url.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/converter.h"
#include "net/netsock.h"
#include "net/nettotext.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/stream.h"

// Reads replies in resumable steps: a reader pushes a sub-call, returns the state to resume in,
// and finds the outcome in a result cell it shares with its caller. For a read, a positive cell is
// a byte count, 0 the end and a negative number a failure. The header reader chains buffers until
// a blank line; the body reader refills one buffer and writes it into a stream. Line-based
// protocols drive their own reader through the reply helpers at the end. Block reads go through
// this pointer, and fail with -1 while it is null.
int (*gNetReceive)(WindowRecord *window, int state, void **params) = NET_Recv_Async;

/* States of the readers after their sub-calls. */
enum { BLOCK_RECEIVED = 3, HEADER_RECEIVED = 3, BODY_STEP = 2 };

int NET_ReadBlock_Async(WindowRecord *window, int state, void **params)
{
    BlockReadParams *block = (BlockReadParams *)*params;
    RecvBuffer *buffer = block->buffer;
    if (state == ASYNC_INIT) {
        *block->result = -1;
        if (!buffer)
            return ASYNC_DONE;
        // Whatever the buffer still held is dropped here, so its owner must have used it up before
        // asking for another block.
        buffer->read = buffer->end = buffer->data;
        if (!gNetReceive)
            return ASYNC_DONE;
        NetRecvParams *recv = (NetRecvParams *)calloc(1, sizeof(NetRecvParams));
        if (!recv) {
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            return ASYNC_DONE;
        }
        recv->socket = buffer->socket;
        recv->buffer = buffer->data;
        recv->maxLength = RECVBUF_SIZE;
        // The receiver writes straight into the caller's cell, so the resumed step and the caller
        // read the same count.
        recv->result = block->result;
        ASYNC_DoCall(gNetReceive, recv);
        return BLOCK_RECEIVED;
    }
    if (state == BLOCK_RECEIVED && buffer) {
        int n = *block->result;
        buffer->read = buffer->data;
        // An end or a failure leaves the buffer empty, and a larger count is cut so that the end
        // pointer stays inside the data.
        buffer->end = buffer->data + (n > 0 ? (n < RECVBUF_SIZE ? n : RECVBUF_SIZE) : 0);
        return ASYNC_DONE;
    }
    if (buffer)
        buffer->read = buffer->end = buffer->data;
    *block->result = -1;
    return ASYNC_DONE;
}

/* Pushes a block read into the buffer, its result in the cell. */
static void ReceiveInto(RecvBuffer *buffer, int *result)
{
    *result = -1;
    // If this fails the cell stays at -1, and the reader's next step handles it like a failed
    // receive.
    BlockReadParams *read = (BlockReadParams *)calloc(1, sizeof(BlockReadParams));
    if (!read) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return;
    }
    read->buffer = buffer;
    read->result = result;
    ASYNC_DoCall(NET_ReadBlock_Async, read);
}

/* Advances a match of pattern by one byte; a byte that breaks the match may
 * begin a new one. */
static int Advance(int matched, char c, const char *pattern)
{
    // For the CRLF pattern, CR LF CR CR counts 1, 2, 3 and then 1, since the last CR may start a
    // new match. Falling back to 1 or 0 is enough for the two patterns used here, but not for
    // every pattern. The caller must stop at a full match.
    if (c == pattern[matched])
        return matched + 1;
    return c == pattern[0] ? 1 : 0;
}

static int HeaderFailed(HeaderReadParams *block)
{
    // The first buffer belongs to the caller and is only emptied. The current pointer must go back
    // to it, because it may point into the chain just freed.
    NET_RecvBufReset(block->first);
    block->current = block->first;
    *block->result = -1;
    return ASYNC_DONE;
}

int NET_ReadHeader_Async(WindowRecord *window, int state, void **params)
{
    HeaderReadParams *block = (HeaderReadParams *)*params;
    if (state == ASYNC_INIT) {
        if (!block->first) {
            *block->result = -1;
            return ASYNC_DONE;
        }
        block->current = block->first;
        ReceiveInto(block->current, block->result);
        return HEADER_RECEIVED;
    }
    // A state other than the two expected ones drops all that was read.
    if (state != HEADER_RECEIVED)
        return HeaderFailed(block);

    RecvBuffer *current = block->current;
    int n = *block->result;
    // Data that looks binary at its very start is taken as a reply without a header: it stays
    // unread in the first buffer, with the positive count in the cell.
    if (current == block->first && n > 0 && NET_LooksBinary(current))
        return ASYNC_DONE;
    if (n <= 0) {
        // The end came on a freshly chained buffer. It is unlinked, so that the chain holds only
        // received data and the current pointer names its last buffer.
        if (current != block->first && current->end == current->data) {
            RecvBuffer *before = block->first;
            while (before->next != current)
                before = before->next;
            before->next = 0;
            NET_RecvBufFree(current);
            block->current = before;
        }
        return ASYNC_DONE;
    }

    for (char *p = current->data; p < current->end; p++) {
        // Both counts live in the parameter block, so a blank line split between reads is found: a
        // block ending in CR LF leaves 2, and CR LF at the start of the next makes 4. The scan
        // does not move the read pointer, so line readers later start at the first header byte and
        // anything after the blank line is kept.
        block->crlfMatched = Advance(block->crlfMatched, *p, "\r\n\r\n");
        block->lflfMatched = Advance(block->lflfMatched, *p, "\n\n");
        if (block->crlfMatched == 4 || block->lflfMatched == 2)
            return ASYNC_DONE;
    }

    block->total += n;
    // Tested after the scan, so a header that ends within the block that reaches the limit is
    // still accepted.
    if (block->total >= NET_MAX_HEADER)
        return HeaderFailed(block);
    RecvBuffer *next = NET_RecvBufNew(current->socket);
    if (!next) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return HeaderFailed(block);
    }
    current->next = next;
    block->current = next;
    ReceiveInto(next, block->result);
    return HEADER_RECEIVED;
}

/* Ends a body read: the stream is freed (normal end) or aborted with the
 * code, and the buffer freed. */
static int EndBody(BodyReadParams *block, int normal, int code)
{
    if (block->stream) {
        if (normal)
            block->stream->cls->free(block->stream);
        else
            block->stream->cls->abort(block->stream, code);
        block->stream = 0;
    }
    NET_RecvBufFree(block->buffer);
    block->buffer = 0;
    return ASYNC_DONE;
}

static int IsTextEncoding(Atom encoding)
{
    // An unknown encoding is 0 and counts as not text, so its bytes pass unconverted.
    return encoding && (encoding == ATOM_For("7bit") || encoding == ATOM_For("8bit"));
}

static int StartBody(WindowRecord *window, BodyReadParams *block)
{
    Request *request = block->request;
    // The stream is built from the output end towards the network. No buffer exists yet, so a
    // failure here can return without EndBody.
    block->stream = FMT_MakeStream(window, block->contentType, request);
    if (!block->stream) {
        *block->result = LOAD_NO_CONVERTER;
        return ASYNC_DONE;
    }
    if (!(request->flags & REQ_FLAG_SAVE) && IsTextEncoding(request->encoding)) {
        // Until the assignment below, the block still holds the inner stream, which is what
        // EndBody aborts if the wrapper cannot be made.
        Stream *text = FMT_NetToTextCreate(block->stream);
        if (!text) {
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            *block->result = LOAD_NO_MEMORY;
            return EndBody(block, 0, 0);
        }
        block->stream = text;
    }
    NET_ShowTransferStatus(window, block->stream, request);
    block->received = 0;
    block->buffer = NET_RecvBufNew(block->socket);
    if (!block->buffer) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_NO_MEMORY;
        return EndBody(block, 0, 0);
    }

    AsyncStateFn init = block->stream->cls->initialState;
    // Without an initial state the first read starts now. Otherwise the stream's own set-up runs
    // first and reports through the same cell: a positive result finds the buffer empty in
    // BODY_STEP and leads to the first read, while 0 or less ends the body.
    if (!init) {
        ReceiveInto(block->buffer, block->result);
        return BODY_STEP;
    }
    *block->result = -1;
    void *initBlock = STREAM_NewInitBlock(block->stream, request, block->result);
    if (!initBlock) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = LOAD_NO_MEMORY;
        return EndBody(block, 0, 0);
    }
    ASYNC_DoCall(init, initBlock);
    return BODY_STEP;
}

int NET_ReadBody_Async(WindowRecord *window, int state, void **params)
{
    BodyReadParams *block = (BodyReadParams *)*params;
    if (state == ASYNC_INIT)
        return StartBody(window, block);
    if (state != BODY_STEP)
        return EndBody(block, 0, STREAM_CANCELLED);

    int n = *block->result;
    if (n < 0)
        return EndBody(block, 0, 0);
    if (n == 0) {
        /* A body that ends before its announced length is no document. */
        if (block->request->contentLength > 0 && block->received < block->request->contentLength) {
            *block->result = -1;
            return EndBody(block, 0, 0);
        }
        return EndBody(block, 1, 0);
    }

    RecvBuffer *buffer = block->buffer;
    int unread = (int)(buffer->end - buffer->read);
    long length = block->request->contentLength;
    // The count comes from the buffer and not from the cell, because after the stream's set-up the
    // cell is positive though nothing has been received.
    if (unread > 0) {
        block->received += unread;
        if (length > 0)
            BUSY_SetPosition(window, (unsigned)block->received);
        int more = block->stream->cls->write(block->stream, buffer->read, unread);
        buffer->read = buffer->end;
        if (!more)
            return EndBody(block, 1, 0);
    }
    // Stops without another read once the announced length is in; on a connection kept open that
    // read would find no end. With a length of 1000, blocks of 600 and 400 end the body after the
    // second. When the length is 0, only the end of the data or the stream itself stops the loop.
    if (length > 0 && block->received >= length)
        return EndBody(block, 1, 0);
    ReceiveInto(buffer, block->result);
    return BODY_STEP;
}

// 1234 is passed to its format as 1 and 234, 20480 gives "20 KB", and 1572864 is passed as 1 and
// 5: 104857 is a tenth of a megabyte, and the remainder by 10 leaves the first decimal.
void NET_FormatSize(char *out, int size, long n)
{
    if (n < 1000)
        snprintf(out, size, RES_GetString(IDS_SIZE_BYTES), n);
    else if (n < 9999)
        snprintf(out, size, RES_GetString(IDS_SIZE_THOUSANDS), n / 1000, n % 1000);
    else if (n < 999L * 1024)
        snprintf(out, size, "%ld KB", n / 1024);
    else
        snprintf(out, size, RES_GetString(IDS_SIZE_MEGABYTES), n / 1048576, (n / 104857) % 10);
}

void NET_ShowTransferStatus(WindowRecord *window, Stream *stream, Request *request)
{
    char text[1400];
    /* An address's password is never shown. */
    char *shown = URL_HidePassword(request->address && request->address->currentAddress
                                       ? request->address->currentAddress
                                       : "");
    const char *address = shown ? shown : "";
    long length = request->contentLength;
    // The two formats take their arguments in different order: size then address, or the address
    // alone.
    if (length > 0) {
        char size[64];
        NET_FormatSize(size, sizeof size, length);
        ERR_FormatText(text, sizeof text, stream->cls->statusFormatLength, size, address);
    } else {
        ERR_FormatText(text, sizeof text, stream->cls->statusFormat, address, 0);
    }
    free(shown);
    BUSY_SetMessage(window, -1, text);
    if (length > 0)
        BUSY_SetRange(window, 0, 100, (unsigned)length);
}

// Differs from ReceiveInto in telling the caller whether the read was pushed. A 1 does not mean
// data arrived; that is in the status cell once the step resumes.
int NET_PushReadBlock(RecvBuffer *buffer, int *status)
{
    BlockReadParams *read = (BlockReadParams *)calloc(1, sizeof(BlockReadParams));
    if (!read) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    read->buffer = buffer;
    read->result = status;
    *status = -1;
    ASYNC_DoCall(NET_ReadBlock_Async, read);
    return 1;
}

// Only the pointer to the data is stored here, so the text must outlive this call and stay valid
// until the send has run.
int NET_PushSend(uintptr_t socket, const char *data, int length, int *status)
{
    SendParams *send = (SendParams *)calloc(1, sizeof(SendParams));
    if (!send) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    send->socket = socket;
    send->data = data;
    send->length = length;
    send->result = status;
    *status = -1;
    ASYNC_DoCall(NET_Send_Async, send);
    return 1;
}

// Decides only whether to go on; what comes next is whatever state the reader's callbacks return.
// Without a command the reading starts at once.
int NET_ReplyStep(void *reader, const NetReplyKind *kind, int state, RecvBuffer *buffer,
                  const char *command, int *status)
{
    switch (state) {
    case ASYNC_INIT:
        if (!buffer)
            return kind->failed(reader);
        if (command) {
            if (!NET_PushSend(buffer->socket, command, (int)strlen(command), status))
                return kind->failed(reader);
            return NET_REPLY_SENT;
        }
        return kind->readOn(reader);
    case NET_REPLY_SENT:
        if (*status < 0)
            return kind->failed(reader);
        return kind->readOn(reader);
    case NET_REPLY_READ:
        /* The connection ended (or failed) before the reply did. */
        if (*status <= 0)
            return kind->failed(reader);
        return kind->readOn(reader);
    }
    return kind->failed(reader);
}

// Returns 1 for a finished line, 0 when the block is used up, and -1 when a limit is passed.
// Length and total belong to the caller, so a line split between blocks continues on the next
// call. The line array needs keep + 1 bytes: with keep 4, "ABCDEF" is stored as "ABCD" and kept is
// 4.
int NET_TakeReplyLine(RecvBuffer *buffer, char *line, int keep, int *length, int *kept,
                      long *total, long maxReply, int maxLine)
{
    while (buffer->read < buffer->end) {
        char c = *buffer->read++;
        // Counts CR and LF too, so the limit covers the whole reply however short its lines are.
        if (++*total > maxReply)
            return -1;
        if (c == '\r')
            continue;
        if (c == '\n') {
            *kept = *length < keep ? *length : keep;
            line[*kept] = 0;
            *length = 0;
            return 1;
        }
        if (*length < keep)
            line[*length] = c;
        // Characters beyond keep are still counted, so the limit applies to the real line length;
        // a maxLine of 0 turns it off.
        if (++*length > maxLine && maxLine > 0)
            return -1;
    }
    return 0;
}
