/* Form submission: the form data set is built from the live state of the
 * form's controls as URL-encoded name=value pairs joined by "&", and loaded
 * into the same window, as the query of the action's address (GET) or as
 * the request body (POST).  The pair of a password field that goes into an
 * address marks that address secret, before it is loaded. */
#include "document/formsubmit.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/bytebuffer.h"
#include "core/hashlist.h"
#include "core/secreturl.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/textpool.h"
#include "net/loadurl.h"
#include "net/request.h"

// FORM_Begin stores 2 for "post" and 1 for any other or missing method, so 1 is the value tested
// for GET. Buffers bounded by FORM_URL_MAX are declared one byte longer for the terminator.
enum { FORM_URL_MAX = 1024, METHOD_ATTR_GET = 1 };

// Lives on the stack of one submit call, which creates out and deletes it after the load call.
struct DataSet {
    ByteBuffer *out;
    int pairs;
    int inAddress;   /* GET: the pairs become the address's query */
};

// Also ends the walks over next, since a negative index fails here.
static int Valid(Document *d, int i)
{
    return i >= 0 && i < d->elementCount;
}

// Text that was never set has offset -1 and length 0, and fails both tests.
static int PoolRange(Document *d, int offset, int length)
{
    return offset >= 0 && length > 0 && offset + length <= d->text.used;
}

static void PutRaw(DataSet *s, const char *text)
{
    BUF_PutBlock(s->out, text, (int)strlen(text));
}

static void PutPoolEncoded(DataSet *s, Document *d, int offset, int length)
{
    if (PoolRange(d, offset, length))
        BUF_PutFormEncoded(s->out, TXT_At(&d->text, offset), length);
}

/* One pair: the element's name and a value. */
static void Pair(DataSet *s, Document *d, const DocElement *e, const char *value, int length)
{
    // The count goes up even for the first pair, so each later one is preceded by "&".
    if (s->pairs++ > 0)
        PutRaw(s, "&");
    // Taken after the separator, so that what is remembered for a password is "name=value" without
    // the "&".
    int start = BUF_Length(s->out);
    PutPoolEncoded(s, d, e->nameOffset, e->nameLength);
    PutRaw(s, "=");
    // An empty value still leaves "name=" in the data set.
    if (value && length > 0) {
        BUF_PutFormEncoded(s->out, value, length);
        if (s->inAddress && e->kind == ELEM_INPUT_PASSWORD)
            SECRET_RememberPair((const char *)BUF_Data(s->out) + start,
                                BUF_Length(s->out) - start);
    }
}

// The fallback counts when the element has no stored text: a check box given an empty VALUE sends
// "name=on", a radio button without VALUE sends "name=".
static void PairWithText(DataSet *s, Document *d, const DocElement *e, const char *fallback)
{
    if (PoolRange(d, e->textOffset, e->textLength))
        Pair(s, d, e, TXT_At(&d->text, e->textOffset), e->textLength);
    else
        Pair(s, d, e, fallback, (int)strlen(fallback));
}

/* The control window's text, malloc'ed; null when it cannot be had. */
static char *WindowText(HWND control)
{
    // Without a window the result is an empty string, not null; null means only that malloc
    // failed. The caller frees it.
    int n = control ? GetWindowTextLengthA(control) : 0;
    char *text = (char *)malloc((size_t)n + 1);
    if (!text)
        return 0;
    text[0] = 0;
    if (control && n > 0)
        GetWindowTextA(control, text, n + 1);
    return text;
}

static HWND ControlWindow(const DocElement *e)
{
    return e->control ? e->control->controlWindow : 0;
}

// Item numbers of the control match entry numbers of optionValues. With nothing selected the
// control answers -1, and no pair is sent.
static void PairWithOption(DataSet *s, Document *d, const DocElement *e, int index)
{
    const char *key = 0;
    if (index >= 0 && e->control && e->control->optionValues &&
        index < HLIST_Count(e->control->optionValues) &&
        HLIST_GetAt(e->control->optionValues, index, &key, 0, 0) == 0 && key)
        Pair(s, d, e, key, (int)strlen(key));
}

