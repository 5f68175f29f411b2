/* Receive buffers and line reading. */
#include "net/recvbuf.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Bytes of the data's start that the status-line and binary tests look at. */
#define PEEK_LENGTH 20

RecvBuffer *NET_RecvBufNew(uintptr_t socket)
{
    RecvBuffer *buffer = (RecvBuffer *)calloc(1, sizeof(RecvBuffer));
    if (!buffer)
        return 0;
    buffer->read = buffer->end = buffer->data;
    buffer->socket = socket;
    return buffer;
}

void NET_RecvBufFree(RecvBuffer *buffer)
{
    free(buffer);
}

void NET_RecvBufFreeChain(RecvBuffer *buffer)
{
    while (buffer) {
        RecvBuffer *next = buffer->next;
        free(buffer);
        buffer = next;
    }
}

void NET_RecvBufReset(RecvBuffer *buffer)
{
    if (!buffer)
        return;
    NET_RecvBufFreeChain(buffer->next);
    buffer->next = 0;
    buffer->read = buffer->end = buffer->data;
}

int NET_RecvBufNext(RecvBuffer *buffer)
{
    RecvBuffer *next = buffer->next;
    if (!next)
        return -1;
    /* Only what was received is copied, at the same place. */
    memcpy(buffer->data, next->data, next->end - next->data);
    buffer->read = buffer->data + (next->read - next->data);
    buffer->end = buffer->data + (next->end - next->data);
    buffer->socket = next->socket;
    buffer->next = next->next;
    free(next);
    return (int)(buffer->end - buffer->read);
}

/* A growing text for the line being collected. */
struct LineText {
    char *text;
    size_t length;
    size_t capacity;
};

static int LineAppend(LineText *line, char c)
{
    if (line->length + 1 >= line->capacity) {
        size_t capacity = line->capacity ? line->capacity * 2 : 128;
        char *grown = (char *)realloc(line->text, capacity);
        if (!grown)
            return 0;
        line->text = grown;
        line->capacity = capacity;
    }
    line->text[line->length++] = c;
    line->text[line->length] = 0;
    return 1;
}

/* Makes the buffer hold an unread byte, moving along the chain; 0 when the
 * data has ended. */
static int HaveByte(RecvBuffer *buffer)
{
    while (buffer->read >= buffer->end)
        if (NET_RecvBufNext(buffer) <= 0 && buffer->read >= buffer->end)
            return 0;
    return 1;
}

char *NET_ReadLine(RecvBuffer *buffer, int join)
{
    LineText line = {0, 0, 0};
    int collected = 0;  /* a byte of this line has been read */
    if (!buffer)
        return 0;
    while (HaveByte(buffer)) {
        char c = *buffer->read++;
        collected = 1;
        if (c == 0) {
            free(line.text);
            return 0;
        }
        if (c != '\n') {
            if (!LineAppend(&line, c)) {
                free(line.text);
                return 0;
            }
            continue;
        }
        /* End of a line: a CR right before the LF is not part of it. */
        if (line.length > 0 && line.text[line.length - 1] == '\r')
            line.text[--line.length] = 0;
        if (!join || line.length == 0 || !HaveByte(buffer) ||
            (*buffer->read != ' ' && *buffer->read != '\t'))
            break;
    }
    if (!collected)
        return 0;
    if (!line.text) {
        line.text = (char *)calloc(1, 1);
    }
    return line.text;
}

char *NET_ReadHeaderLine(RecvBuffer *buffer)
{
    return NET_ReadLine(buffer, 1);
}

/* Copies up to n unread bytes, across the chain, without consuming them. */
static int PeekBytes(RecvBuffer *buffer, char *out, int n)
{
    int got = 0;
    for (RecvBuffer *b = buffer; b && got < n; b = b->next)
        for (char *p = b->read; p < b->end && got < n; p++)
            out[got++] = *p;
    return got;
}

char *NET_ReadStatusLine(RecvBuffer *buffer)
{
    char start[PEEK_LENGTH + 1];
    char word[PEEK_LENGTH + 1];
    int code;
    if (!buffer)
        return 0;
    int n = PeekBytes(buffer, start, PEEK_LENGTH);
    start[n] = 0;
    if (n < 5 || _strnicmp(start, "HTTP/", 5) != 0 || sscanf(start, "%20s%d", word, &code) != 2)
        return 0;
    return NET_ReadLine(buffer, 0);
}

int NET_LooksBinary(RecvBuffer *buffer)
{
    if (!buffer)
        return 0;
    for (char *p = buffer->data; p < buffer->end && p < buffer->data + PEEK_LENGTH; p++)
        if ((unsigned char)*p & 0x80)
            return 1;
    return 0;
}
