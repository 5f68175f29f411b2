/* Byte streams.  A stream is an object whose first field points to its
 * StreamClass, a static table of operations in a fixed slot order.  Whoever
 * obtained a stream (a protocol, a loader, an enclosing stage) owns it until
 * it calls free (normal end) or abort (failure or cancellation); both free
 * the stream. */
#ifndef NET_STREAM_H
#define NET_STREAM_H

struct Stream;
struct Request;
struct WindowRecord;

/* Abort code of a transfer the user cancelled; a failed one aborts with 0. */
#define STREAM_CANCELLED (-10000)

/* Size of the block an initial state function receives: StreamInitParams at
 * its start, the rest work space for the stream (the file writer keeps its
 * dialog answer and file name there). */
#define STREAM_INIT_BLOCK_SIZE 296

struct StreamClass {
    const char *name;               /* "FileWriter", "NetToText", "SGMLParser"... */
    const char *statusFormat;       /* "%s" for the address; shown when the length is unknown */
    const char *statusFormatLength; /* "%s" for the size text, then "%s" for the address */
    /* Run as a sub-call before any data is written, on a STREAM_INIT_BLOCK_SIZE
     * block; sets the result to 1 (ready), 0 (needs no data: the producer
     * frees it at once) or a negative value (the producer aborts it with 0). */
    int (*initialState)(WindowRecord *window, int state, void **params);
    void (*free)(Stream *stream);
    void (*abort)(Stream *stream, int code);
    int (*putChar)(Stream *stream, char c);          /* non-zero to go on */
    int (*putString)(Stream *stream, const char *text); /* non-zero to go on */
    /* A block of bytes, which the stream may change in place; 0 asks the
     * producer to stop. */
    int (*write)(Stream *stream, char *data, int length);
};

/* What every stream object begins with. */
struct Stream {
    const StreamClass *cls;
};

/* The start of an initial state function's block. */
struct StreamInitParams {
    Stream *stream;
    Request *request;
    int *result;
};

/* A zeroed STREAM_INIT_BLOCK_SIZE block holding {stream, request, result};
 * null when out of memory. */
void *STREAM_NewInitBlock(Stream *stream, Request *request, int *result);

#endif
