/* The form-field windows inside the document view: keeping them at their
 * elements' places as the view scrolls and the layout moves them, their
 * keys (TAB and Shift+TAB between fields, ESC back to the frame, ENTER to
 * send the form), scrolling a field into view, and the radio buttons that
 * share a name.
 *
 * Each field is a control of its own class whose procedure is replaced by
 * one of the four below; the class's own procedure is kept once per class,
 * since every control of a class starts with the same one. */
#include "shell/view.h"

#include <string.h>

#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/formsubmit.h"
#include "document/textpool.h"
#include "lumeret_shell_ids.h"

static WNDPROC gEditClassProc;
static WNDPROC gButtonClassProc;
static WNDPROC gListClassProc;
static WNDPROC gComboClassProc;

/* Kinds of element that have a field window. */
static int IsWindowedKind(int kind)
{
    return (kind >= ELEM_INPUT_TEXT && kind <= ELEM_TEXTAREA) || kind == ELEM_SELECT_MULTI;
}

static HWND FieldWindow(const DocElement *e)
{
    return IsWindowedKind(e->kind) && e->control ? e->control->controlWindow : 0;
}

void GDOC_PlaceFormControls(WindowRecord *w)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || !w->viewWindow)
        return;
    for (int i = GDOC_FirstElement(d); i >= 0; i = GDOC_NextElement(d, i)) {
        const DocElement *e = &d->elements[i];
        HWND field = FieldWindow(e);
        if (!field)
            continue;
        int x = e->rect.left - w->scrollX, y = e->rect.top - w->scrollY;
        /* a field already in place is left alone: a page of many fields is
         * placed again after every block of data */
        RECT r;
        GetWindowRect(field, &r);
        MapWindowPoints(HWND_DESKTOP, w->viewWindow, (POINT *)&r, 2);
        if (r.left == x && r.top == y)
            continue;
        SetWindowPos(field, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

/* The view's record and document of a field window, and its element. */
struct FieldContext {
    WindowRecord *w;
    Document *d;
    int element;
};

static int GetFieldContext(HWND field, FieldContext *c)
{
    c->w = GDOC_GetRecord(GetParent(field));
    c->d = c->w ? c->w->currentDoc : 0;
    c->element = (int)GetWindowLongPtrA(field, GWLP_USERDATA);
    return c->d && c->element >= 0 && c->element < c->d->elementCount &&
           c->d->elements[c->element].control &&
           c->d->elements[c->element].control->controlWindow == field;
}

/* Whether Shift is held at this key: read from the keyboard, so that a
 * Shift released over another window is never taken as still held. */
static int ShiftHeld(void)
{
    return GetKeyState(VK_SHIFT) < 0;
}

void GDOC_ScrollControlIntoView(WindowRecord *w, int element)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || !w->viewWindow || element < 0 || element >= d->elementCount || d->maxScrollY == 0)
        return;
    const DocElement *e = &d->elements[element];
    RECT client;
    GetClientRect(w->viewWindow, &client);
    int top = e->rect.top - w->scrollY, bottom = e->rect.bottom - w->scrollY;
    if (top >= client.top && bottom <= client.bottom)
        return;
    int delta = top < client.top ? top - client.top - 2 : bottom - client.bottom + 2;
    int old = w->scrollY;
    int offset = old + delta;
    if (offset > d->maxScrollY)
        offset = d->maxScrollY;
    if (offset < 0)
        offset = 0;
    if (offset == old)
        return;
    w->scrollY = offset;
    SetScrollPos(w->viewWindow, SB_VERT, offset / (d->scrollUnit > 0 ? d->scrollUnit : 1), TRUE);
    ScrollWindow(w->viewWindow, 0, old - offset, 0, &client);
    GDOC_PlaceFormControls(w);
    UpdateWindow(w->viewWindow);
}

/* The form's begin element of a field (0 for fields before any FORM). */
static int FormOf(Document *d, int element)
{
    const FormControl *control = d->elements[element].control;
    int form = control ? control->formElement : 0;
    return form >= 0 && form < d->elementCount ? form : 0;
}

