/* Helpers shared by the producers of streams. */
#include "net/stream.h"

#include <stdlib.h>

void *STREAM_NewInitBlock(Stream *stream, Request *request, int *result)
{
    StreamInitParams *block = (StreamInitParams *)calloc(1, STREAM_INIT_BLOCK_SIZE);
    if (!block)
        return 0;
    block->stream = stream;
    block->request = request;
    block->result = result;
    return block;
}
