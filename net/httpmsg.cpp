/* HTTP messages: construction and release of the three records, the reader
 * of a received header block, the parser of a header value and the writer
 * of a request.  No window or socket call is made here. */
#include "net/httpmsg.h"

#include <stdlib.h>
#include <string.h>

#include "core/error.h"
#include "core/strutil.h"
#include "lumeret_net_ids.h"
#include "net/recvbuf.h"

/* The layout is what the security modules were built against. */
#if defined(__i386__) || defined(_M_IX86)
#include <stddef.h>
static_assert(sizeof(HeaderParam) == 24, "HeaderParam is six words");
static_assert(sizeof(HeaderField) == 20, "HeaderField is five words");
static_assert(sizeof(HttpMessage) == 32, "HttpMessage is eight words");
static_assert(offsetof(HttpMessage, proxyKind) == 28, "proxy kind in the last word");
static_assert(offsetof(HeaderField, firstParam) == 12, "HeaderField field order");
static_assert(offsetof(HeaderParam, firstSub) == 16, "HeaderParam field order");
#endif

/* Setters */

int HDR_SetString(char **field, const char *text)
{
    if (!field)
        return 0;
    free(*field);
    *field = 0;
    if (!text || !text[0])
        return 1;
    *field = STR_Dup(text);
    if (!*field) {
        ERR_Report(0, IDS_RESPONSE_LOW_MEMORY, 0, 0);
        return 0;
    }
    return 1;
}

int HDR_SetRequestLine(HttpMessage *message, const char *method, const char *uri,
                       const char *version)
{
    return message && HDR_SetString(&message->method, method) &&
           HDR_SetString(&message->uri, uri) && HDR_SetString(&message->version, version);
}

int HDR_SetHost(HttpMessage *message, const char *host)
{
    return message && HDR_SetString(&message->host, host);
}

int HDR_SetNameValue(HeaderField *field, const char *name, const char *value)
{
    return field && HDR_SetString(&field->name, name) && HDR_SetString(&field->value, value);
}

int HDR_SetParam(HeaderParam *param, const char *name, const char *value, const char *separator)
{
    return param && HDR_SetString(&param->name, name) && HDR_SetString(&param->value, value) &&
           HDR_SetString(&param->separator, separator);
}

/* Records */

HttpMessage *HDR_NewMessage(void)
{
    return (HttpMessage *)calloc(1, sizeof(HttpMessage));
}

HeaderField *HDR_NewField(void)
{
    return (HeaderField *)calloc(1, sizeof(HeaderField));
}

HeaderParam *HDR_NewParam(void)
{
    return (HeaderParam *)calloc(1, sizeof(HeaderParam));
}

HeaderField *HDR_AppendField(HttpMessage *message, HeaderField *field)
{
    if (!message || !field)
        return field;
    field->next = 0;
    if (message->lastHeader)
        message->lastHeader->next = field;
    else
        message->firstHeader = field;
    message->lastHeader = field;
    return field;
}

/* Appends to a parameter list given by its head and tail. */
static HeaderParam *AppendToList(HeaderParam **first, HeaderParam **last, HeaderParam *param)
{
    param->next = 0;
    if (*last)
        (*last)->next = param;
    else
        *first = param;
    *last = param;
    return param;
}

HeaderParam *HDR_AppendParam(HeaderField *field, HeaderParam *param)
{
    if (!field || !param)
        return param;
    return AppendToList(&field->firstParam, &field->lastParam, param);
}

HeaderParam *HDR_AppendSubParam(HeaderParam *param, HeaderParam *sub)
{
    if (!param || !sub)
        return sub;
    return AppendToList(&param->firstSub, &param->lastSub, sub);
}

HeaderField *HDR_AddField(HttpMessage *message, const char *name, const char *value)
{
    HeaderField *field = HDR_NewField();
    if (!field) {
        ERR_Report(0, IDS_RESPONSE_LOW_MEMORY, 0, 0);
        return 0;
    }
    if (!HDR_SetNameValue(field, name, value)) {
        HDR_FreeFields(field);
        return 0;
    }
    return HDR_AppendField(message, field);
}

HeaderParam *HDR_AddParam(HeaderField *field, const char *separator, const char *name,
                          const char *value)
{
    HeaderParam *param = HDR_NewParam();
    if (!param) {
        ERR_Report(0, IDS_RESPONSE_LOW_MEMORY, 0, 0);
        return 0;
    }
    if (!HDR_SetParam(param, name, value, separator)) {
        HDR_FreeParams(param);
        return 0;
    }
    return HDR_AppendParam(field, param);
}

