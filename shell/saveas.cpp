/* The Save As dialog (see saveas.h).  The remembered directory and filter
 * index are shared by every kind; the picture and sound kinds always start
 * on their first filter, so that a picture is offered in its own format
 * first. */
#include "shell/saveas.h"

#include <commdlg.h>
#include <string.h>

#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_shell_ids.h"
#include "shell/winmenu.h"

static char sDirectory[MAX_PATH + 1];
static int sFilterIndex = 1;

void DLG_LoadFilter(int stringId, char *buffer, int size)
{
    RES_GetStringCopy(stringId, buffer, size - 1);
    int n = (int)strlen(buffer);
    for (int i = 0; i < n; i++)
        if (buffer[i] == '|')
            buffer[i] = 0;
    buffer[n] = 0;   /* the list ends with an empty text */
    if (n + 1 < size)
        buffer[n + 1] = 0;
}

void DLG_FillFileDialog(OPENFILENAMEA *ofn, HWND owner, const char *filter, int filterIndex,
                        char *file, int size, const char *directory, const char *title,
                        DWORD flags)
{
    memset(ofn, 0, sizeof *ofn);
    ofn->lStructSize = sizeof *ofn;
    ofn->hwndOwner = owner;
    ofn->lpstrFilter = filter;
    ofn->nFilterIndex = filterIndex;
    ofn->lpstrFile = file;
    ofn->nMaxFile = size;
    ofn->lpstrInitialDir = directory && directory[0] ? directory : 0;
    ofn->lpstrTitle = title;
    ofn->Flags = flags;
}

static int FilterOfKind(int kind)
{
    switch (kind) {
    case SAVEAS_ALL: return IDS_SAVE_FILTER_ALL;
    case SAVEAS_HTML_OR_TEXT: return IDS_SAVE_FILTER_HTML_TEXT;
    case SAVEAS_GIF: return IDS_SAVE_FILTER_GIF;
    case SAVEAS_JPEG: return IDS_SAVE_FILTER_JPEG;
    case SAVEAS_AU: return IDS_SAVE_FILTER_AU;
    case SAVEAS_AIFF: return IDS_SAVE_FILTER_AIFF;
    case SAVEAS_TEXT: return IDS_SAVE_FILTER_TEXT;
    }
    return IDS_SAVE_FILTER_HTML;
}

int DLG_SaveAs(HWND owner, const char *directory, char *path, int kind, const char *title)
{
    if (!path || !WMENU_EnableAllWindows(0, 1))
        return -1;
    char caption[256];
    STR_CopyN(caption, title ? title : "", sizeof caption - 1);
    if (directory && directory[0])
        STR_CopyN(sDirectory, directory, MAX_PATH);
    else if (!sDirectory[0] && !PREF_GetTempDir(sizeof sDirectory, sDirectory))
        sDirectory[0] = 0;
    char file[MAX_PATH + 1];
    STR_CopyN(file, path, MAX_PATH);
    char filter[512];
    DLG_LoadFilter(FilterOfKind(kind), filter, sizeof filter);
    if (kind >= SAVEAS_GIF && kind <= SAVEAS_TEXT)
        sFilterIndex = 1;

    OPENFILENAMEA ofn;
    /* The folder must exist; the file need not (it is being made). */
    DLG_FillFileDialog(&ofn, owner, filter, sFilterIndex, file, sizeof file, sDirectory, caption,
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST);
    BOOL chosen = GetSaveFileNameA(&ofn);
    WMENU_EnableAllWindows(1, 1);
    if (!chosen)
        return -1;
    sFilterIndex = (int)ofn.nFilterIndex;
    STR_CopyN(sDirectory, file, MAX_PATH);
    STR_StripFileName(sDirectory);
    STR_CopyN(path, file, MAX_PATH);
    return sFilterIndex;
}
