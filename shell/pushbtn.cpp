/* Registration of the push-button and animation-button classes.  Buttons
 * keep their own state in window word 0 and are enabled and disabled by
 * PM_PUSHBTN_ENABLE, so that a disabled button still shows its help. */
#include "shell/pushbtn.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "lumeret_shell_ids.h"
#include "shell/gwc.h"
#include "shell/messages.h"

static void NoCleanup(void)
{
}

static int RegisterButtonClass(const char *suffix)
{
    char name[64];
    if (!GWC_RegisterProgramClass(GWC_ClassName(name, suffix), CS_HREDRAW | CS_VREDRAW,
                                  DefWindowProcA, sizeof(LONG_PTR), 0, 0, 0, 1))
        return 0;
    APP_AddExitCallback(NoCleanup);
    return 1;
}

int PUSHBTN_RegisterClass(void)
{
    return RegisterButtonClass("PUSHBTN");
}

int ANIMBTN_RegisterClass(void)
{
    return RegisterButtonClass("ANIMBTN");
}

void PUSHBTN_SetEnabled(HWND button, int enabled)
{
    if (button)
        SendMessageA(button, PM_PUSHBTN_ENABLE, enabled ? 1 : 0, 0);
}
