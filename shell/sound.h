/* Sounds opened on their own: the built-in presenter of "audio/basic" (AU)
 * and "audio/x-aiff" (AIFF) bodies, the list of open sounds by URL and the
 * record each sound keeps while its player window is open.
 *
 * A presented body is saved to a file (a local file is used as it is),
 * read and converted into samples the wave output takes (media/soundfile.h),
 * and played in a player window (soundplayer.h).  The record lives as long
 * as its player; closing the player unlists and frees it and deletes a
 * temporary file. */
#ifndef SHELL_SOUND_H
#define SHELL_SOUND_H

#include <windows.h>

#include "core/atom.h"
#include "media/soundfile.h"

struct HashList;
struct Request;
struct Stream;
struct WindowRecord;

/* The open sounds by URL (case counts); made on the first presentation. */
extern HashList *gSoundList;

/* The presenter (a converter): the stream that saves the body, or none. */
Stream *SND_Present(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                    Atom outputFormat, Stream *sink);

/* The file writer's completion: loads the file and opens its player. */
void SND_OnFileReady(void *record, const char *url, int failed);

/* 1 when a player window already plays that address (it is brought to the
 * front), else 0. */
int SND_ActivateForURL(const char *address);

/* Closes every player and empties the list (shutdown). */
void SND_CloseAll(void);

/* The players in list order: the first with first set, else the next one;
 * 0 past the end. */
HWND SND_NextWindow(int first);
int SND_IsSoundWindow(HWND window);

/* The readers of media/soundfile.h with the busy display and the messages;
 * on success the player is open.  1 when loaded, else 0. */
int SND_LoadAU(SoundRecord *record, const char *url);
int SND_LoadAIFF(SoundRecord *record, const char *url);

/* Unlists and frees a record and its buffers (not the player's); deletes a
 * temporary file.  Null is ignored. */
void SND_FreeRecord(SoundRecord *record);

#endif
