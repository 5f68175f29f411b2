/* HTTP response evaluation: status codes, header fields, dates and the
 * type of a response without a status line. */
#include "net/httpeval.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/error.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/url.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/http.h"
#include "net/httpmsg.h"
#include "net/mime.h"
#include "net/recvbuf.h"
#include "net/request.h"

long HTTP_ParseStatus(const char *statusLine)
{
    char version[21];
    long status = 0;
    if (!statusLine || sscanf(statusLine, "%20s%ld", version, &status) != 2)
        return 0;
    return status;
}

/* A load whose body goes into a file rather than into a window. */
static int IsDownload(const Request *request)
{
    return request->outputFormat == ATOM_For("www/unknown") && request->method != METHOD_HEAD;
}

static void Report(WindowRecord *window, HttpLoad *load, int id)
{
    URLRecord *address = load->request->address;
    ERR_Report(window, id, address ? address->requestedAddress : "", 0);
}

/* The message of an error status, or 0 to go on with the body when Show
 * Server Errors asks for the server's own page. */
static int ShowStatus(WindowRecord *window, HttpLoad *load, int id)
{
    if (gPrefs.Show_Server_Errors)
        return 0;
    Report(window, load, id);
    return LOAD_DONE;
}

/* A status by which the server refuses the document.  A download has no
 * window to show the server's page in: it fails with the message, and its
 * file is never written. */
static int Refused(WindowRecord *window, HttpLoad *load, int id)
{
    if (!IsDownload(load->request))
        return ShowStatus(window, load, id);
    Report(window, load, id);
    return LOAD_FAILED;
}

int HTTP_MapStatus(WindowRecord *window, long status, HttpLoad *load)
{
    switch (status / 100) {
    case 2:
        return status == 204 ? ShowStatus(window, load, IDS_HTTP_NO_CONTENT) : 0;
    case 3:
        load->moved = 1;
        return LOAD_MOVED;
    case 4:
        switch (status) {
        case 400:
            return Refused(window, load, IDS_HTTP_BAD_REQUEST);
        case 401:
            return LOAD_NEED_AUTH;
        case 402:
            return LOAD_NEED_PAYMENT;
        case 403:
            return Refused(window, load, IDS_HTTP_FORBIDDEN);
        case 404:
            return Refused(window, load, IDS_HTTP_NOT_FOUND);
        }
        return Refused(window, load, IDS_HTTP_UNEXPECTED);
    case 5:
        return Refused(window, load, IDS_SERVER_PROBLEM);
    }
    return Refused(window, load, IDS_HTTP_UNEXPECTED);
}

/* The field's value when the message has the field with one. */
static const char *ValueOf(const HttpMessage *message, const char *name)
{
    HeaderField *field = HDR_Find(message, name);
    return field && field->value && field->value[0] ? field->value : 0;
}

/* The leading digits of a text as a length; lengths beyond what a long
 * holds are held at its largest value. */
static long LeadingLength(const char *text)
{
    long n = 0;
    while (isdigit((unsigned char)*text)) {
        int digit = *text++ - '0';
        if (n > (LONG_MAX - digit) / 10)
            return LONG_MAX;
        n = n * 10 + digit;
    }
    return n;
}

/* The Content-Type's type, charset and boundary. */
static Atom ReadContentType(const HeaderField *field, Request *request)
{
    HeaderField *parsed = HDR_ParseValue(field);
    if (!parsed)
        return 0;
    Atom type = 0;
    if (parsed->value)
        type = ATOM_For(STR_ToLower(parsed->value));
    request->charset = DOC_DefaultCharset();
    for (HeaderParam *param = parsed->firstParam; param; param = param->next) {
        if (!param->name || !param->value)
            continue;
        if (STR_CaseCmp(param->name, "charset") == 0)
            request->charset = ATOM_For(param->value);
        else if (STR_CaseCmp(param->name, "boundary") == 0)
            request->boundary = ATOM_For(param->value);
    }
    HDR_FreeFields(parsed);
    return type;
}

int HTTP_RedirectAllowed(const char *address)
{
    static const char *const followed[] = {"http:", "ftp:", "gopher:", "news:"};
    for (const char *scheme : followed)
        if (address && STR_CompareNoCaseN(address, scheme, (int)strlen(scheme)) == 0)
            return 1;
    return 0;
}

/* A Location as a whole address: one relative to the address it answers
 * is completed against it.  0 when the address is refused. */
static int ApplyLocation(URLRecord *address, const char *location)
{
    char *whole = URL_Parse(location, address->currentAddress, URLPART_ALL);
    const char *target = whole ? whole : location;
    int allowed = HTTP_RedirectAllowed(target);
    if (allowed)
        URLREC_SetAddress(address, target);
    free(whole);
    return allowed;
}

