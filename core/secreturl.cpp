/* Addresses that carry a secret (see secreturl.h): the pairs are kept as
 * the keys of one list, made at the first pair and freed at exit. */
#include "core/secreturl.h"

#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/hashlist.h"
#include "core/strutil.h"

static HashList *sPairs;

void SECRET_ForgetAll(void)
{
    HLIST_Delete(sPairs);
    sPairs = 0;
}

void SECRET_RememberPair(const char *pair, int length)
{
    if (!pair || length <= 0)
        return;
    if (!sPairs) {
        sPairs = HLIST_New();
        if (!sPairs)
            return;
        APP_AddExitCallback(SECRET_ForgetAll);
    }
    char *copy = STR_DupN(pair, length);
    if (copy)
        HLIST_FindOrAdd(sPairs, copy, 0, 0);
    free(copy);
}

int SECRET_IsSecretAddress(const char *address)
{
    const char *query = sPairs && address ? strchr(address, '?') : 0;
    if (!query)
        return 0;
    size_t end = strcspn(query + 1, "#");
    char *items = STR_DupN(query + 1, (int)end);
    if (!items)
        return 1;   /* cannot tell: keep it out */
    int found = 0;
    for (char *item = items; item && !found;) {
        char *next = strchr(item, '&');
        if (next)
            *next++ = 0;
        found = HLIST_Find(sPairs, item, 0, 0) >= 0;
        item = next;
    }
    free(items);
    return found;
}
