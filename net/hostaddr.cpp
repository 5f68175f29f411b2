/* Host lookup and the host-address cache (see hostaddr.h).
 *
 * The cache holds ten names and is only ever replaced entry by entry: the
 * entry used longest ago goes first (empty entries, last use 0, fill from
 * the first).  Uses within one second are ordered by a running count, so a
 * name used a moment ago is not the one replaced. */
#include "net/hostaddr.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/netsock.h"
#include "net/socklib.h"

HostCache gHostCache;
static uint32_t sUseCount;

enum { REPLY_SIZE = 1024 };   /* MAXGETHOSTSTRUCT */

static void Stamp(HostCacheEntry *entry)
{
    entry->lastUse = (uint32_t)time(0);
    entry->useOrder = ++sUseCount;
}

int DNS_HostHasAddress(uint32_t address, const HostAddress *host)
{
    if (!host)
        return 0;
    for (int i = 0; i < host->count && i < HOST_MAX_ADDRESSES; i++)
        if (host->addresses[i] == address)
            return 1;
    return 0;
}

void DNS_UpdateHostCache(const HostAddress *host)
{
    if (!host || host->count < 1 || !gHostCache.initialised)
        return;
    for (int i = 0; i < HOST_CACHE_ENTRIES; i++) {
        HostCacheEntry *entry = &gHostCache.entries[i];
        if (DNS_HostHasAddress(host->addresses[0], &entry->host)) {
            entry->host = *host;
            Stamp(entry);
            return;
        }
    }
}

const char *DNS_LocalHostName(void)
{
    return "localhost";
}

static HostCacheEntry *FindCached(const char *name)
{
    for (int i = 0; i < HOST_CACHE_ENTRIES; i++) {
        HostCacheEntry *entry = &gHostCache.entries[i];
        if (entry->lastUse && STR_CompareNoCase(entry->name, name) == 0)
            return entry;
    }
    return 0;
}

static void CacheAnswer(const char *name, const HostAddress *host)
{
    if (strlen(name) >= HOST_CACHE_NAME)
        return;   /* a cut name could answer for another host */
    HostCacheEntry *oldest = &gHostCache.entries[0];
    for (int i = 1; i < HOST_CACHE_ENTRIES; i++) {
        HostCacheEntry *entry = &gHostCache.entries[i];
        if (entry->lastUse < oldest->lastUse ||
            (entry->lastUse == oldest->lastUse && entry->useOrder < oldest->useOrder))
            oldest = entry;
    }
    strcpy(oldest->name, name);
    oldest->host = *host;
    Stamp(oldest);
}

/* --- Finding a host's addresses. */

enum { FIND_LOOKED_UP = 1 };

/* Cuts name at a colon; a number after it is stored as the port.  0 when
 * the number is no port at all. */
static int TakePort(char *name, unsigned short *port)
{
    char *colon = strchr(name, ':');
    if (!colon)
        return 1;
    *colon = 0;
    const char *digits = colon + 1;
    if (*digits < '0' || *digits > '9')
        return 1;
    unsigned long value = 0;
    for (; *digits >= '0' && *digits <= '9'; digits++) {
        value = value * 10 + (unsigned long)(*digits - '0');
        if (value > 65535)
            return 0;   /* would silently name another port */
    }
    if (port)
        *port = SOCK_htons((u_short)value);
    return 1;
}

int DNS_FindHostAddress_Async(WindowRecord *window, int state, void **params)
{
    FindHostParams *p = (FindHostParams *)*params;
    switch (state) {
    case ASYNC_INIT: {
        *p->result = -1;
        if (!p->hostText || !p->hostText[0])
            return ASYNC_DONE;
        strncpy(p->name, p->hostText, sizeof p->name - 1);
        p->name[sizeof p->name - 1] = 0;
        if (!TakePort(p->name, p->port)) {
            ERR_Report(window, IDS_HOST_NOT_FOUND, p->hostText, 0);
            return ASYNC_DONE;
        }
        unsigned long numeric = SOCK_inet_addr(p->name);
        if (numeric != INADDR_NONE) {
            memset(p->host, 0, sizeof *p->host);
            p->host->count = 1;
            p->host->addresses[0] = (uint32_t)numeric;
            *p->result = 0;
            return ASYNC_DONE;
        }
        if (!gHostCache.initialised) {
            memset(&gHostCache, 0, sizeof gHostCache);
            gHostCache.initialised = 1;
        } else {
            HostCacheEntry *entry = FindCached(p->name);
            if (entry) {
                Stamp(entry);
                *p->host = entry->host;
                *p->result = 0;
                return ASYNC_DONE;
            }
        }
        LookupParams *lookup = (LookupParams *)calloc(1, sizeof(LookupParams));
        if (!lookup) {
            ERR_Report(window, IDS_NO_MEMORY, 0, 0);
            return ASYNC_ABORT;
        }
        char text[512];
        ERR_FormatText(text, sizeof text, RES_GetString(IDS_FINDING_ADDRESS), p->name, 0);
        BUSY_Push(window, -1, text);
        p->busy = 1;
        lookup->name = p->name;
        lookup->host = p->host;
        lookup->result = p->result;
        ASYNC_DoCall(DNS_Lookup_Async, lookup);
        return FIND_LOOKED_UP;
    }
    case FIND_LOOKED_UP:
        if (p->busy)
            BUSY_Pop(window);
        p->busy = 0;
        if (*p->result < 0) {
            ERR_Report(window, IDS_HOST_NOT_FOUND, p->name, 0);
            return ASYNC_DONE;
        }
        CacheAnswer(p->name, p->host);
        return ASYNC_DONE;
    case ASYNC_ABORT:
        if (p->busy)
            BUSY_Pop(window);
        p->busy = 0;
        *p->result = -1;
        return ASYNC_DONE;
    }
    return ASYNC_DONE;
}

