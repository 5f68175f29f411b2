/* The sound player window: a modeless dialog that plays a loaded sound
 * (sound.h) through the wave output from the position of its scroll bar,
 * shows the position every 100 ms, pauses, stops and saves the sound's
 * file under a new name.  A player starts playing as soon as it opens. */
#ifndef SHELL_SOUNDPLAYER_H
#define SHELL_SOUNDPLAYER_H

#include <stdint.h>
#include <windows.h>
#include <mmsystem.h>

struct SoundRecord;

/* Posted to a player when its output finished (WM_USER + 100). */
enum { PM_SOUND_DONE = 1124 };

/* The wave output the players use: the system's waveOut functions, which
 * tests may replace by a device of their own. */
struct SoundDevice {
    UINT (WINAPI *getNumDevs)(void);
    MMRESULT (WINAPI *getDevCaps)(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size);
    MMRESULT (WINAPI *open)(LPHWAVEOUT out, UINT device, LPCWAVEFORMATEX format,
                            DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT (WINAPI *prepare)(HWAVEOUT out, LPWAVEHDR header, UINT size);
    MMRESULT (WINAPI *write)(HWAVEOUT out, LPWAVEHDR header, UINT size);
    MMRESULT (WINAPI *reset)(HWAVEOUT out);
    MMRESULT (WINAPI *unprepare)(HWAVEOUT out, LPWAVEHDR header, UINT size);
    MMRESULT (WINAPI *close)(HWAVEOUT out);
    MMRESULT (WINAPI *getPosition)(HWAVEOUT out, LPMMTIME time, UINT size);
};
extern SoundDevice gSoundDevice;

/* Creates and shows the player of a loaded record; 1 when it opened. */
int SND_OpenPlayer(SoundRecord *record, const char *url);

/* Notes whether wave device 0 takes 16-bit samples. */
void SND_CheckDevice(void);

/* Rebuilds the button faces after a system colour change. */
void SND_RefreshButtons(void);
/* Deletes the shared button faces (shutdown). */
void SND_FreeButtonBitmaps(void);

/* Pure parts of the player, for the tests. */
/* The length in tenths of a second; 0 for a format without rate. */
uint32_t SND_LengthTenths(uint32_t loaded, int bytesPerSample, uint32_t channels, uint32_t rate);
/* The byte at which playing from a position (tenths) starts: a whole
 * number of frames, never beyond the last whole frame. */
uint32_t SND_StartByte(uint32_t loaded, uint32_t position, uint32_t length, uint32_t blockAlign);

/* The player's steps, as the buttons and the bar call them. */
void SND_Play(SoundRecord *record);
void SND_Stop(SoundRecord *record);
void SND_Pause(SoundRecord *record);
void SND_UpdatePosition(SoundRecord *record);
/* Save As after the dialog: with the first filter the name gets ".AU" or
 * ".AIF" unless it has it (case ignored); the sound's file is copied there.
 * 1 when written; 0 after reporting the failure. */
int SND_SaveTo(SoundRecord *record, char *path, int filter);

#endif