void GDOC_TabToNextControl(HWND field)
{
    FieldContext c;
    if (!GetFieldContext(field, &c))
        return;
    Document *d = c.d;
    int form = FormOf(d, c.element);
    int target = -1;
    if (!ShiftHeld()) {
        for (int i = GDOC_NextElement(d, c.element); i >= 0 && target < 0;
             i = GDOC_NextElement(d, i))
            if (FieldWindow(&d->elements[i]))
                target = i;
        for (int i = form; i >= 0 && target < 0; i = GDOC_NextElement(d, i))
            if (FieldWindow(&d->elements[i]))
                target = i;
    } else {
        for (int i = form; i >= 0 && i != c.element; i = GDOC_NextElement(d, i))
            if (FieldWindow(&d->elements[i]))
                target = i;
        if (target < 0) {
            for (int i = form; i >= 0; i = GDOC_NextElement(d, i)) {
                if (i != form && d->elements[i].kind == ELEM_FORM_END)
                    break;
                if (FieldWindow(&d->elements[i]))
                    target = i;
            }
        }
    }
    if (target < 0)
        return;
    SetFocus(FieldWindow(&d->elements[target]));
    GDOC_ScrollControlIntoView(c.w, target);
}

int GDOC_SameRadioGroup(Document *d, int a, int b)
{
    if (!d || a < 0 || b < 0 || a >= d->elementCount || b >= d->elementCount)
        return 0;
    if (a == b)
        return 1;
    const DocElement *x = &d->elements[a], *y = &d->elements[b];
    if (x->nameLength != y->nameLength)
        return 0;
    if (x->nameLength == 0)
        return 1;
    if (x->nameOffset < 0 || y->nameOffset < 0 || x->nameOffset + x->nameLength > d->text.used ||
        y->nameOffset + y->nameLength > d->text.used)
        return 0;
    return memcmp(TXT_At(&d->text, x->nameOffset), TXT_At(&d->text, y->nameOffset),
                  x->nameLength) == 0;
}