HeaderField *HDR_Find(const HttpMessage *message, const char *name)
{
    if (!message || !name)
        return 0;
    for (HeaderField *field = message->firstHeader; field; field = field->next)
        if (field->name && STR_CaseCmp(field->name, name) == 0)
            return field;
    return 0;
}

void HDR_FreeParams(HeaderParam *first)
{
    while (first) {
        HeaderParam *next = first->next;
        HDR_FreeParams(first->firstSub);
        free(first->value);
        free(first->name);
        free(first->separator);
        free(first);
        first = next;
    }
}

void HDR_FreeFields(HeaderField *first)
{
    while (first) {
        HeaderField *next = first->next;
        HDR_FreeParams(first->firstParam);
        free(first->value);
        free(first->name);
        free(first);
        first = next;
    }
}

void HDR_FreeMessage(HttpMessage *message)
{
    if (!message)
        return;
    HDR_FreeFields(message->firstHeader);
    free(message->method);
    free(message->uri);
    free(message->version);
    free(message->host);
    free(message->body);
    free(message);
}

/* Reading a header block */

/* Splits a line at its first ":" into a trimmed name and value, both
 * inside the line; 0 for a line without ":". */
static int HDR_SplitLine(char *line, char **name, char **value)
{
    char *colon = strchr(line, ':');
    if (!colon)
        return 0;
    *colon = 0;
    *name = STR_Trim(line);
    *value = STR_Trim(colon + 1);
    return 1;
}

HttpMessage *HDR_ReadBlock(RecvBuffer *chain)
{
    HttpMessage *message = HDR_NewMessage();
    if (!message) {
        ERR_Report(0, IDS_RESPONSE_LOW_MEMORY, 0, 0);
        return 0;
    }
    char *line;
    while ((line = NET_ReadHeaderLine(chain)) != 0) {
        if (!line[0]) {
            free(line);
            break;
        }
        char *name, *value;
        if (HDR_SplitLine(line, &name, &value) && name[0] && value[0] &&
            !HDR_AddField(message, name, value)) {
            free(line);
            HDR_FreeMessage(message);
            return 0;
        }
        free(line);
    }
    return message;
}

/* Parsing a value */

static int IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

static char *SkipBlanks(char *p)
{
    while (IsBlank(*p))
        p++;
    return p;
}

/* Cuts trailing blanks and tabs of the text that ends before end. */
static void CutBlanksBefore(char *start, char *end)
{
    while (end > start && IsBlank(end[-1]))
        end--;
    *end = 0;
}

/* Reads one parameter at p: its name and value are cut in place; the
 * separator that ends it (",", ";" or 0) goes to *pending.  Answers where
 * the next parameter begins. */
static char *ReadParam(char *p, char **name, char **value, char *pending)
{
    *pending = 0;
    *value = 0;
    p = SkipBlanks(p);
    *name = p;
    while (*p && *p != '=' && *p != ',' && *p != ';')
        p++;
    char stop = *p;
    CutBlanksBefore(*name, p);
    if (stop == 0)
        return p;
    p++;
    if (stop != '=') {
        *pending = stop;
        return p;
    }
    p = SkipBlanks(p);
    if (*p == '"') {
        *value = ++p;
        while (*p && *p != '"')
            p++;
        if (*p) {
            *p++ = 0;
            p = SkipBlanks(p);
            if (*p == ',' || *p == ';')
                *pending = *p++;
        }
        return p;
    }
    *value = p;
    while (*p && *p != ',' && *p != ';')
        p++;
    stop = *p;
    CutBlanksBefore(*value, p);
    if (stop) {
        *pending = stop;
        p++;
    }
    return p;
}

/* Parses text (cut in place) into the field's first token and parameters;
 * 0 when memory runs out. */
static int ParseInto(HeaderField *field, char *text)
{
    char *p = SkipBlanks(text);
    if (!*p)
        return 1;
    char *token = p;
    while (*p && *p != ',' && *p != ';' && !IsBlank(*p) && *p != '=')
        p++;
    char pending = 0;
    if (*p == 0)
        return HDR_SetString(&field->value, token);
    if (*p == '=') {
        if (!HDR_SetString(&field->value, 0))
            return 0;
        p = token;
    } else {
        if (*p == ',' || *p == ';')
            pending = *p;
        *p++ = 0;
        if (!HDR_SetString(&field->value, token))
            return 0;
    }
    while (*p) {
        char separator[2] = {pending, 0};
        char *name, *value;
        p = ReadParam(p, &name, &value, &pending);
        if (!HDR_AddParam(field, separator, name, value))
            return 0;
    }
    return 1;
}

