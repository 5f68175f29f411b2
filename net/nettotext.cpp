/* The NetToText stage.  Blocks are converted in place: the result is never
 * longer than the input, so no copy is needed. */
#include "net/nettotext.h"

#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/error.h"
#include "lumeret_core_ids.h"
#include "net/stream.h"

struct NetToText {
    const StreamClass *cls;  /* a copy of kNetToTextClass with the target's status texts */
    int afterCR;             /* the last byte passed was a CR */
    Stream *target;
};

static void NTT_Free(Stream *stream);
static void NTT_Abort(Stream *stream, int code);
static int NTT_PutChar(Stream *stream, char c);
static int NTT_PutString(Stream *stream, const char *text);
static int NTT_Write(Stream *stream, char *data, int length);
static int NTT_Init_Async(WindowRecord *window, int state, void **params);

static const StreamClass kNetToTextClass = {
    "NetToText", "", "", NTT_Init_Async, NTT_Free, NTT_Abort, NTT_PutChar, NTT_PutString, NTT_Write,
};

Stream *FMT_NetToTextCreate(Stream *target)
{
    if (!target)
        return 0;
    NetToText *stage = (NetToText *)calloc(1, sizeof(NetToText));
    StreamClass *cls = (StreamClass *)malloc(sizeof(StreamClass));
    if (!stage || !cls) {
        free(stage);
        free(cls);
        return 0;
    }
    *cls = kNetToTextClass;
    cls->statusFormat = target->cls->statusFormat;
    cls->statusFormatLength = target->cls->statusFormatLength;
    stage->cls = cls;
    stage->target = target;
    return (Stream *)stage;
}

static void Release(NetToText *stage)
{
    free((void *)stage->cls);
    free(stage);
}

static void NTT_Free(Stream *stream)
{
    NetToText *stage = (NetToText *)stream;
    stage->target->cls->free(stage->target);
    Release(stage);
}

static void NTT_Abort(Stream *stream, int code)
{
    NetToText *stage = (NetToText *)stream;
    stage->target->cls->abort(stage->target, code);
    Release(stage);
}

static int NTT_PutChar(Stream *stream, char c)
{
    NetToText *stage = (NetToText *)stream;
    int afterCR = stage->afterCR;
    stage->afterCR = c == '\r';
    if (c == '\n') {
        if (afterCR)
            return 1;
        c = '\r';
    }
    return stage->target->cls->putChar(stage->target, c);
}

static int NTT_Write(Stream *stream, char *data, int length)
{
    NetToText *stage = (NetToText *)stream;
    int out = 0;
    for (int i = 0; i < length; i++) {
        char c = data[i];
        if (c == '\n') {
            if (stage->afterCR) {
                stage->afterCR = 0;
                continue;
            }
            c = '\r';
        } else {
            stage->afterCR = c == '\r';
        }
        data[out++] = c;
    }
    return stage->target->cls->write(stage->target, data, out);
}

/* The text may be a constant, so it is converted through a copy, a chunk at
 * a time. */
static int NTT_PutString(Stream *stream, const char *text)
{
    char chunk[512];
    size_t left = text ? strlen(text) : 0;
    while (left > 0) {
        size_t n = left < sizeof chunk ? left : sizeof chunk;
        memcpy(chunk, text, n);
        if (!NTT_Write(stream, chunk, (int)n))
            return 0;
        text += n;
        left -= n;
    }
    return 1;
}

/* Runs the target's initial function in this one's place. */
static int NTT_Init_Async(WindowRecord *window, int state, void **params)
{
    if (state != ASYNC_INIT)
        return ASYNC_DONE;
    StreamInitParams *block = (StreamInitParams *)*params;
    NetToText *stage = (NetToText *)block->stream;
    AsyncStateFn targetInit = stage->target->cls->initialState;
    if (!targetInit) {
        *block->result = 1;
        return ASYNC_DONE;
    }
    void *targetBlock = STREAM_NewInitBlock(stage->target, block->request, block->result);
    if (!targetBlock) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        *block->result = -1;
        return ASYNC_DONE;
    }
    *block->result = -1;  /* stands if the sub-call cannot be pushed */
    ASYNC_DoCall(targetInit, targetBlock);
    return ASYNC_DONE;
}
