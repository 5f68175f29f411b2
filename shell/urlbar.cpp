/* The URL bar.  Its metrics are computed at start-up; the bar itself (the
 * address combo, Back, Forward and the animation) lives in the toolbar once
 * it is created there. */
#include "shell/urlbar.h"

#include "core/app.h"
#include "core/window.h"

int URLBAR_Init(void)
{
    int b = gApp.borderHeight ? gApp.borderHeight : 1;
    gApp.toolbarMetrics[0] = 4 * b + 32;
    return 1;
}

void URLBAR_AddToHistory(WindowRecord *window, const char *text)
{
    (void)window;
    (void)text;   /* no address field to fill while the bar has none */
}

void URLBAR_ResetLabel(WindowRecord *window, int showAddress)
{
    (void)window;
    (void)showAddress;
}
