/* HTML form controls: field elements, their names and default texts, the
 * SELECT, OPTION and TEXTAREA parse state, and the Windows controls that
 * show the fields: hidden children of the window's view, made while the
 * page is built, sized here and placed by the layout.  Their content is the
 * live form state; the elements keep only the defaults, for a reset.
 *
 * Sizes a page gives are bounded, so that no field outgrows what a window
 * can hold, and so is the number of field windows of one document. */
#define OEMRESOURCE
#include "document/forms.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/bytebuffer.h"
#include "core/hashlist.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/builder.h"
#include "document/document.h"
#include "document/docview.h"
#include "document/element.h"
#include "document/textpool.h"
#include "lumeret_document_ids.h"
#include "media/imagecache.h"

static DocElement *FORM_Element(DocBuilder *b, int index)
{
    return &b->document->elements[index];
}

static int FORM_Is(const char *value, const char *word)
{
    return value && STR_CompareNoCase(value, word) == 0;
}

/* Appends text for an element's offset and 16-bit length; -1 and 0 for
 * none or when nothing could be appended. */
static void FORM_SetText(DocBuilder *b, int index, const char *text, int which)
{
    int offset = -1, length = 0;
    if (text && *text) {
        offset = b->document->text.used;
        length = BLD_AppendText(b->document, text, -1, 0);
        if (length <= 0) {
            offset = -1;
            length = 0;
        }
    }
    DocElement *e = FORM_Element(b, index);
    if (length > 0xFFFF)
        length = 0xFFFF;
    if (which == 0) {
        e->textOffset = offset;
        e->textLength = (uint16_t)length;
    } else if (which == 1) {
        e->nameOffset = offset;
        e->nameLength = (uint16_t)length;
    } else {
        e->hrefOffset = offset;
        e->hrefLength = (uint16_t)length;
    }
}

enum { FORM_TEXT, FORM_NAME, FORM_HREF };

/* Bounds on what a page may ask of a field.  Far larger values would give
 * windows beyond any screen and sizes that overflow; more windows than this
 * in one document would use up the program's window handles.  Fields past
 * the window limit are kept as elements without a window. */
enum {
    FORM_MAX_COLUMNS = 1000,
    FORM_MAX_ROWS = 200,
    FORM_MAX_TEXT_LIMIT = 65535,
    FORM_MAX_OPTIONS = 10000,
    FORM_MAX_OPTION_WIDTH = 200,     /* characters a list is made wide for */
    FORM_MAX_WINDOWS = 1000
};

static int FORM_Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

/* Appends a field element with its NAME and a FormControl; -1 when the
 * element cannot be made.  A field without its FormControl (no memory)
 * stays a plain element. */
static int FORM_AddField(DocBuilder *b, int kind, const char *name)
{
    int index = BLD_AddElement(b, kind);
    if (index < 0)
        return -1;
    FORM_SetText(b, index, name, FORM_NAME);
    FORM_SetText(b, index, NULL, FORM_TEXT);
    FormControl *control = (FormControl *)calloc(1, sizeof(FormControl));
    if (control) {
        control->formElement = b->formElement;
        FORM_Element(b, index)->control = control;
    }
    return index;
}

/* The average width and the height of a character in the control's own
 * default font. */
struct FieldMetrics {
    int average;
    int height;
};