/* A field kept without a window (a document has a bounded number of
 * them) sends its first state: the default text, CHECKED. */
static void DefaultPairs(DataSet *s, Document *d, const DocElement *e)
{
    // Selects have no case here, so one without a window sends nothing.
    switch (e->kind) {
    case ELEM_INPUT_TEXT:
    case ELEM_INPUT_PASSWORD:
    case ELEM_TEXTAREA:
        PairWithText(s, d, e, "");
        break;
    case ELEM_INPUT_CHECKBOX:
    case ELEM_INPUT_RADIO:
        if (e->control && e->control->initialState)
            PairWithText(s, d, e, e->kind == ELEM_INPUT_CHECKBOX ? "on" : "");
        break;
    }
}

static void FieldPairs(DataSet *s, Document *d, const DocElement *e)
{
    HWND control = ControlWindow(e);
    // Hidden inputs never have a window and must reach the switch. Elements that are not fields
    // end up in DefaultPairs, which ignores their kinds, so the caller can pass every element of
    // the form.
    if (!control && e->kind != ELEM_INPUT_HIDDEN) {
        DefaultPairs(s, d, e);
        return;
    }
    switch (e->kind) {
    case ELEM_INPUT_TEXT:
    case ELEM_INPUT_PASSWORD:
    case ELEM_TEXTAREA: {
        char *text = WindowText(control);
        if (text)
            Pair(s, d, e, text, (int)strlen(text));
        free(text);
        break;
    }
    case ELEM_INPUT_CHECKBOX:
    case ELEM_INPUT_RADIO:
        // The window gives only the checked state; the value comes from the element, as the button
        // is made with an empty caption.
        if (control && SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
            PairWithText(s, d, e, e->kind == ELEM_INPUT_CHECKBOX ? "on" : "");
        break;
    case ELEM_SELECT_COMBO:
        if (control)
            PairWithOption(s, d, e, (int)SendMessageA(control, CB_GETCURSEL, 0, 0));
        break;
    case ELEM_SELECT_LIST:
        if (control)
            PairWithOption(s, d, e, (int)SendMessageA(control, LB_GETCURSEL, 0, 0));
        break;
    case ELEM_SELECT_MULTI: {
        int n = control ? (int)SendMessageA(control, LB_GETSELCOUNT, 0, 0) : 0;
        // Covers an empty selection as well as the negative error answer, before n is used as an
        // allocation size.
        if (n <= 0)
            break;
        int *items = (int *)malloc(sizeof(int) * (size_t)n);
        if (!items)
            break;
        // The number of items really copied replaces n; an error answer is negative and the loop
        // does not run.
        n = (int)SendMessageA(control, LB_GETSELITEMS, n, (LPARAM)items);
        for (int i = 0; i < n; i++)
            PairWithOption(s, d, e, items[i]);
        free(items);
        break;
    }
    case ELEM_INPUT_HIDDEN:
        PairWithText(s, d, e, "");
        break;
    }
}

// Gives "name.x=18", or just "x=18" for an input without a name.
static void Coordinate(DataSet *s, Document *d, const DocElement *e, const char *axis, long value)
{
    if (s->pairs++ > 0)
        PutRaw(s, "&");
    PutPoolEncoded(s, d, e->nameOffset, e->nameLength);
    if (e->nameLength > 0)
        PutRaw(s, ".");
    char text[32];
    snprintf(text, sizeof text, "%s=%ld", axis, value);
    PutRaw(s, text);
}

// out must hold FORM_URL_MAX + 1 bytes; it becomes an empty string when the range is not valid.
static void CopyPool(char *out, Document *d, int offset, int length)
{
    out[0] = 0;
    if (PoolRange(d, offset, length))
        TXT_CopyRunTo(out, &d->text, offset, length > FORM_URL_MAX ? FORM_URL_MAX : length);
}

/* The form element of a field: its control's, when that is a form begin. */
static int FormOf(Document *d, const DocElement *e)
{
    // A field before any FORM has formElement 0, so the result can be an element of another kind,
    // and callers check the kind before using form attributes.
    int form = e->control ? e->control->formElement : 0;
    return Valid(d, form) ? form : -1;
}

void FORM_Submit(WindowRecord *w, int element, const POINT *point)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || !Valid(d, element))
        return;
    const DocElement *cause = &d->elements[element];
    int form = FormOf(d, cause);
    if (form < 0)
        return;
    const DocElement *f = &d->elements[form];
    // Fields outside any form are sent by GET, since their start element carries no method.
    int get = f->kind != ELEM_FORM_BEGIN || f->method == METHOD_ATTR_GET;
    DataSet s = {BUF_New(), 0, get};
    if (!s.out)
        return;
    char action[FORM_URL_MAX + 1];
    char referrer[FORM_URL_MAX + 1];
    // Offset -1 makes the action empty, so that a GET falls back to the document's own address.
    CopyPool(action, d, f->kind == ELEM_FORM_BEGIN ? f->hrefOffset : -1, f->hrefLength);
    snprintf(referrer, sizeof referrer, "%s", d->url ? d->url : "");
    if (get) {
        PutRaw(&s, action[0] ? action : referrer);
        PutRaw(&s, "?");
    }
    // Starts at the form element and follows the next links up to the first form end, so pairs
    // come in that order.
    for (int i = form; Valid(d, i) && d->elements[i].kind != ELEM_FORM_END;
         i = d->elements[i].next)
        FieldPairs(&s, d, &d->elements[i]);
    // FieldPairs skips submit buttons, so only the one that caused the submission is sent, after
    // the other fields, and only if it has a name and a label.
    if (cause->kind == ELEM_INPUT_SUBMIT && cause->nameLength > 0 && cause->textLength > 0)
        PairWithText(&s, d, cause, "");
    if (point && cause->kind == ELEM_INPUT_IMAGE) {
        // Counted from the picture's corner inside its border: with point->x 60, rect.left 40 and
        // border 2, x is 18.
        Coordinate(&s, d, cause, "x", (long)point->x - (cause->rect.left + cause->border));
        Coordinate(&s, d, cause, "y", (long)point->y - (cause->rect.top + cause->border));
    }
    // Terminates the data, which is read as a C string from here on.
    BUF_PutChar(s.out, 0);
    const char *from = referrer[0] ? referrer : 0;
    if (get) {
        ACC_LoadURL(w, (const char *)BUF_Data(s.out), 1, 0, 1, 0, 0, from);
    } else {
        // The body needs its own copy because s.out is deleted below; if the copy fails, nothing
        // is loaded.
        char *body = strdup((const char *)BUF_Data(s.out));
        if (body)
            ACC_LoadURL(w, action, 1, 1, 1, 0, body, from);
    }
    BUF_Delete(s.out);
}

