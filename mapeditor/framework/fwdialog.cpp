// CDialog and dialog data exchange.
#include "mapeditor/framework/fwdialog.h"

#include <stdlib.h>

#include "mapeditor/framework/fwapp.h"
#include "mapeditor/framework/fwids.h"

// Runs dialogs from templates and moves data between their controls and variables. DoModal and
// Create bracket the Windows call with PrepareForCreation and EndCreation; WM_INITDIALOG then
// leads through DialogProc to OnInitDialog, which fills the controls by UpdateData(FALSE). OK runs
// UpdateData(TRUE), where the DDX functions read and the DDV functions check. Both directions use
// one DoDataExchange, told apart by m_bSaveAndValidate. A failed check throws from
// CDataExchange::Fail, and UpdateData turns that into FALSE, so the dialog stays open.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    ON_COMMAND(ID_HELP, OnHelpCommand)
END_MESSAGE_MAP()

CDialog::~CDialog()
{
    // The handle may outlive its window, so IsWindow is asked before destroying.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

// The dialog window is subclassed by the framework when it is created, so
// every message reaches the message map first; the dialog procedure itself
// only starts the dialog.
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // TRUE lets Windows give the focus to the first control. Otherwise OnInitDialog decides,
    // returning FALSE if it has set the focus itself.
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
        return TRUE;
    return ((CDialog*)pWnd)->OnInitDialog();
}