static FieldMetrics FORM_Metrics(HWND window)
{
    FieldMetrics m = {8, 16};
    HDC dc = GetDC(window);
    if (!dc)
        return m;
    HGDIOBJ old = 0;
    HFONT font = (HFONT)SendMessageA(window, WM_GETFONT, 0, 0);
    if (font)
        old = SelectObject(dc, font);
    TEXTMETRICA tm;
    if (GetTextMetricsA(dc, &tm)) {
        m.average = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
        m.height = tm.tmHeight > 0 ? tm.tmHeight : 1;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    return m;
}

static SIZE FORM_TextExtent(HWND window, const char *text)
{
    SIZE size = {0, 0};
    HDC dc = GetDC(window);
    if (!dc)
        return size;
    HGDIOBJ old = 0;
    HFONT font = (HFONT)SendMessageA(window, WM_GETFONT, 0, 0);
    if (font)
        old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

static void FORM_Resize(HWND window, int width, int height)
{
    MoveWindow(window, 0, 0, width, height, FALSE);
}

/* Makes the field's control window: hidden, a child of the view with the
 * document's next control id, the element's index as its user data and the
 * view's procedure for its class, at the given size (0 by 0 when it can only
 * be known from the window's font).  0 when the window has no view, the
 * document has its fill of windows, or the window cannot be made. */
static HWND FORM_MakeSizedWindow(DocBuilder *b, int index, const char *cls, const char *text,
                                 DWORD style, SIZE size)
{
    FormControl *control = FORM_Element(b, index)->control;
    Document *d = b->document;
    HWND view = b->window ? b->window->viewWindow : 0;
    if (!control || !view || d->nextControlId - DOC_FIRST_CONTROL_ID >= FORM_MAX_WINDOWS)
        return 0;
    HWND window = CreateWindowExA(0, cls, text ? text : "", style, 0, 0, size.cx, size.cy, view,
                                  (HMENU)(UINT_PTR)d->nextControlId, gApp.instance, NULL);
    if (!window)
        return 0;
    d->nextControlId++;
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)index);
    void (*subclass)(HWND) = strcmp(cls, "EDIT") == 0      ? gDocumentView.subclassEditField
                             : strcmp(cls, "BUTTON") == 0  ? gDocumentView.subclassButtonField
                             : strcmp(cls, "LISTBOX") == 0 ? gDocumentView.subclassListField
                                                           : gDocumentView.subclassComboField;
    if (subclass)
        subclass(window);
    control->controlWindow = window;
    return window;
}

static HWND FORM_MakeWindow(DocBuilder *b, int index, const char *cls, const char *text,
                            DWORD style)
{
    SIZE unknown = {0, 0};
    return FORM_MakeSizedWindow(b, index, cls, text, style, unknown);
}

/* The size of a check box or radio button: one picture of the system's
 * check-box bitmap, which holds four across and three down.  The bitmap is
 * read once: it does not change while the program runs, and loading it for
 * every box of a long form costs as much as moving the box. */
static SIZE FORM_CheckBoxSize(void)
{
    static SIZE known;
    if (known.cx > 0)
        return known;
    SIZE size = {13, 13};
    HBITMAP boxes = LoadBitmapA(NULL, MAKEINTRESOURCEA(OBM_CHECKBOXES));
    BITMAP bm;
    if (boxes && GetObjectA(boxes, sizeof bm, &bm)) {
        size.cx = bm.bmWidth / 4;
        size.cy = bm.bmHeight / 3;
    }
    if (boxes)
        DeleteObject(boxes);
    known = size;
    return size;
}

void FORM_Begin(DocBuilder *b, const char *action, const char *method)
{
    int index = BLD_AddElement(b, ELEM_FORM_BEGIN);
    if (index >= 0) {
        FORM_SetText(b, index, action && *action ? action : b->document->url, FORM_HREF);
        FORM_Element(b, index)->method = FORM_Is(method, "post") ? 2 : 1;
        b->formElement = index;
    }
    b->inSelect = 0;
    b->optionPending = 0;
    b->selectElement = -1;
}

void FORM_End(DocBuilder *b)
{
    BLD_AddElement(b, ELEM_FORM_END);
}

static int FORM_InputKind(const char *type)
{
    static const struct { const char *word; int kind; } kinds[] = {
        {"text", ELEM_INPUT_TEXT},       {"password", ELEM_INPUT_PASSWORD},
        {"checkbox", ELEM_INPUT_CHECKBOX}, {"radio", ELEM_INPUT_RADIO},
        {"submit", ELEM_INPUT_SUBMIT},   {"reset", ELEM_INPUT_RESET},
        {"hidden", ELEM_INPUT_HIDDEN},   {"image", ELEM_INPUT_IMAGE},
    };
    for (size_t i = 0; i < sizeof(kinds) / sizeof(kinds[0]); i++) {
        if (FORM_Is(type, kinds[i].word))
            return kinds[i].kind;
    }
    return ELEM_INPUT_TEXT;
}

/* Text and password fields: an EDIT of columns by rows characters, with the
 * MAXLENGTH limit. */
