/* ByteBuffer: growable byte array and the form encoder. */
#include "core/bytebuffer.h"

#include <stdlib.h>
#include <string.h>

#include "core/memgrow.h"
/* 32-47: only "*" (42), "-" (45) and "." (46); 48-63: digits; 64-79: "@" and
 * A-O; 80-95: P-Z and "_"; 96-111: a-o; 112-127: p-z. */
const unsigned char gFormAcceptable[96] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
};

int BUF_Init(ByteBuffer *buffer)
{
    if (!buffer)
        return -1;
    buffer->length = 0;
    buffer->data = (unsigned char *)calloc(BUF_STEP, 1);
    // Capacity follows the allocation: after a failed calloc the record holds null, 0 and 0, so
    // later appends do not take it for having room.
    buffer->capacity = buffer->data ? BUF_STEP : 0;
    return buffer->data ? 0 : -1;
}

ByteBuffer *BUF_New(void)
{
    ByteBuffer *buffer = (ByteBuffer *)calloc(1, sizeof(ByteBuffer));
    if (buffer && BUF_Init(buffer) != 0) {
        free(buffer);
        buffer = 0;
    }
    return buffer;
}

unsigned char *BUF_Data(ByteBuffer *buffer)
{
    return buffer ? buffer->data : 0;
}

int BUF_Length(ByteBuffer *buffer)
{
    return buffer ? buffer->length : 0;
}

/* Resizes to the capacity, the new part zeroed like the first step, so a
 * buffer never holds leftover heap bytes past its length. */
static int Resize(ByteBuffer *buffer, int32_t capacity)
{
    unsigned char *data = (unsigned char *)MEM_Grow(buffer->data, (size_t)buffer->capacity,
                                                   (size_t)capacity);
    // The record still has its old pointer and capacity here, which lets Reserve try again with a
    // smaller size.
    if (!data)
        return -1;
    if (!MEM_IsRanged(data))
        memset(data + buffer->capacity, 0, (size_t)(capacity - buffer->capacity));
    buffer->data = data;
    buffer->capacity = capacity;
    return 0;
}

/* Room for at least needed bytes: the capacity doubles (so that a buffer
 * filled byte by byte is copied a bounded number of times in all), or,
 * where doubling cannot be had, grows by as many steps as needed. */
static int Reserve(ByteBuffer *buffer, int64_t needed)
{
    if (needed <= buffer->capacity)
        return 0;
    // This limit keeps the rounding below within int32_t: the largest value let through,
    // 2147475455, rounds up to 2147475456.
    if (needed > INT32_MAX - BUF_STEP)
        return -1;
    int64_t doubled = (int64_t)buffer->capacity * 2;
    // After BUF_FreeData the capacity is 0, and doubling 0 would keep the loop below running for
    // ever, so the start is at least one step.
    if (doubled < BUF_STEP)
        doubled = BUF_STEP;
    // With a capacity of 8192 and 20000 bytes needed, doubled goes from 16384 to 32768.
    while (doubled < needed)
        doubled *= 2;
    // Doubling 1073741824 gives 2147483648, one more than INT32_MAX, so a buffer of that size goes
    // straight to growth by steps.
    if (doubled <= INT32_MAX && Resize(buffer, (int32_t)doubled) == 0)
        return 0;
    // Rounds up to whole steps: for 20000 bytes, 28191 / 8192 is 3, so 24576 bytes are asked for.
    int64_t stepped = (needed + BUF_STEP - 1) / BUF_STEP * BUF_STEP;
    return Resize(buffer, (int32_t)stepped);
}

int BUF_Grow(ByteBuffer *buffer)
{
    if (!buffer || buffer->capacity > INT32_MAX - BUF_STEP)
        return -1;
    // Asking for a single byte past the capacity is enough to make Reserve double it.
    return Reserve(buffer, (int64_t)buffer->capacity + 1);
}

int BUF_Clear(ByteBuffer *buffer)
{
    if (!buffer)
        return -1;
    buffer->length = 0;
    // The whole block is wiped because, with length 0, all of it now lies past the length and has
    // to be zero. The block itself is kept for the next filling.
    if (buffer->data)
        memset(buffer->data, 0, (size_t)buffer->capacity);
    return 0;
}

int BUF_FreeData(ByteBuffer *buffer)
{
    if (!buffer)
        return -1;
    // The block may have come from MEM_Grow, so it is released through MEM_Free rather than free.
    MEM_Free(buffer->data);
    buffer->data = 0;
    buffer->length = 0;
    buffer->capacity = 0;
    return 0;
}

int BUF_Delete(ByteBuffer *buffer)
{
    if (buffer) {
        MEM_Free(buffer->data);
        free(buffer);
    }
    return 0;
}

int BUF_PutChar(ByteBuffer *buffer, int byte)
{
    if (!buffer)
        return -1;
    if (buffer->length >= buffer->capacity && BUF_Grow(buffer) != 0)
        return -1;
    buffer->data[buffer->length++] = (unsigned char)byte;
    return 0;
}

int BUF_PutBlock(ByteBuffer *buffer, const void *bytes, int count)
{
    if (!buffer || (count > 0 && !bytes))
        return -1;
    const unsigned char *from = (const unsigned char *)bytes;
    // A zero or negative count succeeds without touching the buffer, even when bytes is null.
    if (count <= 0)
        return 0;
    if (Reserve(buffer, (int64_t)buffer->length + count) != 0) {
        /* As much as fits, as before a failed growth. */
        int room = buffer->capacity - buffer->length;
        if (room > 0) {
            memcpy(buffer->data + buffer->length, from, (size_t)room);
            buffer->length += room;
        }
        return -1;
    }
    memcpy(buffer->data + buffer->length, from, (size_t)count);
    buffer->length += count;
    return 0;
}

char BUF_HexDigit(int value)
{
    if (value < 0 || value > 15)
        return '0';
    return "0123456789ABCDEF"[value];
}

int BUF_PutFormEncoded(ByteBuffer *buffer, const void *bytes, int count)
{
    if (!buffer || (count > 0 && !bytes))
        return -1;
    const unsigned char *p = (const unsigned char *)bytes;
    for (int i = 0; i < count; i++) {
        unsigned c = p[i];
        int rc;
        // The blank is tested before the table, whose entry for 32 is 0; otherwise it would come
        // out as %20.
        if (c == ' ') {
            rc = BUF_PutChar(buffer, '+');
        } else if (c >= 32 && c <= 127 && gFormAcceptable[c - 32]) {
            rc = BUF_PutChar(buffer, (int)c);
        } else {
            // Since p reads unsigned bytes, c is at most 255 and both halves lie in 0 to 15: byte
            // 10 gives %0A, byte 0xE9 gives %E9.
            char escape[3] = {'%', BUF_HexDigit((int)(c >> 4)), BUF_HexDigit((int)(c & 15))};
            rc = BUF_PutBlock(buffer, escape, 3);
        }
        if (rc != 0)
            return -1;
    }
    return 0;
}
