/* The news client's pages: the newsgroup list, a group's article list
 * (three XHDR exchanges) and an article with its headers, each written
 * through the element stream from the data lines of a reply.  Server text
 * only ever enters a page as text or as an attribute value.  Links name
 * their target in full ("news:" and the group or message id), so that they
 * lead to the same place from every page whatever its address. */
#include "net/news.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/error.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/htmlcodes.h"
#include "net/recvbuf.h"
#include "net/response.h"
#include "net/structured.h"

// Turns the data lines of a reply into HTML elements, one received block at a time. ReadLines
// takes complete lines from the buffer and passes them to the line function of a PageKind; when
// the buffer runs dry it pushes a read, and the step resumes through RunPage. The kind's end
// function closes the open element and sets the caller's status or, in the article list, starts
// the next exchange. That list gathers ids, then subjects, in its entries before the From lines
// write the items, so its phases must keep their order.
enum { PAGE_READ = 1, PAGE_REPLY = 2 };

/* --- Writing. */

static void StartElement(StructuredObject *stream, int element)
{
    // All zero: elements started here carry no attributes. Links need one and go through
    // HTML_EmitAnchorStart instead.
    static const int present[SGML_MAX_ATTRIBUTES] = {0};
    static const char *const values[SGML_MAX_ATTRIBUTES] = {0};
    stream->cls->startElement(stream, element, present, values);
}

static void EndElement(StructuredObject *stream, int element)
{
    stream->cls->endElement(stream, element);
}

static void Text(StructuredObject *stream, const char *text)
{
    stream->cls->putString(stream, text);
}

static void TextN(StructuredObject *stream, const char *text, size_t n)
{
    // n is an upper bound: an earlier terminator ends the text, and an empty piece is not written
    // at all.
    size_t length = strnlen(text, n);
    if (length)
        stream->cls->write(stream, text, (int)length);
}

/* "news:" and the target, as a new string; null when memory runs out. */
static char *NewsReference(const char *target, size_t length)
{
    // Five characters for "news:" and one for the terminator: "comp.lang.c" with its 11 takes 17
    // bytes.
    char *reference = (char *)malloc(length + 6);
    if (!reference) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    memcpy(reference, "news:", 5);
    memcpy(reference + 5, target, length);
    reference[length + 5] = 0;
    return reference;
}

static void WriteLink(StructuredObject *stream, const char *text, size_t textLength, const char *target,
                      size_t targetLength)
{
    // Built before anything is written, so that running out of memory leaves no anchor open; the
    // text is then left out too.
    char *reference = NewsReference(target, targetLength);
    if (!reference)
        return;
    HTML_EmitAnchorStart(stream, 0, reference);
    free(reference);
    TextN(stream, text, textLength);
    EndElement(stream, HTML_A);
}

void NEWS_WriteNewsLink(StructuredObject *stream, const char *text, const char *id)
{
    size_t n = 0;
    // The target stops at the first ">", comma, blank or control character, while the text is
    // shown whole: "comp.a," is displayed with its comma but leads to news:comp.a.
    while (id[n] && id[n] != '>' && id[n] != ',' && (unsigned char)id[n] > ' ')
        n++;
    WriteLink(stream, text, strlen(text), id, n);
}

void NEWS_WriteNewsgroupLinks(StructuredObject *stream, const char *value)
{
    const char *c = value;
    for (;;) {
        while (*c && (unsigned char)*c <= ' ')
            c++;
        if (!*c)
            return;
        // Each entry serves as both text and id. "comp.a,comp.b" gives the entries "comp.a," and
        // "comp.b", and NEWS_WriteNewsLink cuts the separator from the target.
        const char *start = c;
        while (*c && *c != ' ' && *c != ',')
            c++;
        if (*c)
            c++;   /* the separator belongs to the entry */
        char *entry = STR_DupN(start, (int)(c - start));
        if (!entry) {
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            return;
        }
        NEWS_WriteNewsLink(stream, entry, entry);
        free(entry);
        StartElement(stream, HTML_BR);
    }
}

