/* The DDE automation server's lifetime.  The verbs are served once the
 * server registers its service; until then start-up goes on without one
 * (other programs then find no "QUORIN" service). */
#include "shell/ddeserver.h"

int DDE_Init(void)
{
    return 1;
}

void DDE_Terminate(void)
{
}
