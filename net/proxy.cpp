/* Proxy choice and the No_Proxy exemptions.
 *
 * No_Proxy is a list of entries separated by commas, blanks and other
 * control characters; each entry is a host name or domain, optionally
 * followed by ":" and a port (":port" alone exempts every host on that port).
 * An entry names a host when it equals the host or ends it at a dot, so
 * "example.com" exempts "www.example.com" but not "badexample.com". */
#include "net/proxy.h"

#include <stdlib.h>
#include <string.h>

#include "core/prefs.h"
#include "core/url.h"
#include "net/request.h"

/* Longest scheme the proxy and protocol choices look at. */
#define MAX_SCHEME 15

static int DefaultPort(const char *scheme)
{
    if (scheme && strcmp(scheme, "gopher") == 0)
        return 70;
    if (scheme && strcmp(scheme, "ftp") == 0)
        return 21;
    return 80;
}

/* Whether the entry text [entry, entry + length) exempts host:port. */
static int EntryMatches(const char *entry, size_t length, const char *host, int port)
{
    const char *colon = 0;
    for (size_t i = 0; i < length; i++)
        if (entry[i] == ':')
            colon = entry + i;
    size_t suffixLength = colon ? (size_t)(colon - entry) : length;
    if (colon) {
        int entryPort = atoi(colon + 1);
        if (entryPort != 0 && entryPort != port)
            return 0;
    }
    if (suffixLength == 0)
        return 1;

    size_t hostLength = strlen(host);
    if (suffixLength > hostLength)
        return 0;
    const char *tail = host + hostLength - suffixLength;
    if (memcmp(tail, entry, suffixLength) != 0)
        return 0;
    return tail == host || entry[0] == '.' || tail[-1] == '.';
}

int ACC_IsNoProxyHost(const char *address)
{
    const char *list = gPrefs.No_Proxy;
    if (!list[0] || !address || !address[0])
        return 0;

    char *host = URL_Parse(address, "", URLPART_HOST);
    char *scheme = URL_Parse(address, "", URLPART_ACCESS);
    int exempt = 0;
    if (host && scheme) {
        /* A user name and password before "@" are not part of the host. */
        char *name = strrchr(host, '@');
        name = name ? name + 1 : host;
        char *colon = strchr(name, ':');
        int port = DefaultPort(scheme);
        if (colon) {
            *colon = 0;
            port = atoi(colon + 1);
        }

        const char *p = list;
        while (*p && !exempt) {
            while (*p == ',' || (*p && (unsigned char)*p <= 32))
                p++;
            const char *start = p;
            while (*p && *p != ',' && (unsigned char)*p > 32)
                p++;
            if (p > start)
                exempt = EntryMatches(start, (size_t)(p - start), name, port);
        }
    }
    free(host);
    free(scheme);
    return exempt;
}

int ACC_ProxyKindForURL(const char *address)
{
    if (!address)
        return PROXY_NONE;
    const char *colon = strchr(address, ':');
    if (!colon || colon == address || colon - address > MAX_SCHEME)
        return PROXY_NONE;

    static const struct {
        const char *scheme;
        int kind;
    } kProxied[] = {{"ftp", PROXY_FTP}, {"gopher", PROXY_GOPHER}, {"http", PROXY_HTTP}};
    size_t length = (size_t)(colon - address);
    for (size_t i = 0; i < sizeof kProxied / sizeof kProxied[0]; i++) {
        if (strlen(kProxied[i].scheme) != length || memcmp(address, kProxied[i].scheme, length) != 0)
            continue;
        const char *server = kProxied[i].kind == PROXY_FTP      ? gPrefs.FTP_Proxy_Server
                             : kProxied[i].kind == PROXY_GOPHER ? gPrefs.Gopher_Proxy_Server
                                                                : gPrefs.HTTP_Proxy_Server;
        if (server[0] && !ACC_IsNoProxyHost(address))
            return kProxied[i].kind;
        return PROXY_NONE;
    }
    return PROXY_NONE;
}
