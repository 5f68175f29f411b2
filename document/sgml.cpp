/* SGML tokenizer: a state machine fed one byte at a time.
 *
 * Every byte costs a constant amount of work except at the end of a token.
 * The token buffer is capped (SGML_TOKEN_CAP), so no markup can make it grow
 * without bound, and each element counts how often it is open, so an end tag
 * of an element that is not open costs nothing.  Bytes are classified by
 * explicit tests, never by the C library's locale-dependent ones: the input
 * is Windows-1252 and bytes of 128 and above are never blanks or name
 * characters. */
#include "document/sgml.h"

#include <stdlib.h>
#include <string.h>

#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "lumeret_document_ids.h"
#include "net/request.h"
#include "net/stream.h"

/* Tokens longer than this are cut: no name is that long, and values and
 * references inside values are cut there as well. */
#define SGML_TOKEN_CAP 1024
/* A reference inside a value longer than this is left as typed. */
#define SGML_ATTR_REF_MAX 254
#define SGML_BUFFER_STEP 128

enum {
    ST_TEXT = 0,
    ST_LITERAL_END = 1,
    ST_TAG_NAME = 2,
    ST_BETWEEN_ATTRS = 3,
    ST_ATTR_NAME = 4,
    ST_AFTER_NAME = 5,
    ST_AFTER_EQUALS = 6,
    ST_UNQUOTED = 7,
    ST_AMPERSAND = 8,
    ST_NUMERIC_REF = 9,
    ST_BACKSLASHED = 10,
    ST_QUOTED = 11,
    ST_VALUE_REF = 12,
    ST_END_TAG = 13,
    ST_NAMED_REF = 14,
    ST_SKIP = 15,
    ST_DECLARATION = 16,
    ST_DASH = 17,
    ST_COMMENT = 18,
    ST_COMMENT_DASH = 19,
    ST_COMMENT_END = 20
};

static void SGML_StreamFree(Stream *stream);
static void SGML_StreamAbort(Stream *stream, int code);

const StreamClass gSgmlParserClass = {
    "SGMLParser",
    "Receiving HTML document: %s",
    "Receiving HTML document (%s): %s",
    NULL,
    SGML_StreamFree,
    SGML_StreamAbort,
    SGML_PutChar,
    SGML_PutString,
    SGML_Write,
};

static int SGML_IsBlank(int c)
{
    return c >= 0 && c <= 32;
}

static int SGML_IsNameChar(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

static int SGML_IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

static int SGML_ToUpper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

/* Code points that Windows-1252 holds in 0x80 to 0x9F, in byte order. */
static const unsigned short kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

/* The byte a numeric reference stands for: numbers up to 255 are the byte
 * itself; larger ones are the Windows-1252 byte of that character, or '?'
 * for a character the set does not have (keeping only the low eight bits
 * would turn them into unrelated characters). */
static int SGML_ReferenceByte(long number)
{
    if (number <= 255)
        return (int)number;
    for (int i = 0; i < 32; i++) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == number)
            return 0x80 + i;
    }
    return '?';
}

/* The leading decimal digits of text as a number, saturating well above
 * every character number so that long digit strings cannot overflow. */
static long SGML_ParseNumber(const char *text, int length)
{
    long number = 0;
    for (int i = 0; i < length && SGML_IsDigit(text[i]); i++) {
        number = number * 10 + (text[i] - '0');
        if (number > 0x10FFFF)
            number = 0x110000;
    }
    return number;
}

/* --- token buffer ------------------------------------------------------ */

static void SGML_ClearBuffer(SgmlParser *p)
{
    p->buffer.size = 0;    /* the allocation is kept for the next token */
}

static void SGML_Append(SgmlParser *p, int c)
{
    if (p->buffer.size < SGML_TOKEN_CAP)
        CBUF_PutChar(&p->buffer, (char)c);
}

/* The buffer as a NUL-terminated text (the NUL does not count in size). */
static const char *SGML_BufferText(SgmlParser *p)
{
    if (CBUF_Terminate(&p->buffer) != 0 || !p->buffer.data)
        return "";
    p->buffer.size--;
    return p->buffer.data;
}

