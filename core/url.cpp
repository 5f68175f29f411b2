/* URL parsing, completion against a related address, path simplification,
 * escaping and unescaping. */
#include "core/url.h"

#include <stdlib.h>
#include <string.h>

#include "core/bytebuffer.h"

/* 32-47: "*" 42, "+" 43, "-" 45, "." 46, "/" 47; 48-63: digits; 64-79: "@"
 * and A-O; 80-95: P-Z and "_"; 96-111: a-o; 112-127: p-z. */
const unsigned char gUrlCharClass[96] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 6, 0, 7, 7, 4,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 7,
    0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0,
};

void URL_Scan(char *text, URLParts *parts)
{
    memset(parts, 0, sizeof(*parts));
    if (!text)
        return;
    // Measured before any NUL is written, since the anchor loop has to start from the end of the
    // whole text.
    size_t length = strlen(text);

    /* Every ":" before the first "/" or "#" ends the access; the rest
     * starts after the last of them. */
    char *rest = text;
    for (char *p = text; *p && *p != '/' && *p != '#'; p++) {
        if (*p == ':') {
            *p = '\0';
            // Set again for each ":" but to the same start, so "a:b:c" gives the access "a" and
            // the rest "c".
            parts->access = text;
            rest = p + 1;
        }
    }

    /* Backwards, so the anchor is what follows the first "#". */
    for (size_t i = length; i-- > 0;) {
        if (text[i] == '#') {
            // Later "#" characters become NULs too, so "x#b#c" gives the anchor "b".
            text[i] = '\0';
            parts->anchor = text + i + 1;
        }
    }

    // The fragment is already cut off here, so a "/" inside it cannot end the host.
    if (rest[0] == '/' && rest[1] == '/') {
        parts->host = rest + 2;
        char *slash = strchr(parts->host, '/');
        if (slash) {
            *slash = '\0';
            parts->absolute = slash + 1;
        }
    } else if (rest[0] == '/') {
        parts->absolute = rest + 1;
    } else if (rest[0]) {
        parts->relative = rest;
    }
}

/* An output text that cannot overrun: appends are cut at its end. */
struct UrlText {
    char text[4 * URL_MAX + 16];
    size_t length;
};

// Keeps length and the closing NUL in step; what does not fit is dropped without notice.
static void put(UrlText *out, const char *s)
{
    size_t n = strlen(s);
    size_t room = sizeof(out->text) - 1 - out->length;
    if (n > room)
        n = room;
    memcpy(out->text + out->length, s, n);
    out->length += n;
    out->text[out->length] = '\0';
}

/* Drops an explicit default port (":80" for http, ":70" for gopher) from the
 * host written at out->text + start.  Only that exact port text goes; any
 * other port stays, with the host as written. */
static void drop_default_port(UrlText *out, size_t start, const char *access)
{
    // The host was written last, so the comparisons below run to the end of the text and ":8080"
    // does not match ":80".
    char *colon = strrchr(out->text + start, ':');
    if (!colon || !access)
        return;
    if ((strcmp(access, "http") == 0 && strcmp(colon, ":80") == 0) ||
        (strcmp(access, "gopher") == 0 && strcmp(colon, ":70") == 0)) {
        *colon = '\0';
        out->length = (size_t)(colon - out->text);
    }
}

/* Cuts the text after the "/" nearest before its first "?" (or its end). */
static void cut_after_last_segment(UrlText *out)
{
    // Starting at the "?" keeps a "/" in the query from counting: "/a/b?x=/y" becomes "/a/".
    char *query = strchr(out->text, '?');
    size_t at = query ? (size_t)(query - out->text) + 1 : out->length;
    while (at > 0 && out->text[at - 1] != '/')
        at--;
    if (at > 0) {
        out->text[at] = '\0';
        out->length = at;
    }
}

// The buffer needs URL_MAX + 1 bytes; a null text gives an empty one.
static void copy_cut(char *buffer, const char *text)
{
    size_t n = text ? strlen(text) : 0;
    if (n > URL_MAX)
        n = URL_MAX;
    memcpy(buffer, text ? text : "", n);
    buffer[n] = '\0';
}