static void FORM_MakeEdit(DocBuilder *b, int index, const char *value, DWORD style, int columns,
                          int rows, const char *maxLength)
{
    columns = FORM_Clamp(columns, 1, FORM_MAX_COLUMNS);
    rows = FORM_Clamp(rows, 1, FORM_MAX_ROWS);
    if (rows > 1)
        style |= ES_MULTILINE | ES_WANTRETURN;
    HWND window = FORM_MakeWindow(b, index, "EDIT", value, style);
    if (!window)
        return;
    FieldMetrics m = FORM_Metrics(window);
    FORM_Resize(window, m.average * (columns + 2), m.height * rows + 10);
    int limit = maxLength ? BLD_ReadNumber(maxLength) : 0;
    if (limit > 0)
        SendMessageA(window, EM_LIMITTEXT, (WPARAM)FORM_Clamp(limit, 1, FORM_MAX_TEXT_LIMIT), 0);
}

/* Submit and reset buttons: the label's extent plus 10 by 7. */
static void FORM_MakeButton(DocBuilder *b, int index, const char *label)
{
    HWND window = FORM_MakeWindow(b, index, "BUTTON", label, WS_CHILD | BS_PUSHBUTTON);
    if (!window)
        return;
    SIZE size = FORM_TextExtent(window, label);
    FORM_Resize(window, size.cx + 10, size.cy + 7);
}

void FORM_AddInput(DocBuilder *b, int checked, int disabled, const char *max, const char *min,
                   const char *name, const char *size, const char *type, const char *value,
                   const char *maxLength, const char *align, const char *imageAddress)
{
    b->runOpen = 0;
    int kind = FORM_InputKind(type);
    int index = FORM_AddField(b, kind, name);
    if (index < 0)
        return;
    FormControl *control = FORM_Element(b, index)->control;
    char label[256];
    switch (kind) {
    case ELEM_INPUT_TEXT: {
        int columns = 20, rows = 1;
        int number = size ? BLD_ReadNumber(size) : 0;
        if (number > 0) {
            columns = number;
            if (strchr(size, ',') && sscanf(size, "%d,%d", &columns, &rows) < 2)
                rows = 1;
        }
        rows = FORM_Clamp(rows, 1, FORM_MAX_ROWS);
        if (control && rows > 1)
            control->multiLine = 1;
        FORM_SetText(b, index, value, FORM_TEXT);
        FORM_MakeEdit(b, index, value, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, columns, rows,
                      maxLength);
        break;
    }
    case ELEM_INPUT_PASSWORD: {
        int number = size ? BLD_ReadNumber(size) : 0;
        FORM_SetText(b, index, value, FORM_TEXT);
        FORM_MakeEdit(b, index, value, WS_CHILD | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL,
                      number > 0 ? number : 20, 1, maxLength);
        break;
    }
    case ELEM_INPUT_CHECKBOX:
    case ELEM_INPUT_RADIO: {
        if (kind == ELEM_INPUT_CHECKBOX)
            FORM_SetText(b, index, value ? value : "on", FORM_TEXT);
        else
            FORM_SetText(b, index, value, FORM_TEXT);
        if (control)
            control->initialState = checked ? 1 : 0;
        /* Radio buttons are checked by the view, by NAME: an automatic one
         * would also uncheck every other radio button of the view, which is
         * one dialog group to the system. */
        DWORD style = WS_CHILD | (kind == ELEM_INPUT_CHECKBOX ? BS_AUTOCHECKBOX : BS_RADIOBUTTON);
        /* Made at its size: a move after the making costs a third as
         * much again. */
        HWND window = FORM_MakeSizedWindow(b, index, "BUTTON", "", style, FORM_CheckBoxSize());
        if (!window)
            break;
        if (checked)
            SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
        break;
    }
    case ELEM_INPUT_SUBMIT:
        STR_CopyN(label, value ? value : RES_GetString(IDS_FORM_SUBMIT), sizeof(label) - 1);
        FORM_SetText(b, index, label, FORM_TEXT);
        FORM_MakeButton(b, index, label);
        break;
    case ELEM_INPUT_RESET:
        STR_CopyN(label, value ? value : RES_GetString(IDS_FORM_RESET), sizeof(label) - 1);
        FORM_MakeButton(b, index, label);
        break;
    case ELEM_INPUT_HIDDEN:
        FORM_SetText(b, index, value, FORM_TEXT);
        break;
    case ELEM_INPUT_IMAGE: {
        FORM_SetText(b, index, "Submit form", FORM_HREF);
        DocElement *e = FORM_Element(b, index);
        e->flags |= EF_LINK | EF_ISMAP;
        e->align = FORM_Is(align, "top") ? ALIGN_TOP
                 : FORM_Is(align, "middle") ? ALIGN_MIDDLE : ALIGN_BOTTOM;
        /* The picture has this element as its user, like any image, so
         * that destroying the document releases it. */
        ImageInfo *image = IMG_GetImage(imageAddress, 0, 0, b->document, index);
        FORM_Element(b, index)->kindData2.image = image;
        break;
    }
    default:
        break;
    }
}

