// CGifFile.
#include "mapeditor/gif_decoder.h"

#include <stdlib.h>
#include <string.h>

// Turns GIF bytes into a bottom-up DIB held in an image record. Decode drives the work: the header
// gives palette and pixel depth, the image descriptor gives size and row layout, and BuildDib
// allocates the record from those numbers. DecodeLzw then expands codes into a row buffer, which
// StoreRow packs into the bitmap while NextRow picks the following line. The steps share member
// state and must run in that order. A failing step returns FALSE or lets a read exception pass,
// and Decode discards the partial record.
CGifFile::CGifFile()
{
    memset(m_colourTable, 0, sizeof(m_colourTable));
    // Zeroed tables matter for damaged data: a code whose entry was never filled leads to prefix
    // 0, which ends the chain. Decode checks the three allocations before using them.
    m_pPixelStack = (BYTE*)calloc(GIF_TABLE_SIZE, 1);
    m_pSuffix = (BYTE*)calloc(GIF_TABLE_SIZE, 1);
    m_pPrefix = (DWORD*)calloc(GIF_TABLE_SIZE, sizeof(DWORD));
}

// Frees the work buffers only; a finished record belongs to the caller of Decode.
CGifFile::~CGifFile()
{
    free(m_pPixelStack);
    free(m_pSuffix);
    free(m_pPrefix);
    free(m_pRowBuffer);
}

void CGifFile::SetProgressTarget(CWnd* pWnd, UINT nMessage)
{
    m_pProgressWnd = pWnd;
    m_nProgressMessage = nMessage;
}

// SendMessage returns only after the target has handled the message, so decoding waits for each
// report.
void CGifFile::SendProgress(WPARAM wParam, LPARAM lParam)
{
    if (m_pProgressWnd != NULL && m_nProgressMessage != 0 && m_pProgressWnd->GetSafeHwnd() != NULL)
        ::SendMessageA(m_pProgressWnd->GetSafeHwnd(), m_nProgressMessage, wParam, lParam);
}

void CGifFile::DiscardRecord()
{
    FreeImageRecord(m_pRecord);
    m_pRecord = NULL;
    m_pBits = NULL;
}

BOOL CGifFile::Decode()
{
    // Also frees a record left from an earlier call, so a caller that keeps one must set m_pRecord
    // to NULL first.
    DiscardRecord();
    if (m_pPixelStack == NULL || m_pSuffix == NULL || m_pPrefix == NULL)
        return FALSE;
    BOOL ok = FALSE;
    try {
        ok = ReadHeader();
        while (ok) {
            DWORD b;
            ReadByte(&b);
            if (b == 0x21) {
                DWORD label, length;
                ReadByte(&label);
                for (ReadByte(&length); length != 0; ReadByte(&length)) {
                    // Checked before the jump, because the block is passed over without reading
                    // its bytes.
                    if (length > (DWORD)(m_pStart + m_dwLength - m_pCursor))
                        RaiseAccessFault(m_pStart + m_dwLength, FALSE);
                    m_pCursor += length;
                }
            } else if (b == 0x2C) {
                // Each step needs the members set by the one before it, and the first failure
                // skips the rest. The break means that later images are never looked at.
                ok = ReadImageDescriptor() && BuildDib() && DecodeLzw();
                break;
            } else if (b == 0x3B) {
                // The trailer came before any image, so there is nothing to hand over.
                ok = FALSE;
            }
        }
    } catch (CMemException&) {
        // A record is never handed over half-built.
        DiscardRecord();
        throw;
    }
    if (!ok)
        DiscardRecord();
    return ok;
}

