/* The sound player.  Its window is not part of the program yet, so no
 * player ever plays an address. */
#include "media/sound.h"

int SND_ActivateForURL(const char *address)
{
    (void)address;
    return 0;
}