int NEWS_PrefixMatchNoCase(const char *line, const char *prefix)
{
    // Only the line's characters are converted, so the prefix must be given in capitals. A line
    // shorter than the prefix fails at its terminator and is not read beyond it.
    for (; *prefix; line++, prefix++)
        if (toupper((unsigned char)*line) != *prefix)
            return 0;
    return 1;
}

static int IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static char *TrimBoth(char *text)
{
    char *start = text;
    while (IsTrimmed(*start))
        start++;
    // Measured from the first character kept, so a text of blanks alone ends as an empty string.
    size_t n = strlen(start);
    while (n > 0 && IsTrimmed(start[n - 1]))
        n--;
    // Source and target overlap, which memcpy does not allow.
    memmove(text, start, n);
    text[n] = 0;
    return text;
}

char *NEWS_AuthorName(char *value)
{
    char *open = strchr(value, '(');
    char *angle = strchr(value, '<');
    // Two forms are known: "joe@site (Joe Smith)" keeps what is in the parentheses, "Joe Smith
    // <joe@site>" drops what is in the angle brackets. The one that opens first decides. Both give
    // "Joe Smith".
    if (open && (!angle || open < angle)) {
        char *close = strchr(open + 1, ')');
        // Without a closing parenthesis the name runs to the end of the value.
        size_t n = close ? (size_t)(close - open - 1) : strlen(open + 1);
        memmove(value, open + 1, n);
        value[n] = 0;
    } else if (angle) {
        char *close = strchr(angle, '>');
        // The extra 1 moves the terminator along with the rest.
        if (close)
            memmove(angle, close + 1, strlen(close + 1) + 1);
        else
            *angle = 0;
    }
    return TrimBoth(value);
}

/* --- Reading the data lines of a multi-line reply. */

/* What a page does with each data line and at the end of its data. */
struct PageKind {
    /* 1 to read on, 0 when the step has ended (or pushed a sub-call and
     * answers *next) */
    int (*line)(NewsPageParams *p, char *line, int *next);
    /* the reply ended (last line, end of the data: status 0, or a failed
     * read: -1) */
    int (*end)(NewsPageParams *p, int status);
    // 1 to call the stream's blockDone, where it has one, each time the received data is used up.
    int blockDone;
};

static int ReadLines(NewsPageParams *p, const PageKind *kind)
{
    for (;;) {
        int taken = NEWS_TakeLine(p->buffer, &p->reader);
        if (taken < 0)
            return kind->end(p, -1);
        if (taken == 0)
            break;
        char *line = p->reader.line;
        // Must come before the doubled dot is reduced below: a data line ".." would otherwise
        // become "." and end the reply early.
        if (NEWS_IsLastLine(line))
            return kind->end(p, 1);
        // The sender doubles a dot at the start of a data line so that it is not taken for the
        // end; "..sig" is shown as ".sig".
        if (line[0] == '.' && line[1] == '.')
            line++;
        int next = ASYNC_DONE;
        if (!kind->line(p, line, &next))
            return next;
    }
    if (kind->blockDone && p->stream->cls->blockDone)
        p->stream->cls->blockDone(p->stream);
    // Checked between blocks, not between lines, so the block in hand is always written out. The
    // status passed on makes NEWS_Finish close the connection, on which the rest of the reply
    // still waits.
    if (gHtmlPages.isFull && gHtmlPages.isFull(p->stream))
        return kind->end(p, NEWS_PAGE_CUT);
    if (!NET_PushReadBlock(p->buffer, &p->readStatus))
        return kind->end(p, -1);
    return PAGE_READ;
}