BOOL CGifFile::ReadHeader()
{
    m_facts.fileLength = GetLength();
    if (m_facts.fileLength == (DWORD)-1 || m_facts.fileLength < 1)
        return FALSE;
    BYTE header[13];
    ReadBytes(header, sizeof(header));
    if (memcmp(header, "GIF8", 4) != 0 || (header[4] != '7' && header[4] != '8' && header[4] != '9') ||
        header[5] != 'a')
        return FALSE;
    BYTE packed = header[10];
    if (!(packed & 0x80))
        return FALSE;
    // The low three bits hold the table size as a power of two less one: 3 gives 1 << 4 = 16
    // colours.
    m_facts.colourCount = 1 << ((packed & 7) + 1);
    memset(m_colourTable, 0, sizeof(m_colourTable));
    ReadBytes(m_colourTable, 3 * m_facts.colourCount);
    // The depth is rounded up to 1, 4 or 8 bits, so a table of 4 or 8 colours becomes a 4-bit
    // picture with 16 slots.
    if (m_facts.colourCount > 16) {
        m_nDepth = 8;
        m_nPaletteSlots = 256;
    } else if (m_facts.colourCount > 2) {
        m_nDepth = 4;
        m_nPaletteSlots = 16;
    } else {
        m_nDepth = 1;
        m_nPaletteSlots = 2;
    }
    return TRUE;
}

BOOL CGifFile::ReadImageDescriptor()
{
    BYTE d[9];
    ReadBytes(d, sizeof(d));
    // Low byte first: 0x40, 0x01 gives 0x140 = 320. The image's left and top offsets in d[0] to
    // d[3] are not used.
    int width = d[4] | (d[5] << 8);
    int height = d[6] | (d[7] << 8);
    if (width < 1 || height < 1)
        return FALSE;
    free(m_pRowBuffer);
    // One byte per pixel at every depth; the packing happens in StoreRow.
    m_pRowBuffer = (BYTE*)malloc(width);
    if (m_pRowBuffer == NULL)
        return FALSE;
    m_facts.width = width;
    m_facts.height = height;
    m_facts.interlaced = (d[8] & 0x40) != 0;
    if (d[8] & 0x80)
        return FALSE;   // local colour tables are not supported
    int perByte = 8 / m_nDepth;
    // DIB rows fill whole 32-bit units. Ten pixels at 4 bits: perByte is 2, the unit is 8 pixels,
    // so the row is padded to 16 pixels or 8 bytes.
    m_nRowPixels = (width + 4 * perByte - 1) / (4 * perByte) * (4 * perByte);
    m_nRowBytes = m_nRowPixels / perByte;
    SendProgress(0, 1);
    return TRUE;
}

BOOL CGifFile::BuildDib()
{
    int colours = m_facts.colourCount;
    m_pRecord = NewImageRecord();
    if (m_pRecord == NULL)
        return FALSE;
    // 40 bytes of header plus 4 per colour, with one spare entry: 16 colours take 108 bytes here
    // and 72 for the palette.
    m_pRecord->infoBytes = 44 + 4 * colours;
    m_pRecord->paletteBytes = 8 + 4 * colours;
    m_pRecord->info = (BITMAPINFO*)calloc(1, m_pRecord->infoBytes);
    m_pRecord->palette = (LOGPALETTE*)calloc(1, m_pRecord->paletteBytes);
    if (m_pRecord->info == NULL || m_pRecord->palette == NULL)
        return FALSE;
    m_pRecord->palette->palVersion = 0x300;
    m_pRecord->palette->palNumEntries = (WORD)colours;
    for (int i = 0; i < colours; i++) {
        PALETTEENTRY& e = m_pRecord->palette->palPalEntry[i];
        e.peRed = m_colourTable[i][0];
        e.peGreen = m_colourTable[i][1];
        e.peBlue = m_colourTable[i][2];
        e.peFlags = 0;
    }
    m_nImageBytes = m_facts.height * m_nRowBytes;
    if (m_nImageBytes <= 0)
        return FALSE;
    // Cleared, so that a picture whose data ends early shows no stale memory.
    m_pBits = (BYTE*)calloc(1, m_nImageBytes);
    if (m_pBits == NULL)
        return FALSE;
    BITMAPINFOHEADER& h = m_pRecord->info->bmiHeader;
    h.biSize = 40;
    h.biWidth = m_facts.width;
    h.biHeight = m_facts.height;
    h.biPlanes = 1;
    h.biBitCount = (WORD)m_nDepth;
    h.biCompression = BI_RGB;
    h.biSizeImage = m_nImageBytes;
    h.biClrUsed = colours;
    for (int i = 0; i < colours; i++) {
        RGBQUAD& q = m_pRecord->info->bmiColors[i];
        q.rgbBlue = m_colourTable[i][2];
        q.rgbGreen = m_colourTable[i][1];
        q.rgbRed = m_colourTable[i][0];
        q.rgbReserved = 0;
    }
    m_pRecord->width = m_facts.width;
    m_pRecord->height = m_facts.height;
    m_pRecord->rowBytes = m_nRowBytes;
    m_pRecord->depth = m_nDepth;
    m_pRecord->imageBytes = m_nImageBytes;
    m_pRecord->bits = m_pBits;
    return TRUE;
}