// Sends the field's bare encoded text after the "?", without a name or "=".
void FORM_SubmitIsIndex(WindowRecord *w, int element)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || !Valid(d, element))
        return;
    const DocElement *field = &d->elements[element];
    int form = FormOf(d, field);
    char base[FORM_URL_MAX + 1] = "";
    if (form >= 0 && d->elements[form].kind == ELEM_FORM_BEGIN)
        CopyPool(base, d, d->elements[form].hrefOffset, d->elements[form].hrefLength);
    if (!base[0])
        snprintf(base, sizeof base, "%s", d->url ? d->url : "");
    // Drops an earlier query, so a new search replaces it: "page?cats" with "dogs" entered becomes
    // "page?dogs".
    char *query = strchr(base, '?');
    if (query)
        *query = 0;
    DataSet s = {BUF_New(), 0, 1};
    if (!s.out)
        return;
    PutRaw(&s, base);
    PutRaw(&s, "?");
    char *text = WindowText(ControlWindow(field));
    if (text)
        BUF_PutFormEncoded(s.out, text, (int)strlen(text));
    free(text);
    BUF_PutChar(s.out, 0);
    const char *referrer = w->pageRequest ? w->pageRequest->referrer : 0;
    ACC_LoadURL(w, (const char *)BUF_Data(s.out), 1, 0, 1, 0, 0, referrer);
    BUF_Delete(s.out);
}