/* The states every page step shares: reading on after a block came in. */
static int RunPage(NewsPageParams *p, int state, const PageKind *kind)
{
    if (state == PAGE_READ) {
        // Above 0 there is new data to read, 0 is the end of the data and a negative value a
        // failed read.
        if (p->readStatus <= 0)
            return kind->end(p, p->readStatus < 0 ? -1 : 0);
        return ReadLines(p, kind);
    }
    // Any other state, an abort among them, ends as a failed read, so that the kind's end function
    // still releases what the step holds.
    return kind->end(p, -1);
}

/* --- The newsgroup list. */

static int GroupLine(NewsPageParams *p, char *line, int *next)
{
    char *name = line;
    char *space = name;
    while (*space && !isspace((unsigned char)*space))
        space++;
    char *description = space;
    // The blanks are walked before the name is ended in place; a 0 written first would stop this
    // walk and lose the description.
    while (isspace((unsigned char)*description))
        description++;
    *space = 0;
    if (!name[0])
        return 1;
    StartElement(p->stream, HTML_DT);
    NEWS_WriteNewsLink(p->stream, name, name);
    // A description that begins with "?" is treated as none, and the group then stands without a
    // DD.
    if (description[0] && description[0] != '?') {
        StartElement(p->stream, HTML_DD);
        Text(p->stream, description);
    }
    return 1;
}

// Failure is judged by the reader, not by the status alone: a length above NEWS_MAX_LINE means the
// line reader gave up. Data that stopped for another reason gives 1, and the groups written so far
// stand as the page.
static int GroupListEnd(NewsPageParams *p, int status)
{
    EndElement(p->stream, HTML_DL);
    /* A list cut short is still the list so far. */
    if (status == NEWS_PAGE_CUT)
        *p->status = NEWS_PAGE_CUT;
    else
        *p->status = status < 0 && p->reader.length > NEWS_MAX_LINE ? -1 : 1;
    return ASYNC_DONE;
}

static const PageKind kGroupList = {GroupLine, GroupListEnd, 1};

int NEWS_GroupListToHTML_Async(WindowRecord *window, int state, void **params)
{
    NewsPageParams *p = (NewsPageParams *)*params;
    if (state == ASYNC_INIT) {
        *p->status = -1;
        StartElement(p->stream, HTML_TITLE);
        Text(p->stream, RES_GetString(IDS_NEWS_GROUPS_TITLE));
        EndElement(p->stream, HTML_TITLE);
        StartElement(p->stream, HTML_DL);
        // Reads at once instead of asking for a block, since the first lines may have come in
        // together with the reply line.
        return ReadLines(p, &kGroupList);
    }
    return RunPage(p, state, &kGroupList);
}

/* --- A group's article list. */

enum { XHDR_MESSAGE_ID = 0, XHDR_SUBJECT = 1, XHDR_FROM = 2 };

static void ReleaseList(NewsPageParams *p)
{
    // haveEntries keeps HLIST_Clear away from a list that was never set up. With the flag and the
    // pointer cleared, a second call does nothing.
    if (p->haveEntries)
        HLIST_Clear(&p->entries);
    p->haveEntries = 0;
    free(p->byNumber);
    p->byNumber = 0;
}

static int CompareNumbers(const void *a, const void *b)
{
    const NewsNumberIndex *x = (const NewsNumberIndex *)a, *y = (const NewsNumberIndex *)b;
    if (x->number != y->number)
        return x->number < y->number ? -1 : 1;
    // qsort does not promise to keep equal items in order; the index breaks the tie so that
    // EntryOfNumber can find the first of them.
    return x->index < y->index ? -1 : x->index > y->index;
}

/* Sorts the entries by number once the message ids are in, so that each
 * Subject and From line finds its entry without a walk through the list. */