HeaderField *HDR_ParseValue(const HeaderField *field)
{
    if (!field)
        return 0;
    HeaderField *copy = HDR_NewField();
    if (!copy) {
        ERR_Report(0, IDS_RESPONSE_LOW_MEMORY, 0, 0);
        return 0;
    }
    if (!HDR_SetNameValue(copy, field->name, field->value)) {
        HDR_FreeFields(copy);
        return 0;
    }
    /* The value is cut in place on a work copy; the copy's own value is
     * set again from its first token. */
    if (copy->value) {
        char *text = STR_Dup(copy->value);
        if (!text) {
            ERR_Report(0, IDS_RESPONSE_LOW_MEMORY, 0, 0);
            HDR_FreeFields(copy);
            return 0;
        }
        int parsed = ParseInto(copy, text);
        free(text);
        if (!parsed) {
            HDR_FreeFields(copy);
            return 0;
        }
    }
    return copy;
}

/* Writing a request */

char *HDR_AppendText(char *out, const char *text)
{
    if (!text)
        return out;
    size_t n = strlen(text);
    memcpy(out, text, n);
    out[n] = 0;
    return out + n;
}

char *HDR_WriteParam(char *out, const HeaderParam *param, int preceded)
{
    if (preceded) {
        out = HDR_AppendText(out, param->separator);
        out = HDR_AppendText(out, " ");
    }
    out = HDR_AppendText(out, param->name);
    if (param->name && param->value)
        out = HDR_AppendText(out, "=");
    out = HDR_AppendText(out, param->value);
    int subPreceded = param->name || param->value;
    for (const HeaderParam *sub = param->firstSub; sub; sub = sub->next)
        out = HDR_WriteParam(out, sub, subPreceded);
    return out;
}

/* Whether a text would break the line it is written on. */
static int BreaksLine(const char *text)
{
    return text && strpbrk(text, "\r\n") != 0;
}

/* The bytes a parameter writes (as if preceded), with its nested list;
 * -1 when one of its texts holds a line break. */
static long MeasureParam(const HeaderParam *param)
{
    const char *texts[] = {param->separator, param->name, param->value};
    long n = 2; /* the blank and "=" at most */
    for (const char *text : texts) {
        if (BreaksLine(text))
            return -1;
        n += text ? (long)strlen(text) : 0;
    }
    for (const HeaderParam *sub = param->firstSub; sub; sub = sub->next) {
        long m = MeasureParam(sub);
        if (m < 0)
            return -1;
        n += m;
    }
    return n;
}

/* The bytes the request line and header lines take, with the empty line;
 * -1 when a text holds a line break. */
static long MeasureHead(const HttpMessage *message)
{
    const char *line[] = {message->method, message->uri, message->version};
    long n = 2 + 2 + 2;
    for (const char *text : line) {
        if (BreaksLine(text))
            return -1;
        n += text ? (long)strlen(text) : 0;
    }
    for (const HeaderField *field = message->firstHeader; field; field = field->next) {
        if (BreaksLine(field->name) || BreaksLine(field->value))
            return -1;
        n += 4 + (field->name ? (long)strlen(field->name) : 0) +
             (field->value ? (long)strlen(field->value) : 0);
        for (const HeaderParam *param = field->firstParam; param; param = param->next) {
            long m = MeasureParam(param);
            if (m < 0)
                return -1;
            n += m;
        }
    }
    return n;
}

char *HDR_WriteMessage(const HttpMessage *message)
{
    if (!message)
        return 0;
    long head = MeasureHead(message);
    if (head < 0)
        return 0;
    /* The usual room, or more when long addresses or many module headers
     * need it: the text is never cut and never overruns. */
    long room = head + 1 > HDR_WRITE_ROOM ? head + 1 : HDR_WRITE_ROOM;
    long bodyLength = message->body ? (long)strlen(message->body) : 0;
    char *text = (char *)calloc(1, room + bodyLength + 2);
    if (!text)
        return 0;
    char *out = text;
    out = HDR_AppendText(out, message->method);
    out = HDR_AppendText(out, " ");
    out = HDR_AppendText(out, message->uri);
    out = HDR_AppendText(out, " ");
    out = HDR_AppendText(out, message->version);
    out = HDR_AppendText(out, "\r\n");
    for (const HeaderField *field = message->firstHeader; field; field = field->next) {
        out = HDR_AppendText(out, field->name);
        out = HDR_AppendText(out, ": ");
        out = HDR_AppendText(out, field->value);
        int preceded = field->value != 0;
        for (const HeaderParam *param = field->firstParam; param; param = param->next) {
            out = HDR_WriteParam(out, param, preceded);
            preceded = 1;
        }
        out = HDR_AppendText(out, "\r\n");
    }
    out = HDR_AppendText(out, "\r\n");
    if (message->body) {
        out = HDR_AppendText(out, message->body);
        out = HDR_AppendText(out, "\r\n");
    }
    return text;
}