/* --- target calls ------------------------------------------------------ */

static void SGML_EmitChar(SgmlParser *p, int c)
{
    p->targetClass->putCharacter(p->target, c & 0xFF);
}

static void SGML_EmitBuffered(SgmlParser *p)
{
    for (int i = 0; i < p->buffer.size; i++)
        SGML_EmitChar(p, (unsigned char)p->buffer.data[i]);
}

static int SGML_ElementNumber(SgmlParser *p, const DtdElement *element)
{
    return (int)(element - p->dtd->elements);
}

static const DtdElement *SGML_Innermost(SgmlParser *p)
{
    return p->stack ? p->stack->element : NULL;
}

static int SGML_InLiteral(SgmlParser *p)
{
    const DtdElement *inner = SGML_Innermost(p);
    return inner && inner->contentKind == SGML_LITERAL;
}

/* Forgets the tag's values; their copies stay for the next tag. */
static void SGML_ClearValues(SgmlParser *p)
{
    memset(p->values, 0, sizeof(p->values));
}

static void SGML_FreeValues(SgmlParser *p)
{
    SGML_ClearValues(p);
    for (int i = 0; i < SGML_MAX_ATTRIBUTES; i++) {
        free(p->valueStore[i]);
        p->valueStore[i] = NULL;
        p->valueStoreSize[i] = 0;
    }
}

/* Makes the text attribute i's value; with no memory for it the attribute
 * stays without a value. */
static void SGML_StoreValue(SgmlParser *p, int i, const char *text)
{
    int need = (int)strlen(text) + 1;
    if (need > p->valueStoreSize[i]) {
        int size = need < 32 ? 32 : need;
        char *grown = (char *)realloc(p->valueStore[i], (size_t)size);
        if (!grown) {
            p->values[i] = NULL;
            return;
        }
        p->valueStore[i] = grown;
        p->valueStoreSize[i] = size;
    }
    memcpy(p->valueStore[i], text, (size_t)need);
    p->values[i] = p->valueStore[i];
}

static void SGML_Pop(SgmlParser *p)
{
    SgmlStackNode *node = p->stack;
    p->stack = node->next;
    p->openCounts[SGML_ElementNumber(p, node->element)]--;
    node->next = p->spareNodes;
    p->spareNodes = node;
}

static void SGML_FreeStack(SgmlParser *p)
{
    while (p->stack)
        SGML_Pop(p);
    while (p->spareNodes) {
        SgmlStackNode *node = p->spareNodes;
        p->spareNodes = node->next;
        free(node);
    }
}

/* Emit the start: the target's start_element, then the element is held
 * open unless it is empty or unnested.  An element that cannot be held open
 * (no memory for the node) is closed at once, so that every receiver still
 * sees one end for each start it keeps. */
static void SGML_StartElement(SgmlParser *p)
{
    const DtdElement *element = p->currentElement;
    int number = SGML_ElementNumber(p, element);
    p->targetClass->startElement(p->target, number, p->present, p->values);
    if (element->contentKind == SGML_EMPTY || element->contentKind == SGML_UNNESTED)
        return;
    SgmlStackNode *node = p->spareNodes;
    if (node)
        p->spareNodes = node->next;
    else
        node = (SgmlStackNode *)malloc(sizeof(SgmlStackNode));
    if (!node) {
        p->targetClass->endElement(p->target, number);
        return;
    }
    node->element = element;
    node->next = p->stack;
    p->stack = node;
    p->openCounts[number]++;
}

/* The end tag of an element: nothing for an empty one, passed at once for
 * an unnested one; otherwise every element opened inside it is ended,
 * innermost first, and then the element itself; ignored when it is not
 * open. */
static void SGML_EndElement(SgmlParser *p, const DtdElement *element)
{
    int number = SGML_ElementNumber(p, element);
    if (element->contentKind == SGML_EMPTY)
        return;
    if (element->contentKind == SGML_UNNESTED) {
        p->targetClass->endElement(p->target, number);
        return;
    }
    if (p->openCounts[number] <= 0)
        return;
    for (;;) {
        const DtdElement *inner = p->stack->element;
        SGML_Pop(p);
        p->targetClass->endElement(p->target, SGML_ElementNumber(p, inner));
        if (inner == element)
            break;
    }
}