static int IndexByNumber(NewsPageParams *p)
{
    // The index holds positions in the list, so no entry may be added or moved after this.
    // ListLine adds entries in the Message-ID phase only, which is over by now.
    int count = HLIST_Count(&p->entries);
    // malloc may answer null for a size of 0, which would look like memory running out in a list
    // without entries.
    p->byNumber = (NewsNumberIndex *)malloc(sizeof(NewsNumberIndex) * (count ? count : 1));
    if (!p->byNumber)
        return 0;
    for (int i = 0; i < count; i++) {
        uintptr_t number = 0;
        HLIST_GetAt(&p->entries, i, 0, 0, &number);
        p->byNumber[i].number = (int)number;
        p->byNumber[i].index = i;
    }
    qsort(p->byNumber, count, sizeof(NewsNumberIndex), CompareNumbers);
    return 1;
}

/* The first entry with the number (as a walk in list order finds it), or -1. */
static int EntryOfNumber(NewsPageParams *p, int number)
{
    int low = 0, high = HLIST_Count(&p->entries);
    // Narrows down to the first position whose number is not below the one sought. For 12 in 10,
    // 12, 12, 15 the middles are 2, 1 and 0, and the search ends at position 1, the earlier of the
    // two.
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (p->byNumber[middle].number < number)
            low = middle + 1;
        else
            high = middle;
    }
    // A number above all others leaves low equal to the count, so the bound is tested before the
    // element is read.
    if (low < HLIST_Count(&p->entries) && p->byNumber[low].number == number)
        return p->byNumber[low].index;
    return -1;
}

static int ListFailed(NewsPageParams *p)
{
    ReleaseList(p);
    *p->status = -1;
    return ASYNC_DONE;
}

/* Sends the XHDR of the phase and reads its reply line. */
static int SendXhdr(NewsPageParams *p)
{
    // Indexed by the phase, so the order must match the XHDR_ values.
    static const char *const kHeaders[] = {"Message-ID", "Subject", "From"};
    snprintf(p->command, sizeof p->command, "XHDR %s %d-%d\r\n", kHeaders[p->phase], p->first,
             p->last);
    NewsReplyParams *reply = (NewsReplyParams *)calloc(1, sizeof(NewsReplyParams));
    if (!reply) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return ListFailed(p);
    }
    reply->buffer = p->buffer;
    reply->command = p->command;
    reply->code = &p->code;
    p->code = -1;
    ASYNC_DoCall(NEWS_ReadReply_Async, reply);
    return PAGE_REPLY;
}

/* The number at the start of an XHDR line and the text after its first
 * blank; 0 for a line that does not begin so. */
static int SplitXhdrLine(char *line, char **text)
{
    // "12 Re: hello" gives 12 and the text "Re: hello". 0 can mean failure because numbers below 1
    // are refused.
    int number = atoi(line);
    char *blank = strchr(line, ' ');
    if (number <= 0 || !blank)
        return 0;
    *text = blank + 1;
    return number;
}

static void ArticleEntry(NewsPageParams *p, int number, const char *from)
{
    const char *id = 0, *subject = 0;
    int index = EntryOfNumber(p, number);
    // An article whose Message-ID line was missing or malformed has no entry, and without an id
    // there is nothing to link to.
    if (index < 0)
        return;
    HLIST_GetAt(&p->entries, index, &id, &subject, 0);
    char author[NEWS_LINE];
    // NEWS_AuthorName works in place, so it gets a copy and the line being read stays as it is.
    STR_CopyN(author, from, sizeof author - 1);
    char text[NEWS_LINE * 3];
    snprintf(text, sizeof text, "#%d \"%s\" - %s", number,
             subject ? subject : RES_GetString(IDS_NEWS_NO_SUBJECT), NEWS_AuthorName(author));
    // Made before the LI is started, so that a failure leaves no empty item in the list.
    char *reference = NewsReference(id, strlen(id));
    if (!reference)
        return;
    StartElement(p->stream, HTML_LI);
    HTML_EmitAnchorStart(p->stream, 0, reference);
    free(reference);
    Text(p->stream, text);
    EndElement(p->stream, HTML_A);
}

