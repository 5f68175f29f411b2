/* String utilities: comparisons, copies, trimming, field splitting, paths
 * and display forms of URLs. */
#include "core/strutil.h"

#include <stdlib.h>
#include <string.h>

#include "core/url.h"

// Gathers small helpers for C strings. The comparisons rest on fold, which lowers only A to Z, and
// treat null as an empty text. Duplicates come from malloc and belong to the caller, while
// trimming, field splitting and the path helpers change the caller's text in place. STR_ShortenURL
// builds its display form in a static buffer with the help of URL_Parse.
static int fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

/* Folded character as a signed byte value, the order used for sorting. */
static int folded(const char *p)
{
    // Bytes from 0x80 up count as negative: 0xE4 is -28 and sorts before all ASCII characters.
    return (signed char)fold(*p);
}

static const char *orEmpty(const char *text)
{
    return text ? text : "";
}

/* Sign of the first folded difference within n characters (n < 0: no
 * limit); a text that ends first is the smaller. */
static int compare_no_case(const char *a, const char *b, int n)
{
    a = orEmpty(a);
    b = orEmpty(b);
    // A negative n counts away from zero, so only a difference or the end of a text stops the
    // loop.
    for (; n != 0; a++, b++, n--) {
        // Two texts ending together give 0; "ab" against "abc" gives -1.
        if (!*a || !*b)
            return (*a ? 1 : 0) - (*b ? 1 : 0);
        int d = folded(a) - folded(b);
        if (d)
            return d < 0 ? -1 : 1;
    }
    return 0;
}

int STR_CompareNoCase(const char *a, const char *b)
{
    return compare_no_case(a, b, -1);
}

int STR_CompareNoCaseN(const char *a, const char *b, int n)
{
    // Zero or less must be caught here, because compare_no_case takes a negative n as no limit.
    return n <= 0 ? 0 : compare_no_case(a, b, n);
}

// Unlike STR_CompareNoCase this answers the difference itself: "a" against "D" gives 97 - 100 =
// -3, not -1.
int STR_CaseCmp(const char *a, const char *b)
{
    a = orEmpty(a);
    b = orEmpty(b);
    for (; *a && *b; a++, b++) {
        int d = folded(a) - folded(b);
        if (d)
            return d;
    }
    return (*a ? 1 : 0) - (*b ? 1 : 0);
}

int STR_CaseCmpN(const char *a, const char *b, int n)
{
    a = orEmpty(a);
    b = orEmpty(b);
    for (; n > 0; a++, b++, n--) {
        // At the end of a text the raw bytes are subtracted, without folding: "ab" against "abC"
        // with n = 3 gives -67.
        if (!*a || !*b)
            return (signed char)*a - (signed char)*b;
        int d = folded(a) - folded(b);
        if (d)
            return d;
    }
    return 0;
}

int STR_IsTrue(const char *text)
{
    return text && (STR_CompareNoCase(text, "yes") == 0 || STR_CompareNoCase(text, "true") == 0);
}

char *STR_Dup(const char *text)
{
    return text ? STR_DupN(text, (int)strlen(text)) : 0;
}

// Copies exactly n bytes without stopping at a zero byte, so all n must be readable. A negative n,
// or null with a positive n, gives null.
char *STR_DupN(const char *bytes, int n)
{
    if (n < 0 || (n > 0 && !bytes))
        return 0;
    char *copy = (char *)malloc((size_t)n + 1);
    if (copy) {
        memcpy(copy, bytes, (size_t)n);
        copy[n] = '\0';
    }
    return copy;
}

void *STR_MemDup(const void *bytes, int n)
{
    if (n < 0 || (n > 0 && !bytes))
        return 0;
    // malloc(0) may answer null, which a caller would take for lack of memory.
    void *copy = malloc(n ? (size_t)n : 1);
    if (copy)
        memcpy(copy, bytes, (size_t)n);
    return copy;
}

// The terminator comes on top of the n characters, so the destination needs up to n + 1 bytes. A
// null source makes it empty.
char *STR_CopyN(char *destination, const char *source, int n)
{
    if (!destination)
        return destination;
    int i = 0;
    if (source)
        for (; i < n && source[i]; i++)
            destination[i] = source[i];
    destination[i] = '\0';
    return destination;
}

char *STR_AppendN(char *destination, const char *source, int n)
{
    // n limits the added characters, not the joined length.
    if (destination)
        STR_CopyN(STR_End(destination), source, n);
    return destination;
}

char *STR_AppendMax(char *destination, const char *source, int total)
{
    if (!destination)
        return destination;
    int length = (int)strlen(destination);
    // Here the limit covers the joined text: "abc" with a total of 5 takes two more characters. A
    // text already that long stays as it is.
    if (length < total)
        STR_CopyN(destination + length, source, total - length);
    return destination;
}

char *STR_End(const char *text)
{
    return (char *)text + strlen(text);
}

void STR_CopyDown(char *destination, const char *source)
{
    // Source and destination may overlap, as when the front of a text is cut off, so memcpy would
    // not do. The added 1 moves the terminator too.
    if (destination && source)
        memmove(destination, source, strlen(source) + 1);
}

char *STR_ToLower(char *text)
{
    for (char *p = text; p && *p; p++)
        *p = (char)fold(*p);
    return text;
}

