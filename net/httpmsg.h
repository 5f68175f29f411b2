/* HTTP messages in memory: a request line and a host, an ordered list of
 * header fields, each with a value and parameters, and an optional body.
 * The HTTP client builds requests and reads responses into these records,
 * and the security modules receive, change and build them, so their layout
 * is part of the module interface: each field is one 32-bit word, in the
 * order given, without gaps (the proxy kind is one byte of the last word).
 *
 * Every string and record hangs from its message and is a separate block
 * of malloc, the allocator that the module services hand out too, so the
 * host frees what a module built like its own.  An empty string is never
 * stored: setting a field to an empty text leaves it empty (null). */
#ifndef NET_HTTPMSG_H
#define NET_HTTPMSG_H

struct RecvBuffer;

struct HeaderParam {
    HeaderParam *next;
    char *separator;          /* "," or ";" that preceded it, or null */
    char *name;
    char *value;              /* without its quotes */
    HeaderParam *firstSub;    /* a nested list, written after the parameter */
    HeaderParam *lastSub;
};

struct HeaderField {
    HeaderField *next;
    char *name;               /* as received or built (case kept) */
    char *value;              /* after HDR_ParseValue only its first token */
    HeaderParam *firstParam;
    HeaderParam *lastParam;
};

struct HttpMessage {
    HeaderField *firstHeader; /* in arrival or insertion order */
    HeaderField *lastHeader;
    char *method;             /* request only */
    char *uri;                /* request only */
    char *version;            /* "HTTP/1.0" in a request */
    char *host;               /* server or proxy host; held, never written */
    char *body;               /* NUL-terminated request body, or null */
    unsigned char proxyKind;  /* PROXY_* of the address */
};

/* Room the writer reserves for the request line and the header lines. */
#define HDR_WRITE_ROOM 8192

/* Frees the field's string and stores a copy of text; a null or empty text
 * leaves it empty.  1, or 0 after the low-memory report when the copy
 * cannot be made.  The setters below are built on it. */
int HDR_SetString(char **field, const char *text);
/* Method, URI and version, in that order; 0 without a message. */
int HDR_SetRequestLine(HttpMessage *message, const char *method, const char *uri,
                       const char *version);
int HDR_SetHost(HttpMessage *message, const char *host);
/* 0 without a field or parameter. */
int HDR_SetNameValue(HeaderField *field, const char *name, const char *value);
int HDR_SetParam(HeaderParam *param, const char *name, const char *value, const char *separator);

/* Zeroed records; null when memory runs out. */
HttpMessage *HDR_NewMessage(void);
HeaderField *HDR_NewField(void);
HeaderParam *HDR_NewParam(void);

/* Append at the tail and return the record appended; a missing container
 * or record appends nothing and the record is returned as it was. */
HeaderField *HDR_AppendField(HttpMessage *message, HeaderField *field);
HeaderParam *HDR_AppendParam(HeaderField *field, HeaderParam *param);
HeaderParam *HDR_AppendSubParam(HeaderParam *param, HeaderParam *sub);

/* A new field {name, value} (with a parameter {name, value} and its
 * separator when paramName or paramValue is given) appended to the message;
 * null when memory runs out, nothing being appended then. */
HeaderField *HDR_AddField(HttpMessage *message, const char *name, const char *value);
HeaderParam *HDR_AddParam(HeaderField *field, const char *separator, const char *name,
                          const char *value);

/* The first field whose name equals name, case ignored; null when none. */
HeaderField *HDR_Find(const HttpMessage *message, const char *name);

/* Free a message with all it holds; a list of fields; a list of
 * parameters with their nested lists.  Null is ignored. */
void HDR_FreeMessage(HttpMessage *message);
void HDR_FreeFields(HeaderField *first);
void HDR_FreeParams(HeaderParam *first);

/* The header block that follows the status line in the chain, as a new
 * message whose fields keep their arrival order; the chain is left at the
 * first byte after the block.  Null when memory runs out. */
HttpMessage *HDR_ReadBlock(RecvBuffer *chain);

/* A new field with copies of the field's name and value, the value cut
 * into its first token and its parameters; null when memory runs out.
 * The field itself is not changed. */
HeaderField *HDR_ParseValue(const HeaderField *field);

/* The text of a request message: request line, header lines, an empty
 * line and, with a body, the body and CR LF.  Null when memory runs out,
 * and when a name, value or parameter holds a CR or LF (a header that would
 * end early and inject lines of its own). */
char *HDR_WriteMessage(const HttpMessage *message);
/* The writer's pieces: each writes at out and returns the new end. */
char *HDR_WriteParam(char *out, const HeaderParam *param, int preceded);
char *HDR_AppendText(char *out, const char *text);

#endif
