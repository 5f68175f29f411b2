// The picture loader: the "Loading Image" dialog itself.  It picks the GIF
// or the JPEG decoder by the file name, shows itself while the picture is
// decoded, moves a red bar with the decoders' progress messages and hands
// the decoded ImageRecord to its caller.  Decoding does not dispatch
// messages, so the dialog's Cancel cannot stop a load.
#ifndef TESSARY_IMAGE_LOADER_H
#define TESSARY_IMAGE_LOADER_H

#include "mapeditor/gif_decoder.h"
#include "mapeditor/jpeg_front.h"

// Progress of a picture load, from the decoders to the loader.
#define WM_IMAGE_PROGRESS (WM_USER + 55)

class CImageLoader : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CImageLoader(CWnd* pParent = NULL);
    virtual ~CImageLoader();

    BOOL Create(CWnd* pParent = NULL);
    // 0 when a picture was decoded (m_pRecord is then the caller's), else -1.
    int Load(LPCSTR lpszFileName);

    virtual BOOL OnInitDialog() override;
    virtual void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
    void FormatInfoText();
    // The right edge of the bar after n of the picture's rows.
    int BarPosition(UINT nRows) const;

    BOOL m_bCreated = FALSE;
    ImageRecord* m_pRecord = NULL;
    BOOL m_bIsJpeg = FALSE;
    CString m_strSize;
    CString m_strFormat;
    CGifFile m_gif;
    CJpegFile m_jpeg;
    PictureFacts* m_pInfo = NULL;
    CRect m_rcBar;
    int m_nBarWidth = 0;
    int m_nPosition = 0;
    int m_nPainted = -1;
    CBrush m_brush;
};

#endif