void FORM_BeginSelect(DocBuilder *b, const char *name, int multiple, const char *size)
{
    int rows = size ? BLD_ReadNumber(size) : 1;
    int kind = multiple ? ELEM_SELECT_MULTI : rows >= 2 ? ELEM_SELECT_LIST : ELEM_SELECT_COMBO;
    /* A multiple list of one row (or of none) shows four. */
    if (kind == ELEM_SELECT_MULTI && rows <= 1)
        rows = 4;
    rows = FORM_Clamp(rows, 1, FORM_MAX_ROWS);
    int index = FORM_AddField(b, kind, name);
    if (index >= 0 && FORM_Element(b, index)->control) {
        FormControl *control = FORM_Element(b, index)->control;
        control->optionValues = HLIST_New();
        HWND window = 0;
        if (kind == ELEM_SELECT_COMBO)
            window = FORM_MakeWindow(b, index, "COMBOBOX", "",
                                     WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST);
        else
            window = FORM_MakeWindow(b, index, "LISTBOX", "",
                                     WS_CHILD | WS_BORDER | WS_VSCROLL |
                                         (kind == ELEM_SELECT_MULTI ? LBS_EXTENDEDSEL : 0));
        /* rows whole rows inside the border: a list trims itself to whole
         * rows, and would show one row less without it */
        if (window && kind != ELEM_SELECT_COMBO)
            FORM_Resize(window, 0,
                        FORM_Metrics(window).height * rows + 2 * GetSystemMetrics(SM_CYBORDER));
    }
    b->inSelect = 1;
    b->selectElement = index;
    b->selectIsList = kind == ELEM_SELECT_LIST;
    b->selectIsMulti = kind == ELEM_SELECT_MULTI;
    b->optionPending = 0;
    b->optionCount = 0;
    b->longestOption = 0;
    b->optionText[0] = '\0';
    b->optionTextLength = 0;
}

void FORM_BeginOption(DocBuilder *b, int selected, const char *value)
{
    FORM_FlushOption(b);
    if (!b->inSelect)
        return;
    b->optionPending = 1;
    b->optionSelected = selected;
    if (value) {
        STR_CopyN(b->optionValue, value, BLD_NAME_MAX);
        b->optionHasValue = 1;
    } else {
        b->optionHasValue = 0;
    }
}

static const FormControl *FORM_SelectControl(DocBuilder *b)
{
    if (b->selectElement < 0 || b->selectElement >= b->document->elementCount)
        return 0;
    return FORM_Element(b, b->selectElement)->control;
}

/* Selects one item of a select's control the way its kind selects. */
static void FORM_SelectItem(HWND window, int kind, int item)
{
    if (!window)
        return;
    if (kind == ELEM_SELECT_COMBO)
        SendMessageA(window, CB_SETCURSEL, (WPARAM)item, 0);
    else if (kind == ELEM_SELECT_MULTI)
        SendMessageA(window, LB_SETSEL, TRUE, (LPARAM)item);
    else
        SendMessageA(window, LB_SETCURSEL, (WPARAM)item, 0);
}