int CGifFile::ReadCode()
{
    while (m_nBitsLeft < m_nCodeSize) {
        if (m_nBytesLeft == 0) {
            ReadByte(&m_nBytesLeft);
            // A block terminator before the end code: the data is cut short.
            if (m_nBytesLeft == 0)
                return -1;
        }
        DWORD b;
        ReadByte(&b);
        m_nBytesLeft--;
        // New bytes go in above the bits still waiting, since codes are packed from the low bit
        // up. With 3-bit codes the byte 0x8C yields 4, then 1, and leaves two bits for the next
        // code. At most 11 bits wait when a byte is added, so 32 are ample.
        m_nBitBuffer |= b << m_nBitsLeft;
        m_nBitsLeft += 8;
    }
    int code = (int)(m_nBitBuffer & ((1u << m_nCodeSize) - 1));
    m_nBitBuffer >>= m_nCodeSize;
    m_nBitsLeft -= m_nCodeSize;
    return code;
}

BOOL CGifFile::DecodeLzw()
{
    // Zero makes the first ReadCode fetch a sub-block length.
    m_nBytesLeft = 0;
    m_nBitsLeft = 0;
    m_nBitBuffer = 0;
    m_nCurrentRow = 0;
    m_nRowsDone = 0;
    m_nPass = 0;
    m_nRowFill = 0;

    DWORD minimum;
    ReadByte(&minimum);
    if (minimum < 2 || minimum > 9)
        return FALSE;
    // For a minimum of 2: clear is 4, end is 5, strings start at 6, and codes begin 3 bits wide
    // with a limit of 8.
    m_nClearCode = 1 << minimum;
    m_nEndCode = m_nClearCode + 1;
    m_nFirstFree = m_nClearCode + 2;
    m_nCodeSize = minimum + 1;
    m_nCodeLimit = 1 << m_nCodeSize;
    m_nNextFree = m_nFirstFree;

    int oldCode = -1;   // none yet: the first code adds no table entry
    int firstChar = 0;
    for (;;) {
        int c = ReadCode();
        if (c < 0)
            return FALSE;
        if (c == m_nEndCode)
            return TRUE;
        int sp = 0;
        if (c == m_nClearCode) {
            m_nCodeSize = minimum + 1;
            m_nCodeLimit = 1 << m_nCodeSize;
            m_nNextFree = m_nFirstFree;
            do {
                c = ReadCode();
                if (c < 0)
                    return FALSE;
            } while (c == m_nClearCode);
            if (c == m_nEndCode)
                return TRUE;
            if (c >= m_nNextFree)
                c = 0;
            m_pPixelStack[sp++] = (BYTE)c;
            // The first code after a clear has no predecessor, so it only becomes the prefix for
            // the next entry.
            oldCode = firstChar = c;
        } else if (oldCode < 0) {
            if (c >= m_nFirstFree)
                return FALSE;   // a string code before any string exists
            m_pPixelStack[sp++] = (BYTE)c;
            oldCode = firstChar = c;
        } else {
            int inCode = c;
            // The code may name the very entry this step is about to add: the previous string plus
            // its own first character. After a clear, codes 1, 6 (minimum 2) give 1, then 1 1, and
            // entry 6 becomes prefix 1, suffix 1.
            if (c >= m_nNextFree) {
                m_pPixelStack[sp++] = (BYTE)firstChar;
                c = oldCode;
            }
            while (c >= m_nFirstFree) {
                // Corrupt data can chain further than any real string.
                if (sp >= GIF_TABLE_SIZE - 1)
                    return FALSE;
                m_pPixelStack[sp++] = m_pSuffix[c];
                c = (int)m_pPrefix[c];
            }
            c &= 0xFF;
            m_pPixelStack[sp++] = (BYTE)c;
            if (m_nNextFree < GIF_TABLE_SIZE) {
                m_pSuffix[m_nNextFree] = (BYTE)c;
                m_pPrefix[m_nNextFree] = (DWORD)oldCode;
                m_nNextFree++;
            }
            firstChar = c;
            oldCode = inCode;
            // Widens as soon as the next entry would not fit: with 3-bit codes, filling entry 7
            // makes m_nNextFree 8 and the codes 4 bits wide. At 12 bits the width stays until a
            // clear code.
            if (m_nNextFree >= m_nCodeLimit && m_nCodeSize < 12) {
                m_nCodeSize++;
                m_nCodeLimit <<= 1;
            }
        }
        // The chain was walked from last pixel to first, so popping restores the order. A string
        // may run across a row end; m_nRowFill carries over between codes.
        while (sp > 0) {
            m_pRowBuffer[m_nRowFill++] = m_pPixelStack[--sp];
            if (m_nRowFill == m_facts.width) {
                if (!StoreRow() || !NextRow())
                    return FALSE;
                m_nRowFill = 0;
            }
        }
    }
}

