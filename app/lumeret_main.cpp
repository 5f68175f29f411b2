/* Entry point of the browser: a running copy takes the command line over;
 * otherwise the browser starts, runs and shuts down (app/startup.cpp). */
#include <string.h>

#include <windows.h>

#include "app/cmdline.h"
#include "app/startup.h"
#include "core/app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)show;
    memset(&gApp, 0, sizeof gApp);
    gApp.isNT = (GetVersion() & 0x80000000u) == 0;
    if (APP_HandOffToRunningInstance(commandLine))
        return 0;
    return APP_Run(instance, previous, commandLine);
}