void FORM_FlushOption(DocBuilder *b)
{
    if (!b->optionPending || b->selectElement == -1)
        return;
    while (b->optionTextLength > 0) {
        char c = b->optionText[b->optionTextLength - 1];
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f')
            break;
        b->optionText[--b->optionTextLength] = '\0';
    }
    const FormControl *control = FORM_SelectControl(b);
    HashList *values = control ? control->optionValues : 0;
    /* Entries are appended by position, also when a value repeats an
     * earlier one, so that item i of the control is always entry i. */
    if (values && HLIST_Count(values) < FORM_MAX_OPTIONS) {
        const char *key = b->optionHasValue ? b->optionValue : b->optionText;
        int keyOffset = HLIST_AddText(values, key);
        int entry = keyOffset < 0 ? -1
                  : HLIST_AddEntry(values, keyOffset, -1, b->optionSelected ? 1 : 0);
        HWND window = control->controlWindow;
        int kind = FORM_Element(b, b->selectElement)->kind;
        if (entry >= 0 && window) {
            UINT add = kind == ELEM_SELECT_COMBO ? CB_ADDSTRING : LB_ADDSTRING;
            int item = (int)SendMessageA(window, add, 0, (LPARAM)b->optionText);
            if (item != entry) {
                /* the control and the values no longer line up: drop both */
                if (item >= 0)
                    SendMessageA(window, kind == ELEM_SELECT_COMBO ? CB_DELETESTRING
                                                                  : LB_DELETESTRING,
                                 (WPARAM)item, 0);
                HLIST_RemoveAt(values, entry);
                entry = -1;
            } else if (b->optionSelected) {
                FORM_SelectItem(window, kind, item);
            }
        }
        if (entry >= 0) {
            if (b->optionTextLength > b->longestOption)
                b->longestOption = b->optionTextLength;
            b->optionCount++;
            if (b->optionSelected && !b->selectIsMulti)
                FORM_SetText(b, b->selectElement, b->optionText, FORM_TEXT);
        }
    }
    b->optionText[0] = '\0';
    b->optionTextLength = 0;
}

/* The end of a select: the first option is selected when none is, and the
 * control is sized for its options. */
static void FORM_FinishSelect(DocBuilder *b)
{
    const FormControl *control = FORM_SelectControl(b);
    HashList *values = control ? control->optionValues : 0;
    int count = values ? HLIST_Count(values) : 0;
    if (count == 0)
        return;
    int longest = b->longestOption;
    int anySelected = 0;
    for (int i = 0; i < count; i++) {
        const char *key = 0;
        uintptr_t selected = 0;
        if (HLIST_GetAt(values, i, &key, 0, &selected) == 0) {
            if (key && (int)strlen(key) > longest)
                longest = (int)strlen(key);
            anySelected |= selected != 0;
        }
    }
    int kind = FORM_Element(b, b->selectElement)->kind;
    HWND window = control->controlWindow;
    if (!anySelected) {
        HLIST_SetData(values, 0, 1);
        FORM_SelectItem(window, kind, 0);
    }
    if (!window)
        return;
    longest = FORM_Clamp(longest, 10, FORM_MAX_OPTION_WIDTH);
    FieldMetrics m = FORM_Metrics(window);
    RECT r;
    GetWindowRect(window, &r);
    int height = r.bottom - r.top;
    if (kind == ELEM_SELECT_COMBO)
        height = ((count < 16 ? count : 16) + 2) * m.height;
    FORM_Resize(window, m.average * (longest + 5), height);
}

void FORM_EndSelect(DocBuilder *b)
{
    if (b->inSelect && b->selectElement != -1) {
        FORM_FlushOption(b);
        FORM_FinishSelect(b);
    }
    b->optionSelected = 0;
    b->inSelect = 0;
    b->optionPending = 0;
    b->selectElement = -1;
    b->runOpen = 0;
}

void FORM_BeginTextArea(DocBuilder *b, const char *cols, const char *name, const char *rows)
{
    int index = FORM_AddField(b, ELEM_TEXTAREA, name);
    if (index < 0)
        return;
    FormControl *control = FORM_Element(b, index)->control;
    if (control) {
        control->multiLine = 1;
        int columns = cols ? BLD_ReadNumber(cols) : 40;
        int lines = rows ? BLD_ReadNumber(rows) : 4;
        columns = FORM_Clamp(columns, 1, FORM_MAX_COLUMNS);
        lines = FORM_Clamp(lines, 1, FORM_MAX_ROWS);
        HWND window = FORM_MakeWindow(b, index, "EDIT", "",
                                      WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                          ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                                          ES_WANTRETURN);
        if (window) {
            FieldMetrics m = FORM_Metrics(window);
            FORM_Resize(window, m.average * columns, m.height * lines + 26);
        }
    }
    b->textAreaText = BUF_New();
    b->textAreaOpen = b->textAreaText != NULL;
}

