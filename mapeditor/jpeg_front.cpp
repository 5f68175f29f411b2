// CJpegFile and DecodeJpegToDib.
#include "mapeditor/jpeg_front.h"

#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

// Decodes a JPEG picture held in memory into a bottom-up bitmap with colour table and palette, and
// reports progress to a window. Decode points the static variables at its picture, calls
// DecodeJpegToDib and clears them again; through them the library's callbacks, which know no
// CJpegFile, reach the facts and the window. DecodeJpegToDib feeds the library from memory, copies
// out row after row and hands over its blocks at the very end. A fatal library error jumps back
// into it and becomes a result of 0.
int CJpegFile::s_nDisplayDepth = 0;

// One decode runs at a time; these serve it.
static CWnd* gJpegProgressWnd;
static UINT gJpegProgressMessage;
static PictureFacts* gJpegFacts;
static jpeg_decompress_struct* gJpegInfo;
static void (*gJpegProgressRoutine)(long);

namespace {

// The library's fatal errors come back here instead of ending the program;
// its messages are not shown.
struct JpegErrorManager {
    // Must stay the first member: the library keeps a pointer to it, which JpegErrorExit casts
    // back to the whole structure.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    // The library requires that its error exit does not return. The jump cannot be relied on to
    // run destructors, so keep objects that need them out of DecodeJpegToDib.
    longjmp(((JpegErrorManager*)cinfo->err)->jump, 1);
}

void JpegOutputMessage(j_common_ptr)
{
}

// The whole picture is in memory: asking for more data means it ran out.
void SourceInit(j_decompress_ptr)
{
}

boolean SourceFill(j_decompress_ptr cinfo)
{
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}

void SourceSkip(j_decompress_ptr cinfo, long nBytes)
{
    jpeg_source_mgr* src = cinfo->src;
    if (nBytes <= 0)
        return;
    // Checked before the subtraction, as bytes_in_buffer is unsigned and would wrap: skipping 100
    // bytes with 40 left ends the decode.
    if ((size_t)nBytes > src->bytes_in_buffer)
        ERREXIT(cinfo, JERR_INPUT_EOF);
    src->next_input_byte += nBytes;
    src->bytes_in_buffer -= nBytes;
}

void SourceTerm(j_decompress_ptr)
{
}

void ProgressMonitor(j_common_ptr cinfo)
{
    JpegProgressHook(cinfo->progress->pass_counter, cinfo->progress->pass_limit);
}

int DisplayDepth()
{
    if (CJpegFile::s_nDisplayDepth > 0)
        return CJpegFile::s_nDisplayDepth;
    HDC hScreen = ::GetDC(NULL);
    HDC hMem = hScreen != NULL ? ::CreateCompatibleDC(hScreen) : NULL;
    // Without a device context 8 is assumed, which leads to colour-mapped output.
    int depth = hMem != NULL ? ::GetDeviceCaps(hMem, BITSPIXEL) : 8;
    if (hMem != NULL)
        ::DeleteDC(hMem);
    if (hScreen != NULL)
        ::ReleaseDC(NULL, hScreen);
    return depth;
}

}  // namespace

// The library counts in units of its own passes, which are no picture
// rows: only the start of a pass (count 0, the facts are known) goes on.
// The bar moves with the rows as they are read out.
void JpegProgressHook(long nCount, long)
{
    if (gJpegProgressRoutine != NULL && nCount == 0)
        gJpegProgressRoutine(nCount);
}

CJpegFile::CJpegFile()
{
    // The target is shared by all objects, so constructing another CJpegFile clears it; call
    // SetProgressTarget after that.
    gJpegProgressWnd = NULL;
    gJpegProgressMessage = 0;
}

CJpegFile::~CJpegFile()
{
}

void CJpegFile::SetProgressTarget(CWnd* pWnd, UINT nMessage)
{
    gJpegProgressWnd = pWnd;
    gJpegProgressMessage = nMessage;
}

