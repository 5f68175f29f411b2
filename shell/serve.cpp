/* The windows' entries in the lower layers' tables: error texts go to the
 * Errors window with the busy animation paused, a help page and a Custom
 * URL menu address open in browser windows, and the settings' defaults
 * include the button bar's buttons. */
#include "shell/serve.h"

#include "core/error.h"
#include "core/prefs.h"
#include "core/program.h"
#include "shell/buttonbar.h"
#include "shell/errorwin.h"
#include "shell/frame.h"
#include "shell/toolbar.h"

static void openLocalFile(const char *path)
{
    FRAME_OpenLocalFile(0, path);
}

static void openURL(WindowRecord *window, const char *address)
{
    FRAME_OpenURL(window, address, 0);
}

void SHELL_ServeLowerLayers(void)
{
    gErrorWindows.show = ERRWIN_Append;
    gErrorWindows.setBusyAnimation = TBAR_SetBusyAnimation;
    gProgramWindows.openLocalFile = openLocalFile;
    gPrefsAbove.setButtonDefaults = BBAR_SetDefaultButtons;
    gPrefsAbove.openURL = openURL;
}
