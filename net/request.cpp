/* Requests, URL records and method names. */
#include "net/request.h"

#include <stdlib.h>
#include <string.h>

#include "core/list.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "net/converter.h"
#include "net/proxy.h"

// Builds and frees the two records a transfer works with, and turns method names into numbers and
// back. A URL record holds its address twice, as first asked for and as it stands now; both come
// from one splitter, and the proxy kind is worked out again whenever the current address is set.
// Makers are all or nothing: when a step fails, what was built is freed and null returned. This
// table is indexed by the METHOD_ values, so its order must match theirs, with slot 0 for anything
// invalid.
static const char *const kMethodNames[] = {"INVALID-METHOD", "GET", "POST", "HEAD"};

Request *REQ_New(void)
{
    Request *request = (Request *)calloc(1, sizeof(Request));
    if (!request)
        return 0;
    request->conversions = LIST_Create();
    request->outputFormat = ATOM_For("www/present");
    if (!request->conversions || !request->outputFormat) {
        LIST_Free(request->conversions);
        free(request);
        return 0;
    }
    return request;
}

Request *REQ_NewForFormat(Atom outputFormat)
{
    Request *request = REQ_New();
    if (!request)
        return 0;
    if (FMT_RegisterStandardConversions(request->conversions) != 0) {
        REQ_Free(request);
        return 0;
    }
    request->outputFormat = outputFormat;
    return request;
}

void REQ_Free(Request *request)
{
    if (!request)
        return;
    free(request->localFile);
    free(request->headText);
    FMT_FreeConversions(request->conversions);
    free(request);
}

int DOC_DefaultCharset(void)
{
    const char *name = gPrefs.Default_Character_Set;
    return ATOM_For(name && name[0] ? name : "iso-8859-1");
}

int REQ_MethodFromName(const char *name)
{
    if (!name)
        return 0;
    // Starts at METHOD_GET so that the text in slot 0 is not accepted as a method. The comparison
    // is case-sensitive: "get" gives 0.
    for (int method = METHOD_GET; method <= METHOD_HEAD; method++)
        if (strcmp(name, kMethodNames[method]) == 0)
            return method;
    return 0;
}

const char *REQ_MethodName(int method)
{
    if (method < METHOD_GET || method > METHOD_HEAD)
        method = 0;
    return kMethodNames[method];
}

/* Splits an address at its last "#" into new copies of the address part and
 * of the fragment (null without "#"); 0 when memory runs out. */
static int SplitAddress(const char *address, char **part, char **fragment)
{
    if (!address)
        address = "";
    // "a#b#c" gives the part "a#b" and the fragment "c"; "a#" gives an empty fragment, which is
    // not the same as null.
    const char *hash = strrchr(address, '#');
    size_t length = hash ? (size_t)(hash - address) : strlen(address);

    *part = (char *)malloc(length + 1);
    *fragment = hash ? STR_Dup(hash + 1) : 0;
    if (!*part || (hash && !*fragment)) {
        free(*part);
        free(*fragment);
        *part = *fragment = 0;
        return 0;
    }
    memcpy(*part, address, length);
    (*part)[length] = 0;
    return 1;
}

URLRecord *URLREC_New(const char *address)
{
    URLRecord *record = (URLRecord *)calloc(1, sizeof(URLRecord));
    if (!record)
        return 0;
    // The record is zeroed, so URLREC_Free can take it with only some strings filled in.
    if (!SplitAddress(address, &record->requestedAddress, &record->requestedFragment) ||
        !SplitAddress(address, &record->currentAddress, &record->currentFragment)) {
        URLREC_Free(record);
        return 0;
    }
    record->proxyKind = ACC_ProxyKindForURL(record->currentAddress);
    return record;
}

int URLREC_SetAddress(URLRecord *record, const char *address)
{
    char *part, *fragment;
    if (!SplitAddress(address, &part, &fragment))
        return -1;
    // All that can fail comes before the old strings are freed, so the record stays whole on -1.
    // After a request for "x#top", moving to "y" keeps "top", but "y#" keeps its own empty
    // fragment.
    if (!fragment && record->requestedFragment) {
        fragment = STR_Dup(record->requestedFragment);
        if (!fragment) {
            free(part);
            return -1;
        }
    }
    free(record->currentAddress);
    free(record->currentFragment);
    record->currentAddress = part;
    record->currentFragment = fragment;
    record->proxyKind = ACC_ProxyKindForURL(part);
    return record->proxyKind;
}

void URLREC_Free(URLRecord *record)
{
    if (!record)
        return;
    free(record->requestedAddress);
    free(record->currentAddress);
    free(record->requestedFragment);
    free(record->currentFragment);
    free(record);
}