/* --- lookups ----------------------------------------------------------- */

const DtdElement *SGML_FindElement(const Dtd *dtd, const char *name)
{
    int low = 0, high = dtd->elementCount - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int cmp = STR_CaseCmp(name, dtd->elements[mid].name);
        if (cmp == 0)
            return &dtd->elements[mid];
        if (cmp < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return NULL;
}

int SGML_FindEntity(const Dtd *dtd, const char *name)
{
    int low = 0, high = dtd->entityCount - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int cmp = strcmp(name, dtd->entityNames[mid]);
        if (cmp == 0)
            return mid;
        if (cmp < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

/* Makes the attribute the buffer names the current one (present, value
 * none), or leaves no current attribute. */
static void SGML_FindAttribute(SgmlParser *p, const char *name)
{
    const DtdElement *element = p->currentElement;
    int low = 0, high = element->attributeCount - 1;
    p->currentAttribute = -1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int cmp = STR_CaseCmp(name, element->attributes[mid]);
        if (cmp == 0) {
            p->currentAttribute = mid;
            p->present[mid] = 1;
            p->values[mid] = NULL;
            return;
        }
        if (cmp < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
}

/* Store the value: a copy of the buffer becomes the current attribute's
 * value; afterwards there is no current attribute. */
static void SGML_SetAttributeValue(SgmlParser *p)
{
    if (p->currentAttribute >= 0) {
        SGML_StoreValue(p, p->currentAttribute, SGML_BufferText(p));
    }
    p->currentAttribute = -1;
}

/* Expands the reference from refStart to the end of the buffer in place;
 * 1 when it was expanded, 0 when it stays as typed. */
static int SGML_ExpandAttrEntity(SgmlParser *p)
{
    int length = p->buffer.size - p->refStart;
    if (length < 2 || length > SGML_ATTR_REF_MAX)
        return 0;
    char *ref = p->buffer.data + p->refStart;
    if (ref[1] == '#') {
        long number = SGML_ParseNumber(ref + 2, length - 2);
        if (number == 0)
            return 0;
        ref[0] = (char)SGML_ReferenceByte(number);
        p->buffer.size = p->refStart + 1;
        return 1;
    }
    char name[SGML_ATTR_REF_MAX + 1];
    memcpy(name, ref + 1, (size_t)(length - 1));
    name[length - 1] = '\0';
    int entity = SGML_FindEntity(p->dtd, name);
    if (entity < 0)
        return 0;
    const char *text = p->dtd->entityTexts[entity];
    int textLength = (int)strlen(text);
    memcpy(ref, text, (size_t)textLength);   /* never longer than the reference */
    p->buffer.size = p->refStart + textLength;
    return 1;
}

/* --- the state machine ------------------------------------------------- */

static void SGML_BeginElement(SgmlParser *p, const DtdElement *element)
{
    p->currentElement = element;
    memset(p->present, 0, sizeof(p->present));
    SGML_ClearValues(p);
    p->currentAttribute = -1;
}

/* The '>' of a start tag: emit the start, back to text. */
static void SGML_EndOfTag(SgmlParser *p)
{
    SGML_StartElement(p);
    p->state = ST_TEXT;
}

static void SGML_Handle(SgmlParser *p, int c)
{
    for (;;) {
        switch (p->state) {
        case ST_TEXT:
            if (c == '&' && !SGML_InLiteral(p)) {
                SGML_ClearBuffer(p);
                p->state = ST_AMPERSAND;
            } else if (c == '<') {
                SGML_ClearBuffer(p);
                p->state = SGML_InLiteral(p) ? ST_LITERAL_END : ST_TAG_NAME;
            } else {
                SGML_EmitChar(p, c);
            }
            return;

        case ST_LITERAL_END: {
            /* Matching the end tag of the innermost (literal) element; once
             * its whole name has matched only '>' is accepted. */
            SGML_Append(p, c);
            const char *name = SGML_Innermost(p)->name;
            int n = p->buffer.size;
            int expected = n == 1 ? '/' : (unsigned char)name[n - 2];
            if (expected != 0 && SGML_ToUpper(c) == expected)
                return;
            if (expected == 0 && c == '>') {
                SGML_EndElement(p, SGML_Innermost(p));
                SGML_ClearBuffer(p);
                p->currentAttribute = -1;
                p->state = ST_TEXT;
                return;
            }
            if (c == '<') {
                /* A '<' that breaks the match may itself begin the end tag. */
                p->buffer.size--;
                SGML_EmitChar(p, '<');
                SGML_EmitBuffered(p);
                SGML_ClearBuffer(p);
                return;
            }
            SGML_EmitChar(p, '<');
            SGML_EmitBuffered(p);
            SGML_ClearBuffer(p);
            p->state = ST_TEXT;
            return;
        }

        case ST_TAG_NAME:
            if (SGML_IsNameChar(c)) {
                SGML_Append(p, c);
            } else if (c == '!') {
                p->state = ST_DECLARATION;
            } else if (c == '/') {
                p->state = ST_END_TAG;
            } else {
                const DtdElement *element = SGML_FindElement(p->dtd, SGML_BufferText(p));
                if (!element) {
                    p->state = c == '>' ? ST_TEXT : ST_SKIP;
                    return;
                }
                SGML_BeginElement(p, element);
                SGML_ClearBuffer(p);
                if (c == '>') {
                    SGML_EndOfTag(p);
                } else {
                    p->state = ST_BETWEEN_ATTRS;
                }
            }
            return;

        case ST_BETWEEN_ATTRS:
            if (SGML_IsBlank(c))
                return;
            if (c == '>') {
                SGML_EndOfTag(p);
                return;
            }
            SGML_Append(p, c);
            p->state = ST_ATTR_NAME;
            return;

        case ST_ATTR_NAME:
            if (!SGML_IsBlank(c) && c != '>' && c != '=') {
                SGML_Append(p, c);
                return;
            }
            SGML_FindAttribute(p, SGML_BufferText(p));
            SGML_ClearBuffer(p);
            if (c == '>') {
                SGML_EndOfTag(p);
            } else {
                p->state = c == '=' ? ST_AFTER_EQUALS : ST_AFTER_NAME;
            }
            return;

        case ST_AFTER_NAME:
            if (SGML_IsBlank(c))
                return;
            if (c == '>') {
                SGML_EndOfTag(p);
            } else if (c == '=') {
                p->state = ST_AFTER_EQUALS;
            } else {
                SGML_Append(p, c);
                p->state = ST_ATTR_NAME;
            }
            return;

        case ST_AFTER_EQUALS:
            if (SGML_IsBlank(c))
                return;
            if (c == '>') {
                SGML_EndOfTag(p);
            } else if (c == '\\') {
                p->state = ST_BACKSLASHED;
            } else if (c == '"') {
                p->state = ST_QUOTED;
            } else {
                SGML_Append(p, c);
                p->state = ST_UNQUOTED;
            }
            return;

        case ST_UNQUOTED:
            if (SGML_IsBlank(c) || c == '>') {
                SGML_SetAttributeValue(p);
                SGML_ClearBuffer(p);
                if (c == '>') {
                    SGML_EndOfTag(p);
                } else {
                    p->state = ST_BETWEEN_ATTRS;
                }
            } else if (p->buffer.size >= SGML_TOKEN_CAP) {
                /* an unquoted value is cut like a quoted one */
            } else if (c == '&') {
                p->refStart = p->buffer.size;
                SGML_Append(p, '&');
                p->savedState = ST_UNQUOTED;
                p->state = ST_VALUE_REF;
            } else {
                SGML_Append(p, c);
            }
            return;

        case ST_AMPERSAND:
            if (c == '#') {
                p->state = ST_NUMERIC_REF;
                return;
            }
            p->state = ST_NAMED_REF;
            continue;

        case ST_NUMERIC_REF:
            if (SGML_IsNameChar(c)) {
                SGML_Append(p, c);
                return;
            }
            {
                long number = SGML_ParseNumber(p->buffer.data, p->buffer.size);
                if (number != 0)
                    SGML_EmitChar(p, SGML_ReferenceByte(number));
            }
            p->state = ST_TEXT;
            return;

        case ST_BACKSLASHED:
        case ST_QUOTED:
            if ((p->state == ST_BACKSLASHED && c == '\\') || (p->state == ST_QUOTED && c == '"')) {
                SGML_SetAttributeValue(p);
                SGML_ClearBuffer(p);
                p->state = ST_BETWEEN_ATTRS;
            } else if (c == '>' && !gPrefs.Strict_HTML) {
                SGML_SetAttributeValue(p);
                SGML_ClearBuffer(p);
                SGML_EndOfTag(p);
            } else if (p->buffer.size >= SGML_TOKEN_CAP) {
                /* dropped: a quoted value is cut at the cap */
            } else if (c == '&') {
                p->refStart = p->buffer.size;
                SGML_Append(p, '&');
                p->savedState = p->state;
                p->state = ST_VALUE_REF;
            } else {
                SGML_Append(p, c);
            }
            return;

        case ST_VALUE_REF:
            if (SGML_IsNameChar(c) || c == '#') {
                SGML_Append(p, c);
                return;
            }
            p->state = p->savedState;
            if (SGML_ExpandAttrEntity(p))
                return;
            continue;

        case ST_END_TAG:
            if (SGML_IsNameChar(c)) {
                SGML_Append(p, c);
                return;
            }
            {
                const DtdElement *element = p->buffer.size == 0
                    ? SGML_Innermost(p)
                    : SGML_FindElement(p->dtd, SGML_BufferText(p));
                if (element) {
                    p->currentElement = element;
                    SGML_EndElement(p, element);
                }
            }
            SGML_ClearBuffer(p);
            p->currentAttribute = -1;
            p->state = c == '>' ? ST_TEXT : ST_SKIP;
            return;

        case ST_NAMED_REF:
            if (SGML_IsNameChar(c)) {
                SGML_Append(p, c);
                return;
            }
            p->state = ST_TEXT;
            {
                int entity = SGML_FindEntity(p->dtd, SGML_BufferText(p));
                if (entity >= 0) {
                    p->targetClass->putEntity(p->target, entity);
                    return;
                }
            }
            SGML_EmitChar(p, '&');
            SGML_EmitBuffered(p);
            continue;

        case ST_SKIP:
            if (c == '>')
                p->state = ST_TEXT;
            return;

        case ST_DECLARATION:
        case ST_DASH:
            if (c == '-')
                p->state = p->state == ST_DECLARATION ? ST_DASH : ST_COMMENT;
            else
                p->state = c == '>' ? ST_TEXT : ST_SKIP;
            return;

        case ST_COMMENT:
            if (c == '-')
                p->state = ST_COMMENT_DASH;
            return;

        case ST_COMMENT_DASH:
            p->state = c == '-' ? ST_COMMENT_END : ST_COMMENT;
            return;

        case ST_COMMENT_END:
            if (c == '>')
                p->state = ST_TEXT;
            else if (c != '-')
                p->state = ST_COMMENT;
            return;

        default:
            p->state = ST_TEXT;
            return;
        }
    }
}

/* --- the stream -------------------------------------------------------- */

Stream *SGML_Create(WindowRecord *window, const Dtd *dtd, void *target, Request *request)
{
    SgmlParser *p = (SgmlParser *)calloc(1, sizeof(SgmlParser));
    int *counts = (int *)calloc((size_t)(dtd->elementCount > 0 ? dtd->elementCount : 1),
                                sizeof(int));
    if (!p || !counts) {
        free(p);
        free(counts);
        ERR_Report(window, IDS_PARSE_NO_MEMORY, NULL, NULL);
        return NULL;
    }
    p->cls = &gSgmlParserClass;
    p->dtd = dtd;
    p->target = target;
    p->targetClass = ((StructuredObject *)target)->cls;
    p->contentLength = request ? (int)request->contentLength : 0;
    p->currentAttribute = -1;
    p->buffer.step = SGML_BUFFER_STEP;
    p->state = ST_TEXT;
    p->window = window;
    p->openCounts = counts;
    if (p->contentLength)
        BUSY_SetRange(window, 0, 100, (unsigned)p->contentLength);
    return (Stream *)p;
}

/* Appends a span of input to the kept source, with CR LF where the input
 * has a CR; a LF that follows a CR is already there (input with CR LF keeps
 * CR LF, not CR LF LF).  0 when memory runs out. */
static int SGML_AppendSourceSpan(SgmlParser *p, const char *data, int length)
{
    int from = 0;
    if (length > 0 && p->sourceAfterCR && data[0] == '\n')
        from = 1;
    p->sourceAfterCR = 0;
    for (int i = from; i < length; i++) {
        if (data[i] != '\r')
            continue;
        if (p->targetClass->appendSource(p->target, data + from, i + 1 - from) < 0 ||
            p->targetClass->appendSource(p->target, "\n", 1) < 0)
            return 0;
        from = i + 1;
        if (from < length && data[from] == '\n')
            from++;
        else if (from == length)
            p->sourceAfterCR = 1;
    }
    if (from < length && p->targetClass->appendSource(p->target, data + from, length - from) < 0)
        return 0;
    return 1;
}

int SGML_PutChar(Stream *stream, char ch)
{
    SgmlParser *p = (SgmlParser *)stream;
    int c = (unsigned char)ch;
    p->charsSeen++;
    if (p->contentLength)
        BUSY_SetPosition(p->window, (unsigned)p->charsSeen);
    if (p->targetClass->appendSource && !SGML_AppendSourceSpan(p, &ch, 1)) {
        ERR_Report(NULL, IDS_NO_MEMORY, NULL, NULL);
        return 0;
    }
    SGML_Handle(p, c);
    return 1;
}

int SGML_PutString(Stream *stream, const char *text)
{
    for (; *text; text++) {
        if (!SGML_PutChar(stream, *text))
            return 0;
    }
    return 1;
}

int SGML_Write(Stream *stream, char *data, int length)
{
    SgmlParser *p = (SgmlParser *)stream;
    if (length <= 0)
        return 1;
    /* The block is kept and counted whole; the tokenizer then sees it
     * byte by byte, except that text outside markup goes to the target a
     * span at a time, up to the next byte the tokenizer must see. */
    if (p->targetClass->appendSource && !SGML_AppendSourceSpan(p, data, length)) {
        ERR_Report(NULL, IDS_NO_MEMORY, NULL, NULL);
        return 0;
    }
    p->charsSeen += length;
    if (p->contentLength)
        BUSY_SetPosition(p->window, (unsigned)p->charsSeen);
    int i = 0;
    while (i < length) {
        int end = i;
        if (p->state == ST_TEXT) {
            while (end < length && data[end] != '<' && data[end] != '&')
                end++;
        }
        if (end - i < 2) {
            SGML_Handle(p, (unsigned char)data[i]);
            i++;
            continue;
        }
        if (p->targetClass->write) {
            p->targetClass->write(p->target, data + i, end - i);
        } else {
            for (int k = i; k < end; k++)
                SGML_EmitChar(p, (unsigned char)data[k]);
        }
        i = end;
    }
    if (p->targetClass->blockDone && !p->targetClass->blockDone(p->target))
        return 0;
    return 1;
}

static void SGML_Release(SgmlParser *p)
{
    free(p->buffer.data);
    SGML_FreeValues(p);
    free(p->openCounts);
    free(p);
}

void SGML_Free(Stream *stream)
{
    SgmlParser *p = (SgmlParser *)stream;
    SGML_FreeStack(p);
    p->targetClass->free(p->target);
    if (p->contentLength)
        BUSY_SetPosition(p->window, (unsigned)p->contentLength);
    SGML_Release(p);
}

void SGML_Abort(Stream *stream, int code)
{
    SgmlParser *p = (SgmlParser *)stream;
    SGML_FreeStack(p);
    p->targetClass->abort(p->target, code);
    SGML_Release(p);
}

static void SGML_StreamFree(Stream *stream)
{
    SGML_Free(stream);
}

static void SGML_StreamAbort(Stream *stream, int code)
{
    SGML_Abort(stream, code);
}
