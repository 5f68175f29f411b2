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
    snprintf(name, sizeof name, "%s_%s", gAppName, suffix);
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = gApp.instance;
    wc.hCursor = LoadCursorA(0, IDC_ARROW);
    wc.lpszClassName = name;
    if (!RegisterClassA(&wc)) {
        GWC_ReportError(0, IDS_CANNOT_REGISTER_CLASS, name, 0);
        return 0;
    }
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
