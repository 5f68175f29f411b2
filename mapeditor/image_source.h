// The bytes a picture is decoded from: a file mapped whole, or a resource of
// the custom type "GIF!" (the About box's pictures).  Reads go through a
// cursor and are bounds-checked: a read past the end of the bytes raises
// CMemAccessException, which the picture loader takes as a failed load.
#ifndef TESSARY_IMAGE_SOURCE_H
#define TESSARY_IMAGE_SOURCE_H

#include "mapeditor/mem_mapped_file.h"

// What a decoder knows about its picture once the header is read; the
// loader shows it.  Both decoders keep these in this order.
struct PictureFacts {
    DWORD fileLength;
    int width;
    int height;
    BOOL interlaced;
    int colourCount;
};

class CImageSource : public CMemMappedFile {
public:
    CImageSource();
    virtual ~CImageSource();

    virtual DWORD GetLength() override;
    // A value above 0xFFFF is a file name, opened read-only without sharing;
    // anything else is the number of a "GIF!" resource of the program.
    virtual BOOL OpenSource(LPCSTR lpszNameOrResource);

    // The next byte (0 to 255); the cursor moves on.
    void ReadByte(DWORD* pValue);
    // The next n bytes; the cursor moves on by n.
    void ReadBytes(void* pDest, DWORD nBytes);
    // The first byte and the number of bytes of the source.
    const BYTE* GetStart() const { return m_pStart; }

    const BYTE* m_pCursor = NULL;
    BOOL m_bResource = FALSE;
    HRSRC m_hResource = NULL;
    HGLOBAL m_hResourceData = NULL;
    DWORD m_dwLength = 0;

protected:
    const BYTE* m_pStart = NULL;
};

#endif
