/* The per-window document cache (see doccache.h).
 *
 * The key is "url:METHOD:length:0xchecksum" with the length and the XOR of
 * the POST bytes (as a signed byte, so that 0x80 and above print with six
 * leading f), followed for POST data by a 32-bit FNV-1a hash of the bytes:
 * two different form submissions of the same length and XOR must not show
 * each other's result page. */
#include "document/doccache.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"

void DOCCACHE_MakeKey(char *buffer, const char *url, int isPost, const char *postData)
{
    int length = 0;
    signed char checksum = 0;
    unsigned long hash = 2166136261UL;
    if (postData) {
        for (const unsigned char *p = (const unsigned char *)postData; *p; p++) {
            length++;
            checksum = (signed char)(checksum ^ (signed char)*p);
            hash = ((hash ^ *p) * 16777619UL) & 0xFFFFFFFFUL;
        }
    }
    if (postData && length)
        snprintf(buffer, DOCCACHE_KEY_SIZE, "%s:%s:%d:0x%x:%08lx", url ? url : "",
                 isPost ? "POST" : "GET", length, (unsigned)(int)checksum, hash);
    else
        snprintf(buffer, DOCCACHE_KEY_SIZE, "%s:%s:%d:0x%x", url ? url : "",
                 isPost ? "POST" : "GET", length, (unsigned)(int)checksum);
}

static int CacheLimit(void)
{
    int n = gPrefs.Document_Caching_Number;
    return n > 0 ? n : 1;
}

int DOCCACHE_Add(WindowRecord *window, const char *url, int isPost, const char *postData,
                 Document *document)
{
    if (!window)
        return -1;
    HashList *cache = &window->docCache;
    int count = HLIST_Count(cache);
    if (count >= CacheLimit()) {
        for (int i = 0; i < count; i++) {
            uintptr_t data = 0;
            if (HLIST_GetAt(cache, i, 0, 0, &data) < 0)
                continue;
            Document *old = (Document *)data;
            if (old && old->shownBy == 0) {
                HLIST_RemoveAt(cache, i);
                DOC_Destroy(window, old);
                free(old);
                break;
            }
        }
    }
    char key[DOCCACHE_KEY_SIZE];
    DOCCACHE_MakeKey(key, url, isPost, postData);
    /* A load under a key the cache already holds (the same address fetched
     * again, or two addresses alike up to the key's length) replaces the
     * older document: a shown one is thrown away when it is released, since
     * the cache no longer holds it. */
    uintptr_t data = 0;
    int same = HLIST_Find(cache, key, 0, &data);
    if (same >= 0 && (Document *)data != document) {
        Document *old = (Document *)data;
        HLIST_RemoveAt(cache, same);
        if (old && old->shownBy == 0) {
            DOC_Destroy(window, old);
            free(old);
        }
    }
    return HLIST_Add(cache, key, 0, (uintptr_t)document);
}

void DOCCACHE_FreeAll(WindowRecord *window)
{
    if (!window || !window->docCache.buckets)
        return;
    HashList *cache = &window->docCache;
    int count = HLIST_Count(cache);
    for (int i = 0; i < count; i++) {
        uintptr_t data = 0;
        if (HLIST_GetAt(cache, i, 0, 0, &data) == 0 && data) {
            Document *d = (Document *)data;
            if (window->currentDoc == d)
                window->currentDoc = 0;
            DOC_Destroy(window, d);
            free(d);
        }
    }
    HLIST_Clear(cache);
}
