/* The AU and AIFF readers: headers, the 80-bit rate, and the conversion
 * of the sample data into what the wave output takes (unsigned 8-bit or
 * signed 16-bit little-endian samples, interleaved by channel).
 *
 * Every sound file comes from outside: each size, offset, channel count and
 * rate is checked against the file before anything is allocated or read,
 * and a header that announces more data than the file holds gives the
 * samples that are there.  The readers make no window calls; SND_LoadAU
 * and SND_LoadAIFF add the busy display, the messages and the player. */
#ifndef MEDIA_SOUNDFILE_H
#define MEDIA_SOUNDFILE_H

#include <stdint.h>
#include <stdio.h>

struct SoundRecord;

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

/* The readers with their busy display and messages; on success the player
 * is open.  1 when loaded, else 0. */
int SND_LoadAU(SoundRecord *record, const char *url);
int SND_LoadAIFF(SoundRecord *record, const char *url);

#endif
