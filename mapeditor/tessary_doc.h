// The map document: one image map, its picture and its areas in drawing
// order.  Opening, saving and the idle check come with the map readers and
// writers; for now a document opens any existing file or registry map.
#ifndef TESSARY_DOC_H
#define TESSARY_DOC_H

#include "mapeditor/framework/framework.h"

class CMapArea;

#define TESSARY_MAX_AREAS 1024

class CTessaryDoc : public CDocument {
    DECLARE_DYNCREATE(CTessaryDoc)
public:
    CTessaryDoc();
    virtual ~CTessaryDoc();

    virtual BOOL OnOpenDocument(LPCSTR lpszPathName) override;

    CString m_strMapPath;   // the map file, or the bare name of a map in the registry
    CMapArea* m_pAreas[TESSARY_MAX_AREAS];
    int m_nAreaCount = 0;
};

#endif