char *URL_Parse(const char *name, const char *related, int wanted)
{
    char given[URL_MAX + 1], base[URL_MAX + 1];
    URLParts g, r;
    copy_cut(given, name);
    copy_cut(base, related);
    URL_Scan(given, &g);
    URL_Scan(base, &r);
    int punct = wanted & URLPART_PUNCT;

    /* An address that ends right after its host has an empty path. */
    if (g.access && g.host && !g.absolute)
        g.absolute = g.host + strlen(g.host);
    /* A reference to another document does not take the related fragment;
     * only an empty name (the related document itself) keeps it. */
    int bareFragment = !g.access && !g.host && !g.absolute && !g.relative;

    UrlText outText;
    UrlText *out = &outText;
    out->text[0] = '\0';
    out->length = 0;

    const char *access = g.access ? g.access : r.access;
    if ((wanted & URLPART_ACCESS) && access) {
        put(out, access);
        if (punct)
            put(out, ":");
    }
    // A different scheme makes the rest of the related address useless, so it is dropped before
    // the host is chosen.
    if (g.access && r.access && strcmp(g.access, r.access) != 0)
        r.host = r.absolute = r.relative = r.anchor = 0;

    if ((wanted & URLPART_HOST) && (g.host || r.host)) {
        if (punct)
            put(out, "//");
        // Marks where the host begins, so that the port search cannot find the ":" of the scheme.
        size_t start = out->length;
        put(out, g.host ? g.host : r.host);
        drop_default_port(out, start, access);
    }
    // Hosts compare as written: "h" and "h:80" count as different, and the related path is then
    // not used.
    if (g.host && r.host && strcmp(g.host, r.host) != 0)
        r.absolute = r.relative = r.anchor = 0;

    if (wanted & URLPART_PATH) {
        if (g.absolute) {
            if (punct)
                put(out, "/");
            put(out, g.absolute);
        } else if (r.absolute) {
            // Written even without URLPART_PUNCT, because the cut below needs a "/" to stop at.
            put(out, "/");
            put(out, r.absolute);
            if (g.relative) {
                cut_after_last_segment(out);
                put(out, g.relative);
                // Works on the whole output, scheme and host included, and may shorten it, so the
                // length is measured again.
                URL_Simplify(out->text);
                out->length = strlen(out->text);
            }
        } else if (g.relative) {
            if ((wanted & URLPART_HOST) && (g.host || r.host) && punct &&
                (out->length == 0 || out->text[out->length - 1] != '/'))
                put(out, "/");
            put(out, g.relative);
        } else if (r.relative) {
            put(out, r.relative);
        } else {
            put(out, "/");
        }
    }

    if (wanted & URLPART_ANCHOR) {
        const char *anchor = g.anchor ? g.anchor : (bareFragment ? r.anchor : 0);
        if (anchor) {
            if (punct)
                put(out, "#");
            put(out, anchor);
        }
    }

    // The work buffer is longer than URL_MAX, so joining and simplifying finish before this cut.
    if (out->length > URL_MAX)
        out->text[URL_MAX] = '\0';
    char *result = (char *)malloc(strlen(out->text) + 1);
    if (result)
        strcpy(result, out->text);
    return result;
}

/* True when p starts a ".." segment: "/.." followed by "/" or the end. */
static int is_parent_step(const char *p)
{
    return p[0] == '/' && p[1] == '.' && p[2] == '.' && (p[3] == '/' || p[3] == '\0');
}

// Walks forward and closes gaps in place. After removing a segment it goes back to the "/" that
// opened it, so "/a/b/../../c" becomes "/a/../c" and then "/c".
void URL_Simplify(char *path)
{
    if (!path)
        return;
    char *p = path;
    // Leading dots and slashes are passed over: a leading "../" has no segment to remove and
    // stays.
    while (*p == '/' || *p == '.')
        p++;
    while (*p) {
        if (*p != '/') {
            p++;
        } else if (is_parent_step(p)) {
            char *earlier = p;
            while (earlier > path && *--earlier != '/')
                ;
            int secondOfPair = earlier - path >= 2 && earlier[-1] == '/';
            // A ".." that stayed must not be removed by the next one, or two steps up would turn
            // into none.
            int parentItself = strncmp(earlier, "/../", 4) == 0;
            if (earlier == p || *earlier != '/') {
                p++;
            } else if (secondOfPair) {
                /* "scheme://host/.." : the host stays. */
                memmove(p, p + 3, strlen(p + 3) + 1);
            } else if (!parentItself) {
                memmove(earlier, p + 3, strlen(p + 3) + 1);
                // Removing the only segment, as in "/a/..", leaves nothing, and the root takes its
                // place.
                if (!*path)
                    strcpy(path, "/");
                p = earlier;
            } else {
                p++;
            }
        } else if (p[1] == '.' && (p[2] == '/' || p[2] == '\0')) {
            memmove(p, p + 2, strlen(p + 2) + 1);
            if (*p)
                p++;
        } else {
            p++;
        }
    }
}

