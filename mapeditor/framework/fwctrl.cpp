// The control wrappers: owner drawing and text access.
#include "mapeditor/framework/fwctrl.h"

// Hands the parent's owner-draw messages to the control's own drawing.
template <class TControl>
static BOOL OwnerDrawNotify(TControl* pControl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // The message decides what lParam points to. Any other message returns FALSE and leaves
    // *pResult untouched.
    if (message == WM_DRAWITEM)
        pControl->DrawItem((LPDRAWITEMSTRUCT)lParam);
    else if (message == WM_MEASUREITEM)
        pControl->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
    else
        return FALSE;
    *pResult = TRUE;
    return TRUE;
}

// The text of a list item, by the control's length and text messages.
static void GetItemText(const CWnd* pControl, UINT lengthMessage, UINT textMessage, int nIndex, CString& rString)
{
    int n = (int)pControl->SendMessage(lengthMessage, nIndex);
    // LB_ERR and CB_ERR are both -1, so a bad index yields an empty string.
    if (n < 0) {
        rString.Empty();
        return;
    }
    // The reported length leaves out the terminating null that the text message writes: an item of
    // 5 characters needs room for 6.
    pControl->SendMessage(textMessage, nIndex, (LPARAM)rString.GetBufferSetLength(n + 1));
    rString.ReleaseBuffer();
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only drawing is handed on, as a button has no MeasureItem.
    if (message != WM_DRAWITEM)
        return FALSE;
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    *pResult = TRUE;
    return TRUE;
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    GetItemText(this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return OwnerDrawNotify(this, message, lParam, pResult);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Combo boxes have their own message numbers for the same two requests, so the pair is passed
    // in and the copying is shared.
    GetItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return OwnerDrawNotify(this, message, lParam, pResult);
}
