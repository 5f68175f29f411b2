/* The sound presenter and the list of open sounds (see sound.h). */
#include "media/sound.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/error.h"
#include "core/hashlist.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_media_ids.h"
#include "media/auxwindow.h"
#include "media/soundfile.h"
#include "media/soundplayer.h"
#include "net/filewriter.h"
#include "net/request.h"
#include "shell/globhist.h"

// Carries a sound from the network to an open player and keeps track of it until it closes.
// SND_Present creates a record and a stream that writes the body to a file, with the record as the
// stream's context. When the file is complete, SND_OnFileReady gets that record back, loads it by
// its kind and lists it under its URL. The lookups and the window walk see listed records only,
// and SND_CloseAll empties the list at the end. Until it is listed, a failed record is released
// through Discard.
HashList *gSoundList;
// The position of the walk made by SND_NextWindow. There is one for the whole program, so starting
// a second walk moves the first.
static int sCursor;

static void DeleteTemporaryFile(SoundRecord *record)
{
    // The name buffer starts zeroed, so a record that never got a name has nothing to delete.
    if (record->fileName && record->fileName[0] && !record->ownFile)
        DeleteFileA(record->fileName);
}

/* Frees a record that is not listed, with its temporary file. */
static void Discard(SoundRecord *record)
{
    // Must come before the name is freed, because it reads the name.
    DeleteTemporaryFile(record);
    free(record->fileName);
    free(record->samples);
    free(record);
}

void SND_FreeRecord(SoundRecord *record)
{
    if (!record)
        return;
    if (gSoundList) {
        /* By the record, not the URL: a reload can open a second player
         * of the same URL, which is not listed. */
        int index = HLIST_FindByData(gSoundList, 0, 0, (uintptr_t)record);
        // A negative index means the record is not listed; it is still freed below.
        if (index >= 0)
            HLIST_RemoveAt(gSoundList, index);
    }
    Discard(record);
}

Stream *SND_Present(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                    Atom outputFormat, Stream *sink)
{
    (void)parameter, (void)outputFormat, (void)sink;
    if (gSoundDevice.getNumDevs() == 0) {
        ERR_Report(window, IDS_SOUND_NO_DEVICE, 0, 0);
        return 0;
    }
    if (!gSoundList && !(gSoundList = HLIST_New())) {
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    int kind;
    // Decided before anything is allocated, so another type can be turned down without cleaning
    // up.
    if (inputType == ATOM_For("audio/basic"))
        kind = SND_KIND_AU;
    else if (inputType == ATOM_For("audio/x-aiff"))
        kind = SND_KIND_AIFF;
    else
        return 0;
    SoundRecord *record = (SoundRecord *)calloc(1, sizeof(SoundRecord));
    char *name = (char *)calloc(1, MAX_PATH + 1);
    if (!record || !name) {
        free(record);
        free(name);
        ERR_Report(window, IDS_NO_MEMORY, 0, 0);
        return 0;
    }
    record->fileName = name;
    record->kind = kind;
    record->owner = window;
    request->flags |= REQ_FLAG_SAVE;
    // A local file is marked as the user's own, which keeps DeleteTemporaryFile away from it.
    if (request->localFile) {
        STR_CopyN(name, request->localFile, MAX_PATH);
        record->ownFile = 1;
        request->targetFile = 0;
    } else {
        if (!AUX_MakeTempFile(name)) {
            ERR_Report(window, IDS_SAVE_FAILED, "", 0);
            Discard(record);
            return 0;
        }
        // The request borrows the record's buffer here and does not get a copy.
        request->targetFile = name;
    }
    request->viewerFlag = 1;
    Stream *stream = FW_CreateToFile(window, request, record, inputType, SND_OnFileReady);
    if (!stream) {
        // The borrowed pointer is cleared first, since Discard frees the buffer it points to.
        if (request->targetFile == name)
            request->targetFile = 0;
        Discard(record);
    }
    return stream;
}

void SND_OnFileReady(void *context, const char *url, int failed)
{
    SoundRecord *record = (SoundRecord *)context;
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
    // Listed only after a successful load, so a failed sound is not found by its URL.
    AUX_ListByAddress(gSoundList, url, record);
    GH_AddVisit(url, 0, time(0));
}

static SoundRecord *RecordAt(int index)
{
    // Null stands for a missing list or an index that cannot be read, which is how SND_NextWindow
    // notices the end.
    uintptr_t data = 0;
    if (!gSoundList || HLIST_GetAt(gSoundList, index, 0, 0, &data) != 0)
        return 0;
    return (SoundRecord *)data;
}

int SND_ActivateForURL(const char *address)
{
    uintptr_t data = 0;
    if (!gSoundList || !address || HLIST_Find(gSoundList, address, 0, &data) < 0)
        return 0;
    SoundRecord *record = (SoundRecord *)data;
    if (!record || !record->player.window || !IsWindow(record->player.window))
        return 0;
    AUX_Activate(record->player.window);
    return 1;
}

HWND SND_NextWindow(int first)
{
    if (first)
        sCursor = 0;
    else
        sCursor++;
    SoundRecord *record = RecordAt(sCursor);
    return record ? record->player.window : 0;
}

int SND_IsSoundWindow(HWND window)
{
    // A record without a player holds a null window and would otherwise match.
    if (!window)
        return 0;
    for (int i = 0; gSoundList && i < HLIST_Count(gSoundList); i++) {
        SoundRecord *record = RecordAt(i);
        if (record && record->player.window == window)
            return 1;
    }
    return 0;
}

void SND_CloseAll(void)
{
    if (!gSoundList)
        return;
    SND_FreeButtonBitmaps();
    /* Each destruction unlists and frees its record. */
    while (HLIST_Count(gSoundList) > 0) {
        // The count is read again on each pass, because DestroyWindow returns only after the
        // player's own clean-up has run.
        int last = HLIST_Count(gSoundList) - 1;
        SoundRecord *record = RecordAt(last);
        if (record && record->player.window && IsWindow(record->player.window))
            DestroyWindow(record->player.window);
        // With three sounds last is 2; if the player unlisted its record the count is now 2, and
        // the freed record is not touched again. Otherwise the entry is removed here, so the loop
        // still ends.
        if (HLIST_Count(gSoundList) > last) {   /* not removed by its player */
            HLIST_RemoveAt(gSoundList, last);
            if (record && !(record->player.window && IsWindow(record->player.window)))
                Discard(record);
        }
    }
    HLIST_Delete(gSoundList);
    gSoundList = 0;
}
