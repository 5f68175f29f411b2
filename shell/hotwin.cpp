/* The Hotlist and History windows.  They are made once the lists they show
 * can be drawn; until then opening one shows nothing. */
#include "shell/hotwin.h"

void HOTWIN_Open(int kind)
{
    (void)kind;
}
