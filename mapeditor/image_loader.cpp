// CImageLoader.
#include "mapeditor/image_loader.h"

#include "tessary_ids.h"

// A progress dialog that also loads the picture: Load picks the decoder by file extension, runs it
// and takes over its record. While decoding runs, the decoder sends WM_IMAGE_PROGRESS back to this
// window, where OnProgress shows the picture's facts or lengthens the bar. Both sides share the
// facts through m_pInfo. Load works without a window too, just without progress.
BEGIN_MESSAGE_MAP(CImageLoader, CDialog)
    ON_MESSAGE(WM_IMAGE_PROGRESS, OnProgress)
END_MESSAGE_MAP()

CImageLoader::CImageLoader(CWnd* pParent) : CDialog(IDD_LOADING_IMAGE, pParent)
{
}

CImageLoader::~CImageLoader()
{
}

BOOL CImageLoader::Create(CWnd* pParent)
{
    m_bCreated = TRUE;
    return CDialog::Create(IDD_LOADING_IMAGE, pParent);
}

BOOL CImageLoader::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    m_brush.CreateSolidBrush(RGB(255, 0, 0));
    CWnd* pFrame = GetDlgItem(IDC_LOADING_BAR);
    if (pFrame != NULL) {
        pFrame->GetWindowRect(&m_rcBar);
        ScreenToClient(&m_rcBar);
        // Negative values shrink the rectangle by 2 on each side, leaving the frame's edge
        // uncovered.
        m_rcBar.InflateRect(-2, -2);
        m_rcBar.bottom -= 1;
    }
    m_nBarWidth = m_rcBar.Width();
    m_nPosition = 0;
    // No bar position is -1, so the first report is painted.
    m_nPainted = -1;
    return TRUE;
}

void CImageLoader::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LOADING_SIZE, m_strSize);
    DDX_Text(pDX, IDC_LOADING_FORMAT, m_strFormat);
}

int CImageLoader::Load(LPCSTR lpszFileName)
{
    CString name(lpszFileName);
    // Every name not ending in "gif", whatever its case, goes to the JPEG decoder.
    m_bIsJpeg = name.GetLength() < 3 || name.Right(3).CompareNoCase("gif") != 0;
    // Set before decoding, because the progress handlers read the facts while Decode is still
    // running.
    m_pInfo = m_bIsJpeg ? &m_jpeg.m_facts : &m_gif.m_facts;
    CImageSource* pSource = m_bIsJpeg ? (CImageSource*)&m_jpeg : (CImageSource*)&m_gif;
    if (!pSource->OpenSource(lpszFileName))
        return -1;
    CWnd* pTarget = m_hWnd != NULL ? this : NULL;
    int result = -1;
    try {
        if (m_bIsJpeg) {
            m_jpeg.SetProgressTarget(pTarget, WM_IMAGE_PROGRESS);
            if (m_jpeg.Decode()) {
                m_pRecord = m_jpeg.m_pRecord;
                // Ownership moves to the loader; without this the GIF decoder's next Decode would
                // free the record.
                m_jpeg.m_pRecord = NULL;
                result = 0;
            }
        } else {
            m_gif.SetProgressTarget(pTarget, WM_IMAGE_PROGRESS);
            if (m_gif.Decode()) {
                m_pRecord = m_gif.m_pRecord;
                m_gif.m_pRecord = NULL;
                result = 0;
            }
        }
    } catch (CMemException&) {
        // Data that ends too early counts as an ordinary failure, and the source is still closed
        // below.
        result = -1;
    }
    pSource->Close();
    return result;
}

int CImageLoader::BarPosition(UINT nRows) const
{
    UINT height = m_pInfo != NULL ? (UINT)m_pInfo->height : 0;
    if (height == 0)
        return m_rcBar.left;
    // Multiplied before dividing, or the fraction would be lost: row 50 of 200 on a bar 300 wide
    // gives 75.
    return m_rcBar.left + (int)(nRows * (UINT)m_nBarWidth / height);
}

LRESULT CImageLoader::OnProgress(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        m_nPosition = BarPosition((UINT)wParam);
        // Several rows often fall on the same pixel; the bar is redrawn only when its end moves.
        if (m_nPosition != m_nPainted) {
            m_nPainted = m_nPosition;
            CRect bar = m_rcBar;
            bar.right = m_nPosition;
            if (m_nPosition - m_rcBar.left <= m_nBarWidth && m_hWnd != NULL) {
                CClientDC dc(this);
                dc.FillRect(&bar, &m_brush);
            }
        }
    } else if (lParam == 1) {
        FormatInfoText();
    }
    return 0;
}

void CImageLoader::FormatInfoText()
{
    if (!m_bCreated || m_pInfo == NULL)
        return;
    // Facts that are still zero leave the earlier text in place.
    if (m_pInfo->width != 0)
        m_strSize.Format("%d by %d, %d colors", m_pInfo->width, m_pInfo->height, m_pInfo->colourCount);
    if (m_pInfo->fileLength != 0)
        m_strFormat.Format("%s format, %d bytes long", m_bIsJpeg ? "JPG" : "GIF", (int)m_pInfo->fileLength);
    if (m_hWnd != NULL)
        UpdateData(FALSE);
}