void FORM_EndTextArea(DocBuilder *b)
{
    if (!b->textAreaOpen)
        return;
    /* Closed in every case, so that text after a field that could not be
     * made does not keep going into the field's buffer. */
    b->textAreaOpen = 0;
    ByteBuffer *text = b->textAreaText;
    b->textAreaText = NULL;
    DocElement *e = FORM_Element(b, b->current);
    if (e->control && BUF_PutChar(text, 0) == 0) {
        const char *collected = (const char *)BUF_Data(text);
        FORM_SetText(b, b->current, collected, FORM_TEXT);
        if (e->control->controlWindow)
            SetWindowTextA(e->control->controlWindow, collected);
    }
    BUF_Delete(text);
    b->runOpen = 0;
}

void FORM_ShowFields(Document *document, int showCommand)
{
    if (!document || !document->elements || document->elementCount == 0)
        return;
    /* A page that made no field window has none to show or hide: a long
     * page's elements are not walked each time it is shown or left. */
    if (document->nextControlId == DOC_FIRST_CONTROL_ID)
        return;
    for (int i = 0; i >= 0 && i < document->elementCount; i = document->elements[i].next) {
        FormControl *control = document->elements[i].control;
        if (control && control->controlWindow)
            ShowWindow(control->controlWindow, showCommand);
    }
}

/* The element's default text, or empty; null when no memory. */
static char *FORM_DefaultText(Document *d, const DocElement *e)
{
    int length = e->textOffset >= 0 && e->textOffset + e->textLength <= d->text.used
                     ? e->textLength : 0;
    char *text = (char *)malloc((size_t)length + 1);
    if (!text)
        return 0;
    if (length > 0)
        memcpy(text, TXT_At(&d->text, e->textOffset), (size_t)length);
    text[length] = 0;
    return text;
}

/* The first option marked selected, -1 when none is. */
static int FORM_FirstSelected(HashList *values)
{
    int count = values ? HLIST_Count(values) : 0;
    for (int i = 0; i < count; i++) {
        uintptr_t selected = 0;
        if (HLIST_GetAt(values, i, 0, 0, &selected) == 0 && selected)
            return i;
    }
    return -1;
}

static void FORM_ResetField(Document *d, const DocElement *e)
{
    HWND window = e->control->controlWindow;
    HashList *values = e->control->optionValues;
    switch (e->kind) {
    case ELEM_INPUT_TEXT:
    case ELEM_INPUT_PASSWORD:
    case ELEM_TEXTAREA: {
        char *text = FORM_DefaultText(d, e);
        if (text)
            SetWindowTextA(window, text);
        free(text);
        break;
    }
    case ELEM_INPUT_CHECKBOX:
    case ELEM_INPUT_RADIO:
        SendMessageA(window, BM_SETCHECK, e->control->initialState ? BST_CHECKED : BST_UNCHECKED,
                     0);
        break;
    case ELEM_SELECT_COMBO:
    case ELEM_SELECT_LIST: {
        int first = FORM_FirstSelected(values);
        if (first >= 0)
            SendMessageA(window, e->kind == ELEM_SELECT_COMBO ? CB_SETCURSEL : LB_SETCURSEL,
                         (WPARAM)first, 0);
        break;
    }
    case ELEM_SELECT_MULTI: {
        int count = values ? HLIST_Count(values) : 0;
        for (int i = 0; i < count; i++) {
            uintptr_t selected = 0;
            HLIST_GetAt(values, i, 0, 0, &selected);
            SendMessageA(window, LB_SETSEL, selected ? TRUE : FALSE, (LPARAM)i);
        }
        break;
    }
    default:
        break;
    }
}

void FORM_Reset(WindowRecord *window, int element)
{
    Document *d = window ? window->currentDoc : 0;
    if (!d || element < 0 || element >= d->elementCount || !d->elements[element].control)
        return;
    int form = d->elements[element].control->formElement;
    for (int i = form; i >= 0 && i < d->elementCount && d->elements[i].kind != ELEM_FORM_END;
         i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        if (e->control && e->control->controlWindow)
            FORM_ResetField(d, e);
    }
}