Atom HTTP_ProcessHeaders(HttpLoad *load)
{
    Request *request = load->request;
    const HttpMessage *response = load->responseMessage;
    URLRecord *address = request->address;
    const char *value;
    Atom type = 0;

    request->keptAlive = 0;
    if ((value = ValueOf(response, "Connection")) != 0 && STR_CaseCmp(value, "Keep-Alive") == 0)
        request->keptAlive = 1;
    HeaderField *contentType = HDR_Find(response, "Content-Type");
    if (contentType && contentType->value && contentType->value[0])
        type = ReadContentType(contentType, request);
    if ((value = ValueOf(response, "Content-Length")) != 0)
        request->contentLength = LeadingLength(value);
    if ((value = ValueOf(response, "Last-Modified")) != 0)
        request->lastModified = HTTP_ParseDate(value);
    if ((value = ValueOf(response, "Expires")) != 0)
        request->expires = HTTP_ParseDate(value);
    if ((value = ValueOf(response, "Content-Transfer-Encoding")) != 0)
        request->encoding = ATOM_For(value);
    if ((value = ValueOf(response, "Location")) != 0 && address)
        load->redirectRefused = !ApplyLocation(address, value);

    const char *current = address ? address->currentAddress : 0;
    Atom plain = ATOM_For("text/plain"), octets = ATOM_For("application/octet-stream");
    if (address && address->proxyKind != PROXY_NONE && type && (type == plain || type == octets)) {
        /* Proxies often type by a table of their own: the suffix may know
         * better. */
        Atom encoding = 0;
        Atom guess = MIME_TypeFromFileName(current, &encoding);
        if (guess != plain && guess != octets) {
            type = guess;
            request->encoding = encoding;
        }
    }
    if (!type)
        type = MIME_TypeFromFileName(current, &request->encoding);
    return type;
}

Atom HTTP_GuessType(const char *address, Request *request, RecvBuffer *first)
{
    Atom type = MIME_TypeFromFileName(address, &request->encoding);
    if (type == ATOM_For("application/octet-stream") && !NET_LooksBinary(first))
        type = ATOM_For("text/html");
    return type;
}

/* Dates */

int HTTP_MonthIndex(const char *text)
{
    static const char kMonths[] = "janfebmaraprmayjunjulaugsepoctnovdec";
    if (!text)
        return -1;
    for (int month = 0; month < 12; month++)
        if (STR_CaseCmpN(text, kMonths + month * 3, 3) == 0)
            return month;
    return -1;
}

/* The number at p (its leading digits), p moving past it; -1 when p does
 * not stand on a digit. */
static long ReadNumber(const char **p)
{
    if (!isdigit((unsigned char)**p))
        return -1;
    long n = 0;
    while (isdigit((unsigned char)**p) && n < 100000)
        n = n * 10 + (*(*p)++ - '0');
    while (isdigit((unsigned char)**p))
        (*p)++;
    return n;
}

/* Moves p to the next digit; 0 when there is none. */
static int ToDigit(const char **p)
{
    while (**p && !isdigit((unsigned char)**p))
        (*p)++;
    return **p != 0;
}

/* Moves p past the next c, then to the digit after it. */
static int ToDigitAfter(const char **p, char c)
{
    const char *at = strchr(*p, c);
    if (!at)
        return 0;
    *p = at + 1;
    return ToDigit(p);
}

static int ToLetter(const char **p)
{
    while (**p && !isalpha((unsigned char)**p))
        (*p)++;
    return **p != 0;
}

/* The time of the parts read so far, hours, minutes and seconds read at p,
 * each after its separator. */
static int ReadClock(const char **p, long *hour, long *minute, long *second)
{
    if (!ToDigitAfter(p, ' ') || (*hour = ReadNumber(p)) < 0)
        return 0;
    if (!ToDigitAfter(p, ':') || (*minute = ReadNumber(p)) < 0)
        return 0;
    if (!ToDigitAfter(p, ':') || (*second = ReadNumber(p)) < 0)
        return 0;
    return 1;
}

/* Days from 1970-01-01 to the date (proleptic Gregorian calendar). */
static long DaysSinceEpoch(long year, long month, long day)
{
    year -= month < 2;
    long era = year / 400;
    long yearOfEra = year - era * 400;
    long monthFromMarch = (month + 10) % 12;
    long dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

unsigned long HTTP_ParseDate(const char *text)
{
    long day = -1, month = -1, year = -1, hour = -1, minute = -1, second = -1;
    if (!text)
        return 0;
    const char *p = text;
    if (!ToDigit(&p))
        return 0;
    day = ReadNumber(&p);
    const char *afterDay = p;
    if (ToLetter(&afterDay)) {
        /* "Sun, 06 Nov 1994 08:49:37 GMT" and "Sunday, 06-Nov-94 ..." */
        p = afterDay;
        month = HTTP_MonthIndex(p);
        if (!ToDigit(&p) || (year = ReadNumber(&p)) < 0 || !ReadClock(&p, &hour, &minute, &second))
            return 0;
    } else {
        /* "Sun Nov  6 08:49:37 1994" */
        p = strchr(text, ' ');
        if (!p || !ToLetter(&p))
            return 0;
        month = HTTP_MonthIndex(p);
        if (!ToDigit(&p) || (day = ReadNumber(&p)) < 0 || !ReadClock(&p, &hour, &minute, &second))
            return 0;
        if (!ToDigitAfter(&p, ' ') || (year = ReadNumber(&p)) < 0)
            return 0;
    }
    /* Two-digit years: 70-99 are 19xx, the rest 20xx. */
    if (year < 70)
        year += 2000;
    else if (year < 100)
        year += 1900;
    if (month < 0 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 61 ||
        year < 1970 || year > 2105)
        return 0;
    long long seconds = (long long)DaysSinceEpoch(year, month, day) * 86400 + hour * 3600 +
                        minute * 60 + second;
    if (seconds <= 0 || seconds > 0xFFFFFFFFLL)
        return 0;
    return (unsigned long)seconds;
}