BOOL CGifFile::StoreRow()
{
    if (m_nCurrentRow < 0 || m_nCurrentRow > m_facts.height - 1)
        return FALSE;
    // The bottom line comes first in memory: in a picture 10 high, row 0 lands at 9 * m_nRowBytes.
    BYTE* row = m_pBits + (m_facts.height - 1 - m_nCurrentRow) * m_nRowBytes;
    int width = m_facts.width;
    if (m_nDepth == 8) {
        memcpy(row, m_pRowBuffer, width);
        return TRUE;
    }
    int perByte = 8 / m_nDepth;
    for (int i = 0; i < width; i++) {
        // Keeps the index within its bit field, so it cannot spill into neighbouring pixels.
        int value = m_pRowBuffer[i] % m_nPaletteSlots;
        int shift = 8 - m_nDepth * (i % perByte + 1);   // pixel 0 in the high bits
        BYTE mask = (BYTE)(((1 << m_nDepth) - 1) << shift);
        BYTE& b = row[i / perByte];
        b = (BYTE)((b & ~mask) | (value << shift));
    }
    return TRUE;
}

BOOL CGifFile::NextRow()
{
    static const int kStart[4] = { 0, 4, 2, 1 };
    static const int kStep[4] = { 8, 8, 4, 2 };
    m_nRowsDone++;
    // Reports the count of rows, not the row number, so progress grows steadily for interlaced
    // pictures too.
    SendProgress(m_nRowsDone, 0);
    if (!m_facts.interlaced) {
        if (m_nCurrentRow + 1 > m_facts.height)
            return FALSE;
        m_nCurrentRow++;
        return TRUE;
    }
    if (m_nPass >= 4)
        return FALSE;
    m_nCurrentRow += kStep[m_nPass];
    // A loop, because a short picture can skip whole passes. Height 5 gives rows 0, 4, 2, 1, 3;
    // height 1 runs through all the passes after row 0.
    while (m_nCurrentRow >= m_facts.height) {
        if (++m_nPass >= 4) {
            m_nCurrentRow = m_facts.height;   // any further row is refused
            return TRUE;
        }
        m_nCurrentRow = kStart[m_nPass];
    }
    return TRUE;
}
