// The editor's side of JPEG decoding (the library does the decompressing):
// a mapped file decoded whole into an ImageRecord, 8-bit colour-mapped on
// displays of 8 bits or fewer and for greyscale pictures, else 24-bit, with
// the width cut to a multiple of 4 so that every row fills whole words.
#ifndef TESSARY_JPEG_FRONT_H
#define TESSARY_JPEG_FRONT_H

#include <stdio.h>

#include "mapeditor/image_record.h"
#include "mapeditor/image_source.h"

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

class CJpegFile : public CImageSource {
public:
    CJpegFile();
    virtual ~CJpegFile();

    void SetProgressTarget(CWnd* pWnd, UINT nMessage);
    // TRUE when the whole picture was decoded; m_pRecord is then the caller's.
    BOOL Decode();
    static void ReportProgress(long nCount);

    PictureFacts m_facts = {};
    ImageRecord* m_pRecord = NULL;

    // Bits per pixel of the display the bitmap is made for; 0 asks the screen.
    static int s_nDisplayDepth;
};

// Decodes a whole JPEG picture from memory.  The result is the bitmap's
// depth (8 or 24), or 0 when the data is no JPEG picture or cannot be decoded.
int DecodeJpegToDib(const BYTE* pData, DWORD nLength, jpeg_decompress_struct* pInfo, BYTE** ppBits,
                    BITMAPINFO** ppInfo, LOGPALETTE** ppPalette, int* pnWidth, int* pnHeight);
// The library's progress monitor calls this.
void JpegProgressHook(long nCount, long nTotal);

#endif