static int ListLine(NewsPageParams *p, char *line, int *next)
{
    char *text = 0;
    int number = SplitXhdrLine(line, &text);
    if (!number)
        return 1;
    switch (p->phase) {
    case XHDR_MESSAGE_ID: {
        char *open = strchr(text, '<');
        char *close = open ? strchr(open, '>') : 0;
        // The id must follow the number directly: "7 <a@b>" adds "a@b" with the number 7, while "7
        // (none)" is passed over.
        if (open != text || !close)
            return 1;
        *close = 0;
        // Added without a subject; one that gets none in the next phase is shown with the
        // IDS_NEWS_NO_SUBJECT text.
        HLIST_Add(&p->entries, open + 1, 0, (uintptr_t)number);
        return 1;
    }
    case XHDR_SUBJECT: {
        int index = EntryOfNumber(p, number);
        if (index >= 0)
            HLIST_SetValue(&p->entries, index, text);
        return 1;
    }
    default:
        ArticleEntry(p, number, text);
        return 1;
    }
}

static int ListEnd(NewsPageParams *p, int status)
{
    // Stricter than the other two pages, which let data that simply ended pass: the later
    // exchanges need the same connection.
    if (status <= 0)
        return ListFailed(p);   /* the data ended before the reply did */
    // The From lines are the last exchange. A full page ends the list in whatever phase it is, as
    // further exchanges could add nothing.
    if (p->phase == XHDR_FROM || status == NEWS_PAGE_CUT) {
        EndElement(p->stream, HTML_UL);
        ReleaseList(p);
        *p->status = status == NEWS_PAGE_CUT ? NEWS_PAGE_CUT : 1;
        return ASYNC_DONE;
    }
    // The Subject and From phases look entries up through this index, so it must exist before the
    // next request goes out.
    if (p->phase == XHDR_MESSAGE_ID && !IndexByNumber(p)) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return ListFailed(p);
    }
    p->phase++;
    return SendXhdr(p);
}

static const PageKind kArticleList = {ListLine, ListEnd, 0};

/* " (", the link to the range of the group, its text and the close. */
static void RangeLink(NewsPageParams *p, int from, int to, int textId, const char *close)
{
    // The longest reference fits: 5 for "news:", 511 for the group, a slash, two numbers of up to
    // 11 characters, a hyphen and the terminator make 541 of 552 bytes. The form is the one
    // MakeCommand takes apart again.
    char reference[NEWS_LINE + 40];
    snprintf(reference, sizeof reference, "news:%s/%d-%d", p->group, from, to);
    Text(p->stream, " (");
    HTML_EmitAnchorStart(p->stream, 0, reference);
    Text(p->stream, RES_GetString(textId));
    EndElement(p->stream, HTML_A);
    Text(p->stream, close);
}

static int StartArticleList(NewsPageParams *p)
{
    if (HLIST_Init(&p->entries) < 0) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return ListFailed(p);
    }
    // Set only after HLIST_Init has succeeded, as ReleaseList goes by it.
    p->haveEntries = 1;
    char text[NEWS_LINE * 2];
    char format[256];
    RES_GetStringCopy(IDS_NEWS_LIST_TITLE, format, sizeof format);
    snprintf(text, sizeof text, format, p->group, p->first, p->last);
    StartElement(p->stream, HTML_TITLE);
    Text(p->stream, text);
    EndElement(p->stream, HTML_TITLE);
    RES_GetStringCopy(IDS_NEWS_LIST_INTRO, format, sizeof format);
    snprintf(text, sizeof text, format, p->count, p->group, p->first, p->last);
    Text(p->stream, text);
    StartElement(p->stream, HTML_BR);
    int links = 0;
    if (p->low < p->first) {
        // Offers the 20 articles before the range, or all that are left when there are at most 40.
        // With first 100, low 1 gives 80-99 and low 70 gives 70-99, which avoids a tiny last page.
        int start = p->low < p->first - 40 ? p->first - 20 : p->low;
        RangeLink(p, start, p->first - 1, IDS_NEWS_EARLIER, "...) ");
        links = 1;
    }
    if (p->last < p->high) {
        // The same rule upwards: with last 100, high 200 gives 101-120 and high 130 gives 101-130.
        int end = p->last + 40 < p->high ? p->last + 20 : p->high;
        RangeLink(p, p->last + 1, end, IDS_NEWS_LATER, "...)");
        links = 1;
    }
    if (links)
        StartElement(p->stream, HTML_BR);
    // Stays open across all three exchanges; ListEnd closes it.
    StartElement(p->stream, HTML_UL);
    p->phase = XHDR_MESSAGE_ID;
    return SendXhdr(p);
}

