// The map document: one image map, the picture it is drawn on, its map
// information and its areas in drawing order.  It makes new maps on a chosen
// picture, opens maps from map files, HTML files and the registry, finds the
// picture of an opened map, saves with the checks that must pass first, and
// checks itself in idle time for areas without URL and hidden areas.
#ifndef TESSARY_DOC_H
#define TESSARY_DOC_H

#include "mapeditor/framework/framework.h"
#include "mapeditor/image_record.h"

class CMapArea;

#define TESSARY_MAX_AREAS 1024
// The version every map made or opened by the editor carries.
#define TESSARY_MAP_VERSION 110

// The map information, written into the header of every map.
struct MapInfo {
    int version = TESSARY_MAP_VERSION;
    int format = 0;          // 0 NCSA, 1 CERN, 2 client-side map in HTML
    CString title;           // a client-side map's name
    CString description;
    CString author;
    CString date;            // time of the last save, asctime form without the line feed
    CString path;            // the picture's directory
    CString image;           // the picture's file name
    CString defaultURL;      // for clicks outside every area; may be empty
};

// "Make New Image Map": asks the user to go and find a picture.
class CNewMapDlg : public CDialog {
public:
    explicit CNewMapDlg(CWnd* pParent = NULL);
    virtual BOOL OnInitDialog() override;
};

class CTessaryDoc : public CDocument {
    DECLARE_DYNCREATE(CTessaryDoc)
    DECLARE_MESSAGE_MAP()
public:
    CTessaryDoc();
    virtual ~CTessaryDoc();

    virtual void SetTitle(LPCSTR lpszTitle) override;
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    virtual BOOL OnNewDocument() override;
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
    virtual void OnIdle() override;

    BOOL SaveWithPrompt(LPCSTR lpszPathName, BOOL bReplace);
    // The name Save As proposes for a map not saved before: the picture's
    // name with the map's extension.
    CString ProposedMapName() const;
    BOOL CheckAreaUrls();
    BOOL CheckExtension(LPCSTR lpszPath);
    BOOL EditMapInfo();
    BOOL LocateImage();
    BOOL LoadImage();
    int ReportImageError(int nReason);
    static void SplitPath(LPCSTR lpszPath, CString* pName, CString* pDirectory);
    void UpdateTitle();

    // A name as the user or the file dialog gives it: TRUE when it names a
    // map in the registry (" /r" at its end, any case); pName gets the name
    // without " /r" and, for a registry map, without a ".map" ending.
    static BOOL DecodeMapName(LPCSTR lpszName, CString* pName);
    // One step of the map check for idle count n.
    void CheckStep(int n);

    // Appends an area; FALSE (nothing stored) when the map is full.
    BOOL AddArea(CMapArea* pArea);
    // Takes the last area off the list and deletes it.
    void RemoveLastArea();
    void DeleteAllAreas();
    void FreeImage();

    enum { imageNameEmpty = 1, imageDataBad = 2 };

    CString m_strImageName;
    CString m_strImageDirectory;
    CString m_strImagePath;
    CString m_strMapName;
    CString m_strMapDirectory;
    CString m_strMapPath;   // the map file, or the bare name of a map in the registry
    CString m_strTitleText;
    ImageRecord* m_pImage = NULL;
    CPalette m_palette;
    CSize m_sizeImage;
    CRect m_rcImage;
    MapInfo m_mapInfo;
    CMapArea* m_pAreas[TESSARY_MAX_AREAS];
    int m_nAreaCount = 0;
    BOOL m_bAllHaveUrls = TRUE;
    BOOL m_bNoneObscured = TRUE;
    int m_nFirstWithoutUrl = 0;
    int m_nFirstObscured = 0;
    CRgn* m_pCoveredRegion = NULL;
    BOOL m_bRegistry = FALSE;
    CString m_strRegistryName;
};

#endif