void CJpegFile::ReportProgress(long nCount)
{
    if (gJpegProgressWnd == NULL || gJpegProgressMessage == 0 || gJpegProgressWnd->GetSafeHwnd() == NULL)
        return;
    // The start goes out as (0, 1), after the facts are filled in so that the receiver can read
    // them; rows follow as (1, 0), (2, 0) and so on. The library's passes may repeat the start
    // message. SendMessage waits, so the receiver runs before decoding goes on.
    if (nCount == 0) {
        if (gJpegFacts != NULL && gJpegInfo != NULL) {
            gJpegFacts->width = gJpegInfo->output_width;
            gJpegFacts->height = gJpegInfo->output_height;
            gJpegFacts->colourCount = 256;
        }
        ::SendMessageA(gJpegProgressWnd->GetSafeHwnd(), gJpegProgressMessage, 0, 1);
    } else {
        ::SendMessageA(gJpegProgressWnd->GetSafeHwnd(), gJpegProgressMessage, (WPARAM)nCount, 0);
    }
}

BOOL CJpegFile::Decode()
{
    // Frees a record still held from an earlier decode; a caller who keeps one must set m_pRecord
    // to NULL first.
    FreeImageRecord(m_pRecord);
    m_pRecord = NULL;
    jpeg_decompress_struct info;
    // Zeroed so that jpeg_destroy_decompress finds nothing to release when DecodeJpegToDib returns
    // before creating the decompressor.
    memset(&info, 0, sizeof(info));
    gJpegProgressRoutine = &CJpegFile::ReportProgress;
    gJpegFacts = &m_facts;
    gJpegInfo = &info;

    ImageRecord* pRecord = NewImageRecord();
    BOOL ok = FALSE;
    if (pRecord != NULL && m_pStart != NULL) {
        m_facts.fileLength = GetLength();
        int width = 0, height = 0;
        if (DecodeJpegToDib(m_pStart, m_dwLength, &info, &pRecord->bits, &pRecord->info, &pRecord->palette, &width,
                            &height) != 0) {
            m_facts.colourCount = 256;
            pRecord->width = m_facts.width = width;
            pRecord->height = m_facts.height = height;
            ok = TRUE;
        }
    }
    jpeg_destroy_decompress(&info);
    gJpegFacts = NULL;
    gJpegInfo = NULL;
    gJpegProgressRoutine = NULL;
    if (!ok) {
        FreeImageRecord(pRecord);
        return FALSE;
    }
    m_pRecord = pRecord;
    return TRUE;
}

