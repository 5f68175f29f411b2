/* Serving from the disk cache: the state function of the protocol record
 * "dcache", which reads a cached copy, a read-only cache's file or a
 * mirror's file with the local-file loader's steps, and the source step
 * that tells that loader which file it is and of what type. */
#include <stdlib.h>

#include "core/async.h"
#include "core/error.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/dcache.h"
#include "net/dcache_internal.h"
#include "net/file.h"
#include "net/mime.h"
#include "net/protocol.h"
#include "net/request.h"

int DCACHE_OpenCached(WindowRecord *window, FileLoadRecord *record, const char *address,
                      char **path)
{
    Request *request = record->request;
    CacheEntry *entry = DCACHE_Lookup(address, 0, 0, path);
    if (entry) {
        if (!*path) {
            ERR_Report(window, IDS_NO_MEMORY, 0, 0);
            *record->result = LOAD_FAILED;
            return ASYNC_DONE;
        }
        request->contentLength = (long)entry->size;
        request->contentType = entry->type;
        /* a text copy holds the line ends as they came, like a local file */
        request->encoding = MIME_EncodingOfType(entry->type);
        return 0;
    }
    char *mirrorPath = 0;
    char *url = DCACHE_LookupMirror(address, 0, 0, &mirrorPath);
    free(mirrorPath);
    if (url) {
        /* no recorded type: the file's name tells, as for a local file */
        request->contentLength = 0;
        int next = FILE_Resolve(window, record, url, path);
        free(url);
        return next;
    }
    ERR_Report(window, IDS_NOT_FOUND, address ? address : "", 0);
    *record->result = LOAD_NOT_FOUND;
    return ASYNC_DONE;
}

static int CacheSource(WindowRecord *window, FileLoadRecord *record, char **path)
{
    URLRecord *address = record->request->address;
    return DCACHE_OpenCached(window, record, address ? address->currentAddress : 0, path);
}

int DCACHE_Load_Async(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_INIT) {
        ((ProtocolParams *)*params)->request->flags |= REQ_FLAG_FROM_CACHE;
        return FILE_Start(window, params, FILE_SOURCE_CACHE);
    }
    /* after its start a cached copy is read as any local file */
    return FILE_Load_Async(window, state, params);
}

void DCACHE_InstallLoader(void)
{
    gDiskCacheProtocol.fn = DCACHE_Load_Async;
    gFileCacheSource = CacheSource;
    gDiskCacheLookups.lookup = DCACHE_Lookup;
    gDiskCacheLookups.lookupMirror = DCACHE_LookupMirror;
}
