// A decoded picture of the editor: a device-independent bitmap (rows bottom
// up, each padded to 32 bits) with its colour table and a logical palette.
// The decoders allocate it with its three blocks; once handed over it
// belongs to the map document, which frees it with FreeImageRecord.
#ifndef TESSARY_IMAGE_RECORD_H
#define TESSARY_IMAGE_RECORD_H

#include <windows.h>

struct ImageRecord {
    INT32 width;
    INT32 height;
    INT32 rowBytes;        // bytes per bitmap row, a multiple of 4
    INT32 depth;           // bits per pixel of the GIF decoder: 1, 4 or 8
    INT32 paletteBytes;    // sizes as allocated; 0 from the JPEG decoder
    INT32 imageBytes;
    INT32 infoBytes;
    LOGPALETTE* palette;   // version 0x300
    BYTE* bits;            // bottom row first
    BITMAPINFO* info;      // header and colour table
};
static_assert(sizeof(ImageRecord) == 40, "ten 32-bit fields");

// Allocates a zeroed record; NULL when memory is short.
ImageRecord* NewImageRecord();
// Frees the record and its blocks; NULL is allowed.
void FreeImageRecord(ImageRecord* pRecord);

#endif