char *STR_TrimRight(char *text)
{
    if (!text)
        return 0;
    size_t n = strlen(text);
    // Only blanks go; tabs and line ends stay, unlike in STR_Trim.
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
    return text;
}

static int is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end is cut in place but the front is only skipped, so the answer may point inside text.
// Memory must be freed through the original pointer.
char *STR_Trim(char *text)
{
    if (!text)
        return 0;
    size_t n = strlen(text);
    while (n > 0 && is_space(text[n - 1]))
        text[--n] = '\0';
    while (is_space(*text))
        text++;
    return text;
}

/* Blanks and control characters, which separate header fields. */
static int is_separator(char c)
{
    // Zero is left out so that the skipping loop stops at the end of the text.
    return (unsigned char)c >= 1 && (unsigned char)c <= 32;
}

// Cuts fields out of the caller's text and moves the cursor past each. From a "b c" d successive
// calls answer a, b c, d and then null.
char *STR_NextField(char **cursor)
{
    if (!cursor || !*cursor)
        return 0;
    char *p = *cursor;
    while (is_separator(*p))
        p++;
    if (!*p) {
        *cursor = p;
        return 0;
    }
    char *start;
    if (*p == '"') {
        start = ++p;
        while (*p && *p != '"') {
            // An escaped quote does not end the field; the backslash stays in the answer.
            if (*p == '\\' && p[1])
                p++;
            p++;
        }
    } else {
        start = p;
        while (*p && !is_separator(*p))
            p++;
    }
    // At the end of the text the cursor stays on the terminator, so the next call answers null
    // instead of reading beyond it.
    if (*p) {
        *p = '\0';
        *cursor = p + 1;
    } else {
        *cursor = p;
    }
    return start;
}

void STR_StripFileName(char *path)
{
    if (!path)
        return;
    // C:\dir\x.txt becomes C:\dir; a path without a backslash becomes empty.
    char *slash = strrchr(path, '\\');
    *(slash ? slash : path) = '\0';
}

void STR_AddTrailingBackslash(char *path)
{
    if (!path || !*path)
        return;
    size_t n = strlen(path);
    // The buffer needs one spare byte. An empty path was left alone above, as a lone backslash
    // would mean the root.
    if (path[n - 1] != '\\') {
        path[n] = '\\';
        path[n + 1] = '\0';
    }
}

// Builds an 8.3 style name: the base ends at the first dot, the extension starts after the last.
// archive.tar.gz gives archive.gz, and longfilename.html gives longfile.htm. The destination needs
// up to 8 + 1 + 3 + 1 = 13 bytes.
void STR_MakeShortName(char *destination, const char *fileName)
{
    if (!destination)
        return;
    fileName = orEmpty(fileName);
    const char *firstDot = strchr(fileName, '.');
    size_t baseLength = firstDot ? (size_t)(firstDot - fileName) : strlen(fileName);
    if (baseLength > 8)
        baseLength = 8;
    memcpy(destination, fileName, baseLength);
    char *out = destination + baseLength;
    if (firstDot) {
        const char *extension = strrchr(fileName, '.') + 1;
        *out++ = '.';
        for (int i = 0; i < 3 && extension[i]; i++)
            *out++ = extension[i];
    }
    *out = '\0';
}

/* Server part, "/..." and the longest tail of the path that fits; 0 when no
 * tail fits. */
static int shorten_with_tail(const char *url, char *out)
{
    int done = 0;
    char *server = URL_Parse(url, "", URLPART_ACCESS | URLPART_HOST | URLPART_PUNCT);
    char *path = URL_Parse(url, "", URLPART_PATH);
    if (server && path && *server && strlen(server) < STR_SHORT_URL_MAX) {
        size_t serverLength = strlen(server);
        // Each step drops the leading path part, so the first tail that fits is the longest.
        for (const char *tail = strchr(path, '/'); tail; tail = strchr(tail + 1, '/')) {
            // The 4 is the length of "/...". With a limit of 50 and a server part of 20, a tail of
            // 26 would just fit.
            if (serverLength + 4 + strlen(tail) <= STR_SHORT_URL_MAX) {
                strcpy(out, server);
                strcat(out, "/...");
                strcat(out, tail);
                done = 1;
                break;
            }
        }
    }
    free(server);
    free(path);
    return done;
}

// The answer is the static buffer even for a short URL, so the next call overwrites it.
const char *STR_ShortenURL(const char *url)
{
    static char shortURL[STR_SHORT_URL_MAX + 1];
    url = orEmpty(url);
    size_t length = strlen(url);
    if (length <= STR_SHORT_URL_MAX) {
        strcpy(shortURL, url);
        return shortURL;
    }
    shortURL[0] = '\0';
    if (!shorten_with_tail(url, shortURL)) {
        strcpy(shortURL, "...");
        // Keeps the end of the URL; with the three dots it fills the limit exactly.
        strcat(shortURL, url + length - (STR_SHORT_URL_MAX - 3));
    }
    return shortURL;
}

int FONT_TextSizeToPoints(int step)
{
    switch (step) {
    case 0:
        return 6;
    case 1:
        return 8;
    case 3:
        return 14;
    case 4:
        return 18;
    // Step 2 and values out of range share this size.
    default:
        return 9;
    }
}
