// CObject, run-time class records and the framework's exceptions.
#include "mapeditor/framework/fwobject.h"

// Links classes to static records that point to their base's record, so type tests walk a chain
// and objects can be created by class; CObject's record has no base and ends the walk. The throw
// functions allocate exceptions with new, and the catcher frees them through Delete.
const CRuntimeClass CObject::classCObject = { "CObject", (int)sizeof(CObject), NULL, NULL };

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == NULL)
        return NULL;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at this, so a class counts as derived from itself.
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowUserException()
{
    throw new CUserException;
}
