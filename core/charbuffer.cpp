/* CharBuffer: growable character array with a fixed growth step. */
#include "core/charbuffer.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Collects characters in a heap array that is allocated by the first append and enlarged by whole
// steps. Appends go through make_room, which secures the space before anything is written, so a
// failed append leaves the content as it was. Clearing gives the array back but keeps the step, so
// the same record can be filled again.
CharBuffer *CBUF_Create(int step)
{
    CharBuffer *buffer = (CharBuffer *)calloc(1, sizeof(CharBuffer));
    if (buffer)
        buffer->step = step < 1 ? 1 : step;
    return buffer;
}

void CBUF_Clear(CharBuffer *buffer)
{
    if (!buffer)
        return;
    free(buffer->data);
    buffer->data = 0;
    buffer->size = 0;
    buffer->allocated = 0;
}

void CBUF_Free(CharBuffer *buffer)
{
    if (buffer) {
        free(buffer->data);
        free(buffer);
    }
}

/* Makes room for extra more characters, growing by whole steps; 0 or -1. */
static int make_room(CharBuffer *buffer, size_t extra)
{
    size_t need = (size_t)buffer->size + extra;
    if (need <= (size_t)buffer->allocated)
        return 0;
    size_t step = (size_t)buffer->step;
    // Rounds the shortfall up to whole steps: with step 100, 100 allocated and 125 needed, (25 +
    // 99) / 100 is 1, giving 200.
    size_t steps = (need - (size_t)buffer->allocated + step - 1) / step;
    // Dividing the remaining range avoids a product that could overflow, and keeps allocated
    // within int32_t.
    if (steps > (INT32_MAX - (size_t)buffer->allocated) / step)
        return -1;
    size_t allocated = (size_t)buffer->allocated + steps * step;
    // The result goes to a separate pointer because a failed realloc leaves the old block valid
    // and still owned by the buffer.
    char *data = (char *)realloc(buffer->data, allocated);
    if (!data)
        return -1;
    buffer->data = data;
    buffer->allocated = (int32_t)allocated;
    return 0;
}

int CBUF_PutChar(CharBuffer *buffer, char ch)
{
    if (!buffer || make_room(buffer, 1) != 0)
        return -1;
    buffer->data[buffer->size++] = ch;
    return 0;
}

int CBUF_Terminate(CharBuffer *buffer)
{
    return CBUF_PutChar(buffer, '\0');
}

int CBUF_PutString(CharBuffer *buffer, const char *text)
{
    if (!buffer)
        return -1;
    if (!text)
        return 0;
    size_t n = strlen(text);
    if (n > INT32_MAX || make_room(buffer, n) != 0)
        return -1;
    memcpy(buffer->data + buffer->size, text, n);
    buffer->size += (int32_t)n;
    return 0;
}