int NEWS_ArticleListToHTML_Async(WindowRecord *window, int state, void **params)
{
    NewsPageParams *p = (NewsPageParams *)*params;
    switch (state) {
    case ASYNC_INIT:
        *p->status = -1;
        return StartArticleList(p);
    case PAGE_REPLY:
        if (p->code / 100 != 2) {
            // A negative code means that no reply was read, so the server has not refused XHDR and
            // the message would mislead.
            if (p->code >= 0)
                ERR_Report(0, IDS_NEWS_NO_XHDR, 0, 0);
            return ListFailed(p);
        }
        return ReadLines(p, &kArticleList);
    case PAGE_READ:
        return RunPage(p, state, &kArticleList);
    }
    // Reached on an abort: the entries and the index are the step's own and must be released here.
    return ListFailed(p);
}

/* --- An article. */

static void ReleaseArticle(NewsPageParams *p)
{
    free(p->newsgroups);
    free(p->references);
    free(p->subject);
    // Cleared so that a later release frees nothing twice and EndHeaders sees them as absent.
    p->newsgroups = p->references = p->subject = 0;
}

/* A copy of the text after the header's colon, trimmed. */
static char *HeaderValue(const char *line)
{
    const char *colon = strchr(line, ':');
    // A line without a colon gives an empty value; null is left to mean that memory ran out.
    char *value = STR_Dup(colon ? colon + 1 : "");
    if (!value)
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
    return value ? TrimBoth(value) : 0;
}

static void ShownHeader(NewsPageParams *p, const char *line)
{
    const char *colon = strchr(line, ':');
    const char *text = colon && colon[1] ? colon + 2 : "";
    Text(p->stream, text);
    Text(p->stream, "\n");
    StartElement(p->stream, HTML_BR);
}

static void HeaderLine(NewsPageParams *p, char *line)
{
    if (NEWS_PrefixMatchNoCase(line, "SUBJECT:")) {
        // A repeated header replaces the earlier value, so the old copy has to go first.
        free(p->subject);
        // Skips "Subject:" and the blank after it, 9 characters: "Subject: Hi" has 11 and gives
        // "Hi". The copy is kept because EndHeaders shows it again as the heading.
        p->subject = STR_Dup(strlen(line) > 9 ? line + 9 : "");
        if (!p->subject)
            return;
        StartElement(p->stream, HTML_TITLE);
        Text(p->stream, p->subject);
        EndElement(p->stream, HTML_TITLE);
    } else if (NEWS_PrefixMatchNoCase(line, "DATE:") ||
               NEWS_PrefixMatchNoCase(line, "ORGANIZATION:") ||
               NEWS_PrefixMatchNoCase(line, "FROM:")) {
        ShownHeader(p, line);
    } else if (NEWS_PrefixMatchNoCase(line, "NEWSGROUPS:")) {
        free(p->newsgroups);
        p->newsgroups = HeaderValue(line);
    } else if (NEWS_PrefixMatchNoCase(line, "REFERENCES:")) {
        // With the brackets blanked, "<a@b> <c@d>" splits at blanks into the plain ids a@b and
        // c@d, and NEWS_WriteNewsgroupLinks can serve for references as well as for groups.
        for (char *c = line; *c; c++)
            if (*c == '<' || *c == '>')
                *c = ' ';
        free(p->references);
        p->references = HeaderValue(line);
    }
}

