// The editor's GIF decoder: the first image of a GIF 87a/88a/89a file with a
// global colour table, decoded into an ImageRecord of 1, 4 or 8 bits per
// pixel.  Progress goes by SendMessage to a window: (message, 0, 1) once the
// image's facts are known, (message, rows done, 0) after every row.
#ifndef TESSARY_GIF_DECODER_H
#define TESSARY_GIF_DECODER_H

#include "mapeditor/image_record.h"
#include "mapeditor/image_source.h"

#define GIF_TABLE_SIZE 4096

class CGifFile : public CImageSource {
public:
    CGifFile();
    virtual ~CGifFile();

    void SetProgressTarget(CWnd* pWnd, UINT nMessage);
    // TRUE when a record was built and the pixel data decoded to its end
    // code; the record (m_pRecord) is then the caller's.  On FALSE no record
    // is left.  Reads past the end of the source raise CMemAccessException.
    BOOL Decode();

    PictureFacts m_facts = {};
    int m_nRowBytes = 0;
    int m_nRowPixels = 0;
    int m_nPaletteSlots = 0;
    int m_nDepth = 0;
    int m_nImageBytes = 0;
    BYTE m_colourTable[256][3];
    ImageRecord* m_pRecord = NULL;
    BYTE* m_pBits = NULL;

protected:
    BOOL ReadHeader();
    BOOL ReadImageDescriptor();
    BOOL BuildDib();
    BOOL DecodeLzw();
    BOOL StoreRow();
    BOOL NextRow();
    // The next code of the bit stream; -1 when the data sub-blocks end first.
    int ReadCode();
    void SendProgress(WPARAM wParam, LPARAM lParam);
    void DiscardRecord();

    int m_nCodeSize = 0, m_nClearCode = 0, m_nEndCode = 0, m_nFirstFree = 0, m_nCodeLimit = 0, m_nNextFree = 0;
    int m_nPass = 0;
    DWORD m_nBytesLeft = 0;
    int m_nBitsLeft = 0;
    DWORD m_nBitBuffer = 0;
    BYTE* m_pRowBuffer = NULL;
    int m_nRowFill = 0;
    int m_nCurrentRow = 0;
    int m_nRowsDone = 0;
    CWnd* m_pProgressWnd = NULL;
    UINT m_nProgressMessage = 0;
    BYTE* m_pPixelStack = NULL;
    BYTE* m_pSuffix = NULL;
    DWORD* m_pPrefix = NULL;
};

#endif
