/* The command line and the hand-off to a running copy (see cmdline.h).
 *
 * The running copy gets the address in a WM_COPYDATA block: a DDE string
 * handle of this process means nothing in another one, while the system
 * copies a WM_COPYDATA block across.  Without an address the running copy
 * is asked to bring its frame forward (PM_INSTANCE_HANDOFF with 0). */
#include "app/cmdline.h"

#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "core/app.h"
#include "net/file.h"
#include "shell/messages.h"

static int IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char *APP_NextWord(const char *text)
{
    if (!text)
        return 0;
    while (*text && !IsBlank(*text))
        text++;
    while (*text && IsBlank(*text))
        text++;
    return *text ? text : 0;
}

void APP_ParseCommandLine(const char *commandLine)
{
    if (!commandLine)
        return;
    const char *word = commandLine;
    while (*word && IsBlank(*word))
        word++;
    if (!*word)
        return;
    for (; word; word = APP_NextWord(word)) {
        if (word[0] != '-') {
            /* an address too long for the buffer is not opened cut short */
            if (strlen(word) < sizeof gInitialURL)
                snprintf(gInitialURL, sizeof gInitialURL, "%s", word);
            return;
        }
        if (strncmp(word, "-local", 6) == 0)
            gNetworkEnabled = 0;
        else if (strncmp(word, "-grab", 5) == 0)
            gGrabImages = 1;
        else if (strncmp(word, "-nosplash", 9) == 0)
            gNoSplash = 1;
    }
}

void APP_ResolveShortcut(void)
{
    if (!gInitialURL[0] || gInitialURL[1] != ':')
        return;
    char url[1025];
    GetPrivateProfileStringA("InternetShortcut", "URL", "", url, sizeof url, gInitialURL);
    if (url[0]) {
        snprintf(gInitialURL, sizeof gInitialURL, "%s", url);
        return;
    }
    char path[sizeof gInitialURL];
    snprintf(path, sizeof path, "%s", gInitialURL);
    if (FILE_LocalPathToURL(path, (int)sizeof path - 8) == 0)
        snprintf(gInitialURL, sizeof gInitialURL, "file:///%s", path);
}

int APP_HandOffToRunningInstance(const char *commandLine)
{
    char frameClass[64];
    snprintf(frameClass, sizeof frameClass, "%s_Frame", gAppName);
    HWND running = FindWindowA(frameClass, 0);
    if (!running)
        return 0;
    APP_ParseCommandLine(commandLine);
    APP_ResolveShortcut();
    DWORD_PTR answer = 0;
    if (gInitialURL[0]) {
        COPYDATASTRUCT data;
        data.dwData = HANDOFF_COPYDATA_TAG;
        data.cbData = (DWORD)strlen(gInitialURL) + 1;
        data.lpData = gInitialURL;
        SendMessageTimeoutA(running, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG, 30000,
                            &answer);
    } else {
        SendMessageTimeoutA(running, PM_INSTANCE_HANDOFF, 0, 0, SMTO_ABORTIFHUNG, 30000,
                            &answer);
    }
    return 1;
}