static void EndHeaders(NewsPageParams *p)
{
    // Newsgroups and references were only stored while the headers were read; they are written
    // here, after the ADDRESS element is closed, whatever their order in the article.
    EndElement(p->stream, HTML_ADDRESS);
    if (p->newsgroups || p->references) {
        StartElement(p->stream, HTML_DL);
        if (p->newsgroups) {
            StartElement(p->stream, HTML_DT);
            Text(p->stream, RES_GetString(IDS_NEWS_NEWSGROUPS));
            StartElement(p->stream, HTML_DD);
            NEWS_WriteNewsgroupLinks(p->stream, p->newsgroups);
        }
        if (p->references) {
            StartElement(p->stream, HTML_DT);
            Text(p->stream, RES_GetString(IDS_NEWS_REFERENCES));
            StartElement(p->stream, HTML_DD);
            NEWS_WriteNewsgroupLinks(p->stream, p->references);
        }
        EndElement(p->stream, HTML_DL);
    }
    StartElement(p->stream, HTML_HR);
    if (p->subject) {
        StartElement(p->stream, HTML_H2);
        Text(p->stream, p->subject);
        EndElement(p->stream, HTML_H2);
    }
    // Left open for the body lines; ArticleEnd closes it.
    StartElement(p->stream, HTML_PRE);
    // Turns ArticleLine to body lines and tells ArticleEnd that PRE, not ADDRESS, is now the open
    // element.
    p->phase = 0;
}

/* A body line, with each "<...@...>" as a link to that message. */
static void BodyLine(NewsPageParams *p, const char *line)
{
    const char *c = line;
    for (;;) {
        const char *open = strchr(c, '<');
        const char *close = open ? strchr(open, '>') : 0;
        const char *at = open ? strchr(open, '@') : 0;
        if (!close || !at || at > close)
            break;
        TextN(p->stream, c, (size_t)(open - c));
        // In "see <a@b> now" the link shows "<a@b>" with its brackets but leads to news:a@b
        // without them; the scan then goes on at " now".
        WriteLink(p->stream, open, (size_t)(close - open + 1), open + 1, (size_t)(close - open - 1));
        c = close + 1;
    }
    Text(p->stream, c);
    Text(p->stream, "\n");
}

static int ArticleLine(NewsPageParams *p, char *line, int *next)
{
    if (p->phase) {
        // The empty line after the headers lands here, its first character being the terminator.
        if ((unsigned char)line[0] < 0x20)
            EndHeaders(p);
        else
            HeaderLine(p, line);
    } else {
        BodyLine(p, line);
    }
    return 1;
}

static int ArticleEnd(NewsPageParams *p, int status)
{
    // An article that stops within its headers never reached EndHeaders, so the element to close
    // depends on the phase.
    EndElement(p->stream, p->phase ? HTML_ADDRESS : HTML_PRE);
    ReleaseArticle(p);
    *p->status = status;
    return ASYNC_DONE;
}

static const PageKind kArticle = {ArticleLine, ArticleEnd, 1};

int NEWS_ArticleToHTML_Async(WindowRecord *window, int state, void **params)
{
    NewsPageParams *p = (NewsPageParams *)*params;
    if (state == ASYNC_INIT) {
        *p->status = -1;
        // Must be set before the first line is read, since ArticleLine takes lines for body text
        // when the phase is 0.
        p->phase = 1;
        StartElement(p->stream, HTML_ADDRESS);
        return ReadLines(p, &kArticle);
    }
    return RunPage(p, state, &kArticle);
}
