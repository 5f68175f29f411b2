/* The AU and AIFF readers: headers, the 80-bit rate, and the conversion
 * of the sample data into what the wave output takes (unsigned 8-bit or
 * signed 16-bit little-endian samples, interleaved by channel).
 *
 * Every sound file comes from outside: each size, offset, channel count and
 * rate is checked against the file before anything is allocated or read,
 * and a header that announces more data than the file holds gives the
 * samples that are there.  The readers make no window calls; the sound
 * presenter adds the busy display, the messages and the player. */
#ifndef MEDIA_SOUNDFILE_H
#define MEDIA_SOUNDFILE_H

#include <stdint.h>
#include <stdio.h>
#include <windows.h>
#include <mmsystem.h>

struct WindowRecord;

enum { SND_KIND_AU = 1, SND_KIND_AIFF = 2 };
enum { SND_FORMAT_LINEAR = 2, SND_FORMAT_MULAW = 3 };

/* The player window's state (kept by shell/soundplayer). */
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

/* One open sound: what the readers fill, and its player. */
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

/* G.711 mu-law decoding: byte 0 is -32124, 127 is 0, 128 is 32124, 255 is 0. */
extern const int16_t gMuLawTable[256];

/* Limits of what a header may announce. */
enum { SND_MAX_RATE = 1000000, SND_MAX_CHANNELS = 65535 };

uint16_t SND_Swap16(uint16_t value);
uint32_t SND_Swap32(uint32_t value);
/* Big-endian words from the file; 1, or 0 at the end of the file. */
int SND_ReadBE16(FILE *file, uint16_t *value);
int SND_ReadBE32(FILE *file, uint32_t *value);
/* The value of an 80-bit IEEE extended number (big-endian bytes); infinite
 * for the largest exponent, negative with the sign bit. */
double SND_ExtendedToDouble(const uint8_t bytes[10]);
int SND_ReadExtended(FILE *file, double *value);

/* Read the header and leave the file at the first sample byte; 1 when the
 * header is accepted, else 0.  They fill the record's format fields, the
 * rate and channels (auHeader) and the data size (auHeader[AU_SIZE],
 * clamped to what the file holds) or, for AIFF, loaded; the AIFF reader
 * also allocates the sample buffer and answers -1 when it cannot. */
int SND_ReadAUHeader(SoundRecord *record, FILE *file);
int SND_ReadAIFFHeader(SoundRecord *record, FILE *file);

/* Allocates the AU sample buffer for the data size; 1 when allocated. */
int SND_AllocSamples(SoundRecord *record);

/* Outcomes of SND_ReadFile. */
enum {
    SND_READ_OK = 0,
    SND_READ_NO_FILE = 1,     /* the file cannot be opened */
    SND_READ_CORRUPT = 2,     /* header refused */
    SND_READ_NO_MEMORY = 3    /* no sample buffer */
};

/* Reads and converts the record's file by its kind, without any message;
 * on success samples, bufferSize and loaded are set. */
int SND_ReadFile(SoundRecord *record);

#endif
