/* The sound presenter and the list of open sounds (see sound.h). */
#include "shell/sound.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/busy.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_media_ids.h"
#include "media/soundfile.h"
#include "net/filewriter.h"
#include "net/request.h"
#include "shell/auxwindow.h"
#include "shell/globhist.h"
#include "shell/soundplayer.h"

// Takes an audio body from the network to an open player. SND_Present makes a record and has the
// body saved; SND_OnFileReady then loads the file through Load, which also opens the player, and
// lists the record by its address. Until a player window exists the record is discarded here on
// failure; from then on closing the window frees it through SND_FreeRecord.
HashList *gSoundList;
static int sCursor;

static void DeleteTemporaryFile(SoundRecord *record)
{
    // With ownFile set the name is the user's own local file, which must survive the record.
    if (record->fileName && record->fileName[0] && !record->ownFile)
        DeleteFileA(record->fileName);
}

/* Frees a record that is not listed, with its temporary file. */
static void Discard(SoundRecord *record)
{
    // The file goes first, since its name is freed next.
    DeleteTemporaryFile(record);
    free(record->fileName);
    free(record->samples);
    free(record);
}

static void DiscardListed(void *record)
{
    Discard((SoundRecord *)record);
}

void SND_FreeRecord(SoundRecord *record)
{
    if (!record)
        return;
    if (gSoundList) {
        /* By the record, not the URL: a reload can open a second player
         * of the same URL, which is not listed. */
        int index = HLIST_FindByData(gSoundList, 0, 0, (uintptr_t)record);
        if (index >= 0)
            HLIST_RemoveAt(gSoundList, index);
    }
    Discard(record);
}

Stream *SND_Present(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                    Atom outputFormat, Stream *sink)
{
    (void)parameter, (void)outputFormat, (void)sink;
    // Tested before a record exists, so there is nothing to undo.
    if (gSoundDevice.getNumDevs() == 0) {
        ERR_Report(window, IDS_SOUND_NO_DEVICE, 0, 0);
        return 0;
    }
    int kind;
    if (inputType == ATOM_For("audio/basic"))
        kind = SND_KIND_AU;
    else if (inputType == ATOM_For("audio/x-aiff"))
        kind = SND_KIND_AIFF;
    else
        return 0;
    SoundRecord *record = (SoundRecord *)AUX_NewPresented(window, &gSoundList, sizeof(SoundRecord));
    if (!record)
        return 0;
    record->kind = kind;
    record->owner = window;
    return AUX_SaveBody(window, request, &record->fileName, &record->ownFile, record, inputType,
                        SND_OnFileReady, DiscardListed);
}

void SND_OnFileReady(void *context, const char *url, int failed)
{
    SoundRecord *record = (SoundRecord *)context;
    // No player exists yet, so the record is still this function's to free.
    if (failed || !url) {
        Discard(record);
        return;
    }
    STR_CopyN(record->URL, url, sizeof record->URL - 1);
    int loaded = record->kind == SND_KIND_AU ? SND_LoadAU(record, url) : SND_LoadAIFF(record, url);
    if (!loaded) {
        /* A player that opened and failed later frees the record itself. */
        if (!record->player.window)
            Discard(record);
        return;
    }
    // Listed after the player is open, so a record can reach SND_FreeRecord without being in the
    // list.
    AUX_ListByAddress(gSoundList, url, record);
    GH_AddVisit(url, 0, time(0));
}

static int Load(SoundRecord *record, const char *url, int busyString)
{
    SND_CheckDevice();
    // The window that asked may have closed during the download; the sound then loads without a
    // busy display, and errors are reported for no window.
    WindowRecord *owner = WIN_IsListed(record->owner) ? record->owner : 0;
    if (owner) {
        char message[256];
        RES_GetStringCopy(busyString, message, sizeof message);
        BUSY_Push(owner, 3, message);
        BUSY_SetRange(owner, 0, 100, 1);
    }
    int result = SND_ReadFile(record);
    // Popped before any message or player appears, so the busy display covers the reading alone.
    if (owner)
        BUSY_Pop(owner);
    switch (result) {
    case SND_READ_OK:
        return SND_OpenPlayer(record, url);
    case SND_READ_CORRUPT:
        ERR_Report(owner, IDS_SOUND_CORRUPT, 0, 0);
        return 0;
    case SND_READ_NO_MEMORY:
        ERR_Report(owner, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    return 0;   /* a file that cannot be opened says nothing */
}

int SND_LoadAU(SoundRecord *record, const char *url)
{
    return Load(record, url, IDS_SOUND_PROCESSING_AU);
}

int SND_LoadAIFF(SoundRecord *record, const char *url)
{
    return Load(record, url, IDS_SOUND_PROCESSING_AIFF);
}

static HWND WindowOf(void *record)
{
    return ((SoundRecord *)record)->player.window;
}

int SND_ActivateForURL(const char *address)
{
    return AUX_ActivateListed(gSoundList, address, WindowOf);
}

HWND SND_NextWindow(int first)
{
    // Walks share one cursor: a walk begins with first set, and a second one started inside it
    // would move its place.
    return AUX_NextListed(gSoundList, &sCursor, first, WindowOf);
}

int SND_IsSoundWindow(HWND window)
{
    if (!window)
        return 0;
    // Without a list the loop does not run and the answer is 0.
    for (int i = 0; gSoundList && i < HLIST_Count(gSoundList); i++) {
        SoundRecord *record = (SoundRecord *)AUX_ListedAt(gSoundList, i);
        if (record && record->player.window == window)
            return 1;
    }
    return 0;
}

void SND_CloseAll(void)
{
    if (!gSoundList)
        return;
    // Players still open at this point paint no faces, as DrawButton skips missing bitmaps.
    SND_FreeButtonBitmaps();
    AUX_CloseListed(&gSoundList, WindowOf, DiscardListed);
}
