/* An HTTP load whose response was read from header lines. */
#include "http_fixture.h"

#include "net/httpmsg.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net_fixture.h"

Evaluated::Evaluated(const char *address, const char *headers) : request(REQ_New())
{
    request->address = URLREC_New(address);
    load.request = request;
    RecvBuffer *chain = TEST_Chain({headers});
    load.responseMessage = HDR_ReadBlock(chain);
    NET_RecvBufFreeChain(chain);
}

Evaluated::~Evaluated()
{
    HDR_FreeMessage(load.responseMessage);
    URLREC_Free(request->address);
    REQ_Free(request);
}
