/* Sounds opened on their own: the built-in presenter of "audio/basic" (AU)
 * and "audio/x-aiff" (AIFF) bodies, the list of open sounds by URL and the
 * record each sound keeps while its player window is open.
 *
 * A presented body is saved to a file (a local file is used as it is),
 * read and converted into samples the wave output takes (soundfile.h),
 * and played in a player window (soundplayer.h).  The record lives as long
 * as its player; closing the player unlists and frees it and deletes a
 * temporary file. */
#ifndef MEDIA_SOUND_H
#define MEDIA_SOUND_H

#include <stdint.h>
#include <windows.h>
#include <mmsystem.h>

#include "core/atom.h"

struct HashList;
struct Request;
struct Stream;
struct WindowRecord;

enum { SND_KIND_AU = 1, SND_KIND_AIFF = 2 };
enum { SND_FORMAT_LINEAR = 2, SND_FORMAT_MULAW = 3 };

/* The player window's state (soundplayer.cpp). */
struct SoundPlayer {
    HWND window;              /* the dialog */
    HWND positionText;        /* control 102 */
    HWND positionBar;         /* control 105 */
    HGLOBAL formatMemory;     /* the PCM wave format */
    HGLOBAL headerMemory;     /* the wave header */
    WAVEHDR *header;          /* locked header */
    HWAVEOUT device;          /* open output, 0 when closed */
    uint32_t length;          /* tenths of a second; the bar's range is 0..length */
    PCMWAVEFORMAT *format;    /* locked format */
    uint32_t startPosition;   /* tenths at which the current playing began */
    int paused;               /* Pause stopped the output */
    int resumePending;        /* moved while paused: the next Pause plays */
    int timerRunning;
    int resumeAfterScroll;    /* scrolling stopped a playing sound */
    int ignoreCompletion;     /* the player stopped the output itself */
    HGLOBAL sampleCopyMemory; /* the samples handed to the device */
    uint8_t *sampleCopy;
    int settingUp;            /* 1 until the set-up completed */
};

struct SoundRecord {
    char *fileName;           /* 261 bytes: the sound's file */
    int ownFile;              /* the user's own local file: never deleted */
    int sampleFormat;         /* SND_FORMAT_* */
    int bytesPerSample;       /* 1 or 2 */
    int swap;                 /* header words (AU) or samples (AIFF) need swapping */
    uint32_t bufferSize;      /* bytes allocated for the samples */
    uint8_t *samples;         /* unsigned 8-bit or signed 16-bit little-endian, interleaved */
    uint32_t auHeader[6];     /* magic, offset, size, encoding, rate, channels */
    uint32_t loaded;          /* bytes of converted samples */
    int kind;                 /* SND_KIND_* */
    WindowRecord *errorWindow;/* the player's own record, target of its messages */
    WindowRecord *owner;      /* the window the sound was loaded for */
    char URL[1025];
    SoundPlayer player;
};

/* Indices into auHeader. */
enum { AU_MAGIC, AU_OFFSET, AU_SIZE, AU_ENCODING, AU_RATE, AU_CHANNELS };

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

/* Unlists and frees a record and its buffers (not the player's); deletes a
 * temporary file.  Null is ignored. */
void SND_FreeRecord(SoundRecord *record);

#endif