int DecodeJpegToDib(const BYTE* pData, DWORD nLength, jpeg_decompress_struct* pInfo, BYTE** ppBits,
                    BITMAPINFO** ppInfo, LOGPALETTE** ppPalette, int* pnWidth, int* pnHeight)
{
    // FF D8 is the marker every JPEG picture starts with; the length is tested first, so short
    // data is not read.
    if (nLength < 2 || pData[0] != 0xFF || pData[1] != 0xD8)
        return 0;

    // Everything the error exit may leave behind lives outside the jump.
    static JpegErrorManager err;
    static jpeg_source_mgr source;
    static jpeg_progress_mgr progress;
    static BYTE* pRow;
    static BYTE* pBits;
    static BITMAPINFO* pBmi;
    static LOGPALETTE* pPal;
    // Static variables keep their values between calls, so they are cleared before an error can
    // free them.
    pRow = NULL;
    pBits = NULL;
    pBmi = NULL;
    pPal = NULL;

    pInfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = JpegOutputMessage;
    // Set before the first library call that can fail. It gives 0 now and 1 after an error; free
    // accepts NULL, so it does not matter how far the decode got.
    if (setjmp(err.jump)) {
        free(pRow);
        free(pBits);
        free(pBmi);
        free(pPal);
        return 0;
    }
    // Clears the structure except for err, so the error manager is set before it, the source and
    // progress after it.
    jpeg_create_decompress(pInfo);
    source.next_input_byte = pData;
    source.bytes_in_buffer = nLength;
    source.init_source = SourceInit;
    source.fill_input_buffer = SourceFill;
    source.skip_input_data = SourceSkip;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = SourceTerm;
    pInfo->src = &source;
    progress.progress_monitor = ProgressMonitor;
    pInfo->progress = &progress;
    // Puts default values into the decompression settings, so ours must follow it and come before
    // jpeg_start_decompress.
    jpeg_read_header(pInfo, TRUE);

    BOOL grey = pInfo->jpeg_color_space == JCS_GRAYSCALE;
    int depth = DisplayDepth();
    // Grey pictures are quantised too, because the colour table below is filled from the library's
    // colormap.
    pInfo->quantize_colors = grey || depth <= 8;
    pInfo->two_pass_quantize = TRUE;
    pInfo->dither_mode = JDITHER_ORDERED;
    pInfo->dct_method = JDCT_IFAST;
    pInfo->do_fancy_upsampling = TRUE;
    // Bitmaps keep colour pixels as blue, green, red.
    pInfo->out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;

    jpeg_start_decompress(pInfo);
    CJpegFile::ReportProgress(0);

    int fullWidth = (int)pInfo->output_width;
    // A width of 203 becomes 200, making rows of 200 or 600 bytes. Widths below 4 become 0 and
    // fail below.
    int width = fullWidth & ~3;
    int height = (int)pInfo->output_height;
    if (width < 4 || height < 1)
        longjmp(err.jump, 1);   // nothing of the picture would be left
    int components = pInfo->output_components;
    int rowBytes = width * components;
    pBits = (BYTE*)malloc((size_t)rowBytes * height);
    // The library writes the full uncut row here; the loop copies just the first rowBytes of it.
    pRow = (BYTE*)malloc((size_t)fullWidth * components);
    if (pBits == NULL || pRow == NULL)
        longjmp(err.jump, 1);
    while ((int)pInfo->output_scanline < height) {
        JSAMPROW rows[1] = { pRow };
        jpeg_read_scanlines(pInfo, rows, 1);
        // Reading has already advanced output_scanline. In a picture of 100 rows, the first gives
        // y = 0 and lands in row 99 of the bitmap.
        int y = (int)pInfo->output_scanline - 1;
        memcpy(pBits + (size_t)(height - 1 - y) * rowBytes, pRow, rowBytes);
        CJpegFile::ReportProgress(y + 1);
    }
    free(pRow);
    pRow = NULL;

    int colours = pInfo->quantize_colors && pInfo->colormap != NULL ? pInfo->actual_number_of_colors : 0;
    if (colours < 0 || colours > 256)
        colours = 0;
    // Room for 256 entries whatever the number of colours; unused ones stay black.
    pBmi = (BITMAPINFO*)calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    pPal = (LOGPALETTE*)calloc(1, sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    if (pBmi == NULL || pPal == NULL)
        longjmp(err.jump, 1);
    for (int j = 0; j < colours; j++) {
        RGBQUAD& q = pBmi->bmiColors[j];
        if (pInfo->out_color_components == 1) {
            q.rgbBlue = q.rgbGreen = q.rgbRed = pInfo->colormap[0][j];
        } else {
            q.rgbBlue = pInfo->colormap[0][j];
            q.rgbGreen = pInfo->colormap[1][j];
            q.rgbRed = pInfo->colormap[2][j];
        }
    }
    pPal->palVersion = 0x300;
    pPal->palNumEntries = (WORD)(colours >= 1 && colours <= 256 ? colours : 0);
    for (int j = 0; j < pPal->palNumEntries; j++) {
        pPal->palPalEntry[j].peRed = pBmi->bmiColors[j].rgbRed;
        pPal->palPalEntry[j].peGreen = pBmi->bmiColors[j].rgbGreen;
        pPal->palPalEntry[j].peBlue = pBmi->bmiColors[j].rgbBlue;
        pPal->palPalEntry[j].peFlags = 0;
    }
    BITMAPINFOHEADER& h = pBmi->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    int bitCount = components == 3 && !pInfo->quantize_colors ? 24 : 8;
    h.biBitCount = (WORD)bitCount;
    h.biCompression = BI_RGB;
    h.biClrUsed = bitCount == 8 ? 256 : 0;

    // Finishing releases the library's colormap, so the colours are copied before it. It can still
    // fail and jump, so the blocks are handed over afterwards.
    jpeg_finish_decompress(pInfo);
    *ppBits = pBits;
    *ppInfo = pBmi;
    *ppPalette = pPal;
    *pnWidth = width;
    *pnHeight = height;
    pBits = NULL;
    pBmi = NULL;
    pPal = NULL;
    return bitCount;
}