HWND CDialog::ParentForDialog() const
{
    CWnd* pParent = m_pParentWnd != NULL ? m_pParentWnd : AfxGetMainWnd();
    if (pParent == NULL || pParent->m_hWnd == NULL)
        return NULL;
    HWND h = pParent->m_hWnd;
    // A modal dialog disables its owner, which must be a top-level window: from a view inside a
    // frame this climbs to the frame.
    while ((::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && ::GetParent(h) != NULL)
        h = ::GetParent(h);
    return h;
}

int CDialog::DoModal()
{
    // Keeps PreTranslateMessage out while the dialog runs, since the modal loop of Windows handles
    // the dialog keys itself.
    m_bModal = TRUE;
    PrepareForCreation();
    INT_PTR result = ::DialogBoxParamA(AfxGetResourceHandle(), m_lpszTemplateName, ParentForDialog(), DialogProc, 0);
    EndCreation();
    m_bModal = FALSE;
    // Normally this repeats what EndDialog stored; if the dialog could not be created it records
    // -1.
    m_nModalResult = (int)result;
    return (int)result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDHelp = nIDTemplate;
    m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    // A null argument keeps the parent the object already has.
    if (pParentWnd != NULL)
        m_pParentWnd = pParentWnd;
    PrepareForCreation();
    // Unlike DoModal, this uses the given parent without climbing, so a dialog with a child-style
    // template can sit inside it.
    HWND hWnd = ::CreateDialogParamA(AfxGetResourceHandle(), m_lpszTemplateName,
                                     m_pParentWnd ? m_pParentWnd->m_hWnd : ParentForDialog(), DialogProc, 0);
    EndCreation();
    return hWnd != NULL;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Fields exchanged before the failing one have already been changed when this returns FALSE.
    // Other exceptions pass through.
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnHelpCommand()
{
    CWinApp* pApp = AfxGetApp();
    // The help context is the template's id plus the offset: template 130 asks for 131202.
    if (pApp != NULL)
        pApp->WinHelp(m_nIDHelp + 0x20000, HELP_CONTEXT);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (m_bModal || m_hWnd == NULL)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // IsDialogMessage also dispatches what it accepts, so after TRUE the message must not be
    // dispatched again.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

// Data exchange.

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it. Fail then selects the whole text, ready to be
    // retyped.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (m_hWndLastControl != NULL) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    // The throw means that code after a call to Fail does not run, so a rejected number is not
    // stored.
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        CWnd::FromHandle(h)->GetWindowText(value);
    else
        ::SetWindowTextA(h, value);
}

static BOOL ParseInt(LPCSTR text, long* out, BOOL bSigned)
{
    while (*text == ' ' || *text == '\t')
        text++;
    // The blanks are skipped first so that a minus sign shows here; strtol would accept it.
    if (!bSigned && *text == '-')
        return FALSE;
    char* end;
    long v = strtol(text, &end, 10);
    // No digits were read, as in an empty field.
    if (end == text)
        return FALSE;
    while (*end == ' ' || *end == '\t')
        end++;
    // Trailing blanks are allowed but nothing else: "12 " gives 12, while "12a" is refused.
    if (*end != '\0')
        return FALSE;
    *out = v;
    return TRUE;
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        CWnd::FromHandle(h)->GetWindowText(text);
        long v;
        if (!ParseInt(text, &v, TRUE)) {
            // The message comes before Fail, so the focus moves to the field after the box has
            // closed.
            AfxMessageBox(AFX_IDP_PARSE_INT, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = (int)v;
    } else {
        CString text;
        text.Format("%d", value);
        ::SetWindowTextA(h, text);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        CWnd::FromHandle(h)->GetWindowText(text);
        long v;
        if (!ParseInt(text, &v, FALSE)) {
            AfxMessageBox(AFX_IDP_PARSE_UINT, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = (UINT)v;
    } else {
        CString text;
        text.Format("%u", value);
        ::SetWindowTextA(h, text);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = (int)::SendMessageA(h, BM_GETCHECK, 0, 0);
    else
        ::SendMessageA(h, BM_SETCHECK, value, 0);
}

static BOOL IsRadioButton(HWND h)
{
    UINT code = (UINT)::SendMessageA(h, WM_GETDLGCODE, 0, 0);
    return (code & DLGC_RADIOBUTTON) != 0;
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    // Stays -1 when no button of the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    // nIDC must be the first button of the group. It normally carries WS_GROUP itself, hence the
    // test at the end of the loop; the walk stops at the next control with that style. With the
    // second of three buttons checked, value becomes 1.
    do {
        if (IsRadioButton(h)) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(h, BM_GETCHECK, 0, 0) != 0)
                    value = index;
            } else {
                ::SendMessageA(h, BM_SETCHECK, index == value, 0);
            }
            // Only radio buttons count, so a label between them does not shift the numbers.
            index++;
        }
        h = ::GetWindow(h, GW_HWNDNEXT);
    } while (h != NULL && !(::GetWindowLongA(h, GWL_STYLE) & WS_GROUP));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The exchange runs on every UpdateData, but a control may be subclassed only once; later
    // passes find the handle set.
    if (rControl.m_hWnd == NULL) {
        HWND h = pDX->PrepareCtrl(nIDC);
        rControl.SubclassWindow(h);
    }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    // Call this straight after the DDX_Text of the same field: Fail and the typing limit both act
    // on the last prepared control. A text of exactly nChars passes.
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        CString count, prompt;
        count.Format("%d", nChars);
        AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, count);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        pDX->Fail();
    } else if (!pDX->m_bSaveAndValidate && pDX->m_hWndLastControl != NULL && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, nChars, 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Both bounds are allowed values, and nothing is checked while the controls are being filled.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString prompt, lo, hi;
    lo.Format("%d", minVal);
    hi.Format("%d", maxVal);
    prompt.LoadString(AFX_IDP_PARSE_INT_RANGE);
    // Each placeholder is replaced once, and a missing one is skipped. With bounds 1 and 99, "%1
    // to %2" becomes "1 to 99".
    int p1 = prompt.Find("%1");
    if (p1 >= 0)
        prompt = prompt.Left(p1) + lo + prompt.Mid(p1 + 2);
    int p2 = prompt.Find("%2");
    if (p2 >= 0)
        prompt = prompt.Left(p2) + hi + prompt.Mid(p2 + 2);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}