/* Groups span the whole document, across forms. */
void GDOC_CheckRadioGroup(Document *d, int clicked)
{
    if (!d || d->elementCount == 0 || clicked < 0 || clicked >= d->elementCount)
        return;
    for (int i = 0; i < d->elementCount; i++) {
        const DocElement *e = &d->elements[i];
        if (e->kind != ELEM_INPUT_RADIO || !e->control || !e->control->controlWindow ||
            !GDOC_SameRadioGroup(d, clicked, i))
            continue;
        SendMessageA(e->control->controlWindow, BM_SETCHECK,
                     i == clicked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

/* The field's NAME begins with "isindex" (case counts). */
static int IsIndexField(Document *d, const DocElement *e)
{
    return e->nameLength >= 7 && e->nameOffset >= 0 && e->nameOffset + 7 <= d->text.used &&
           memcmp(TXT_At(&d->text, e->nameOffset), "isindex", 7) == 0;
}

static void FocusFrame(WindowRecord *w)
{
    if (w && w->frameWindow)
        SetFocus(w->frameWindow);
}

enum { FIELD_EDIT, FIELD_BUTTON, FIELD_LIST, FIELD_COMBO };

/* The keys every field handles; 1 when the message is swallowed. */
static int CommonKey(HWND field, UINT message, WPARAM key)
{
    int down = message == WM_KEYDOWN;
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR)
        return 0;
    if (message == WM_CHAR) {
        /* the characters of TAB and ESC; Shift has none */
        return key == '\t' || key == 27;
    }
    switch (key) {
    case VK_TAB:
        if (down)
            GDOC_TabToNextControl(field);
        return 1;
    case VK_SHIFT:
        return 1;
    case VK_ESCAPE:
        if (down && !ShiftHeld()) {
            FieldContext c;
            c.w = GDOC_GetRecord(GetParent(field));
            FocusFrame(c.w);
        }
        return 1;
    }
    return 0;
}

static LRESULT FieldProc(int type, WNDPROC classProc, HWND field, UINT message, WPARAM wParam,
                         LPARAM lParam)
{
    if (CommonKey(field, message, wParam))
        return 0;
    FieldContext c;
    switch (message) {
    case WM_KEYDOWN:
        if (wParam != VK_RETURN || (type != FIELD_EDIT && type != FIELD_BUTTON))
            break;
        if (ShiftHeld())
            return 0;
        if (!GetFieldContext(field, &c))
            return 0;
        if (type == FIELD_EDIT && c.d->elements[c.element].control->multiLine)
            return 0;   /* its line break comes with the character */
        FocusFrame(c.w);
        if (type == FIELD_EDIT && IsIndexField(c.d, &c.d->elements[c.element]))
            FORM_SubmitIsIndex(c.w, c.element);
        else
            FORM_Submit(c.w, c.element, 0);
        return 0;
    case WM_KEYUP:
    case WM_CHAR:
        if (type == FIELD_EDIT && (wParam == VK_RETURN || wParam == '\r' || wParam == '\n')) {
            if (!GetFieldContext(field, &c) || !c.d->elements[c.element].control->multiLine)
                return 0;   /* no beep in a single-line field */
        }
        break;
    case WM_SETCURSOR:
        if (type == FIELD_EDIT) {
            WindowRecord *w = GDOC_GetRecord(GetParent(field));
            if (w && w->frameWindow && GetForegroundWindow() != w->frameWindow)
                return 1;
        }
        break;
    case WM_COMMAND:
        if (type == FIELD_EDIT && HIWORD(wParam) == 1) {
            switch (LOWORD(wParam)) {
            case CMD_CUT: SendMessageA(field, WM_CUT, 0, 0); return 0;
            case CMD_COPY: SendMessageA(field, WM_COPY, 0, 0); return 0;
            case CMD_PASTE: SendMessageA(field, WM_PASTE, 0, 0); return 0;
            case CMD_SELECT_ALL: SendMessageA(field, EM_SETSEL, 0, 32767); return 0;
            case CMD_UNDO: SendMessageA(field, WM_UNDO, 0, 0); return 0;
            }
        }
        break;
    }
    return CallWindowProcA(classProc, field, message, wParam, lParam);
}

static LRESULT CALLBACK GDOC_EditFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FieldProc(FIELD_EDIT, gEditClassProc, field, message, wParam, lParam);
}

/* A check box or radio button of a page has no label of its own, around
 * which the system would draw the focus: a dotted frame on the box's edge
 * shows where the next key goes. */
static int IsBoxField(HWND field)
{
    LONG type = GetWindowLongA(field, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
           type == BS_AUTORADIOBUTTON;
}

static void DrawBoxFocus(HWND field)
{
    RECT r;
    GetClientRect(field, &r);
    HDC dc = GetDC(field);
    if (!dc)
        return;
    COLORREF mark = GetSysColor(COLOR_WINDOWTEXT);
    for (int x = 0; x < r.right; x += 2) {
        SetPixel(dc, x, 0, mark);
        SetPixel(dc, x, r.bottom - 1, mark);
    }
    for (int y = 0; y < r.bottom; y += 2) {
        SetPixel(dc, 0, y, mark);
        SetPixel(dc, r.right - 1, y, mark);
    }
    ReleaseDC(field, dc);
}

static LRESULT CALLBACK GDOC_ButtonFieldProc(HWND field, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    LRESULT result = FieldProc(FIELD_BUTTON, gButtonClassProc, field, message, wParam, lParam);
    switch (message) {
    case WM_KILLFOCUS:
        if (IsBoxField(field))
            InvalidateRect(field, 0, TRUE);
        break;
    /* the messages after which the box may have drawn itself again */
    case WM_PAINT:
    case WM_SETFOCUS:
    case WM_ENABLE:
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case BM_SETCHECK:
    case BM_SETSTATE:
        if (GetFocus() == field && IsBoxField(field))
            DrawBoxFocus(field);
        break;
    }
    return result;
}

static LRESULT CALLBACK GDOC_ListFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FieldProc(FIELD_LIST, gListClassProc, field, message, wParam, lParam);
}

static LRESULT CALLBACK GDOC_ComboFieldProc(HWND field, UINT message, WPARAM wParam,
                                            LPARAM lParam)
{
    return FieldProc(FIELD_COMBO, gComboClassProc, field, message, wParam, lParam);
}

static void Subclass(HWND field, WNDPROC proc, WNDPROC *classProc)
{
    WNDPROC previous = (WNDPROC)SetWindowLongPtrA(field, GWLP_WNDPROC, (LONG_PTR)proc);
    if (previous && previous != proc)
        *classProc = previous;
}

void GDOC_SubclassEditField(HWND field)
{
    Subclass(field, GDOC_EditFieldProc, &gEditClassProc);
}

void GDOC_SubclassButtonField(HWND field)
{
    Subclass(field, GDOC_ButtonFieldProc, &gButtonClassProc);
}

void GDOC_SubclassListField(HWND field)
{
    Subclass(field, GDOC_ListFieldProc, &gListClassProc);
}

void GDOC_SubclassComboField(HWND field)
{
    Subclass(field, GDOC_ComboFieldProc, &gComboClassProc);
}