static int keeps(unsigned c, int mask, int kept)
{
    if (kept && c == (unsigned char)kept)
        return 1;
    // The range test comes first because the table covers only 32 to 127; bytes outside it are
    // escaped unless they equal kept.
    return c >= 32 && c <= 127 && (gUrlCharClass[c - 32] & mask);
}

char *URL_Escape(const char *text, int mask, int kept)
{
    if (!text)
        return 0;
    // Each escape takes two bytes more than the byte it replaces: one escape among three
    // characters needs 3 + 2 + 1 = 6 bytes with the NUL.
    size_t escapes = 0, length = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++, length++)
        if (!keeps(*p, mask, kept))
            escapes++;
    char *result = (char *)malloc(length + 2 * escapes + 1);
    if (!result)
        return 0;
    char *out = result;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (keeps(*p, mask, kept)) {
            *out++ = (char)*p;
        } else {
            *out++ = '%';
            *out++ = BUF_HexDigit(*p >> 4);
            *out++ = BUF_HexDigit(*p & 15);
        }
    }
    *out = '\0';
    return result;
}

int URL_HexValue(int ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    // "a" is 97 and gives 10. URL_Unescape rules out other characters with is_hex first.
    return ch - 87;
}

static int is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

char *URL_Unescape(char *text)
{
    if (!text)
        return 0;
    // Three characters become one, so writing never overtakes reading.
    char *in = text, *out = text;
    while (*in) {
        // The tests stop at a NUL, so nothing is read past a "%" at the end. Decoded bytes are not
        // looked at again: "%2541" gives "%41".
        if (in[0] == '%' && is_hex(in[1]) && is_hex(in[2]) && !(in[1] == '0' && in[2] == '0')) {
            *out++ = (char)(URL_HexValue(in[1]) * 16 + URL_HexValue(in[2]));
            in += 3;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
    return text;
}

char *URL_HidePassword(const char *address)
{
    if (!address)
        return 0;
    char *copy = (char *)malloc(strlen(address) + 1);
    if (!copy)
        return 0;
    strcpy(copy, address);
    char *host = strstr(copy, "://");
    if (!host)
        return copy;
    host += 3;
    // An "@" in the path, query or fragment must not count as the end of a login.
    char *end = host + strcspn(host, "/?#");
    char *at = 0;
    for (char *p = host; p < end; p++)
        if (*p == '@')
            at = p;
    // Searched only in front of the last "@", so the ":" of a port is not taken for the start of a
    // password.
    char *colon = at ? (char *)memchr(host, ':', (size_t)(at - host)) : 0;
    if (colon)
        memmove(colon, at, strlen(at) + 1);
    return copy;
}

int FILE_LocalPathToURL(char *path, int size)
{
    char *copy, *escaped, *p;
    int result = -1;
    if (!path || size <= 0)
        return -1;
    copy = (char *)malloc(strlen(path) + 1);
    if (!copy)
        return -1;
    strcpy(copy, path);
    for (p = copy; *p; p++) {
        if (*p == ':')
            *p = '|';
        else if (*p == '\\')
            *p = '/';
    }
    // Mask 4 keeps the slashes and the last argument keeps the bar: "C:\a b" becomes "C|/a%20b".
    escaped = URL_Escape(copy, 4, '|');
    // Strictly less leaves room for the NUL. The path is written only here, which keeps it
    // unchanged on failure.
    if (escaped && strlen(escaped) < (size_t)size) {
        strcpy(path, escaped);
        result = 0;
    }
    free(escaped);
    free(copy);
    return result;
}