/* --- Looking one name up. */

enum { LOOKUP_WAITING = 1 };

/* Copies the answer's IPv4 addresses, at most eight; 0 when it has none. */
static int CopyAddresses(const struct hostent *entry, HostAddress *host)
{
    memset(host, 0, sizeof *host);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list)
        return 0;
    int n = 0;
    while (n < HOST_MAX_ADDRESSES && entry->h_addr_list[n]) {
        memcpy(&host->addresses[n], entry->h_addr_list[n], 4);
        n++;
    }
    host->count = (short)n;
    return n > 0;
}

/* Cancelled lookups whose reply buffer may still be written. */
enum { MAX_CANCELLED = 16 };
static struct {
    HANDLE request;
    char *reply;
} sCancelled[MAX_CANCELLED];

static void KeepUntilReply(HANDLE request, char *reply)
{
    for (int i = 0; i < MAX_CANCELLED; i++)
        if (!sCancelled[i].request) {
            sCancelled[i].request = request;
            sCancelled[i].reply = reply;
            return;
        }
    /* no room to remember it: leave the buffer to the library rather than
     * free memory it may still write */
}

void DNS_LateReply(HANDLE request)
{
    for (int i = 0; i < MAX_CANCELLED; i++)
        if (request && sCancelled[i].request == request) {
            free(sCancelled[i].reply);
            sCancelled[i].request = 0;
            sCancelled[i].reply = 0;
            return;
        }
}

/* Ends a lookup without its answer: result -1, the request cancelled. */
static int GiveUp(LookupParams *p)
{
    *p->result = -1;
    if (p->request) {
        NET_ForgetLookup(p->request);
        SOCK_WSACancelAsyncRequest(p->request);
        KeepUntilReply(p->request, p->reply);
    } else {
        free(p->reply);
    }
    p->reply = 0;
    p->request = 0;
    return ASYNC_DONE;
}

int DNS_Lookup_Async(WindowRecord *window, int state, void **params)
{
    LookupParams *p = (LookupParams *)*params;
    uint32_t word = 0;
    switch (state) {
    case ASYNC_INIT:
        *p->result = -1;
        if (!gPrefs.Use_Async_DNS) {
            /* blocks the whole program until the answer comes */
            if (CopyAddresses(SOCK_gethostbyname(p->name), p->host))
                *p->result = 0;
            return ASYNC_DONE;
        }
        p->reply = (char *)malloc(REPLY_SIZE);
        if (!p->reply)
            return ASYNC_DONE;
        p->request = SOCK_WSAAsyncGetHostByName(gApp.hiddenWindow, PM_LOOKUP_DONE, p->name,
                                                p->reply, REPLY_SIZE);
        if (!p->request || NET_WaitLookup(p->request) < 0)
            return GiveUp(p);
        return LOOKUP_WAITING;
    case LOOKUP_WAITING:
        if (!NET_TakeLookupEvent(p->request, &word)) {
            NET_WaitLookup(p->request);   /* woken early: the reply is not there yet */
            return LOOKUP_WAITING;
        }
        if (WSAGETASYNCERROR(word) == 0 && CopyAddresses((const struct hostent *)p->reply, p->host))
            *p->result = 0;
        free(p->reply);
        p->reply = 0;
        p->request = 0;
        return ASYNC_DONE;
    case ASYNC_ABORT:
        return GiveUp(p);
    }
    return ASYNC_DONE;
}

int DNS_PushFindHost(HostAddress *host, unsigned short *port, const char *hostText, int *result)
{
    FindHostParams *lookup = (FindHostParams *)calloc(1, sizeof(FindHostParams));
    if (!lookup) {
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    lookup->host = host;
    lookup->port = port;
    lookup->hostText = hostText;
    lookup->result = result;
    *result = -1;
    ASYNC_DoCall(DNS_FindHostAddress_Async, lookup);
    return 1;
}
