// CTessaryDoc.
#include "mapeditor/tessary_doc.h"

#include "mapeditor/map_area.h"


IMPLEMENT_DYNCREATE(CTessaryDoc, CDocument)

CTessaryDoc::CTessaryDoc()
{
    for (CMapArea*& p : m_pAreas)
        p = NULL;
}

CTessaryDoc::~CTessaryDoc()
{
    for (int i = 0; i < m_nAreaCount; i++)
        delete m_pAreas[i];
}

BOOL CTessaryDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    if (!CDocument::OnOpenDocument(lpszPathName))
        return FALSE;
    CString name(lpszPathName);
    if (!(name.GetLength() >= 3 && name.Right(3) == " /r") &&
        ::GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    m_strMapPath = name;
    return TRUE;
}
