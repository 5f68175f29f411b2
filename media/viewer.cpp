/* The image viewer.  Its window is not part of the program yet, so no
 * viewer ever shows an address. */
#include "media/viewer.h"

int VIEWER_ActivateForURL(const char *address)
{
    (void)address;
    return 0;
}
