/* The form-field windows inside the document view: keeping them at their
 * elements' places as the view scrolls and the layout moves them, and the
 * radio buttons that share a name. */
#include "shell/view.h"

#include <string.h>

#include "core/document.h"
#include "core/window.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/textpool.h"

void GDOC_PlaceFormControls(WindowRecord *w)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d)
        return;
    for (int i = 0; i < d->elementCount; i++) {
        const DocElement *e = &d->elements[i];
        if (!e->control || !e->control->controlWindow)
            continue;
        SetWindowPos(e->control->controlWindow, 0, e->rect.left - w->scrollX,
                     e->rect.top - w->scrollY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

static int SameName(Document *d, const DocElement *a, const DocElement *b)
{
    if (a->nameLength != b->nameLength)
        return 0;
    if (a->nameLength == 0)
        return 1;
    if (a->nameOffset < 0 || b->nameOffset < 0 || a->nameOffset + a->nameLength > d->text.used ||
        b->nameOffset + b->nameLength > d->text.used)
        return 0;
    return memcmp(TXT_At(&d->text, a->nameOffset), TXT_At(&d->text, b->nameOffset),
                  a->nameLength) == 0;
}

/* Groups span the whole document, across forms. */
void GDOC_CheckRadioGroup(WindowRecord *w, int element)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || element < 0 || element >= d->elementCount)
        return;
    const DocElement *chosen = &d->elements[element];
    for (int i = 0; i < d->elementCount; i++) {
        const DocElement *e = &d->elements[i];
        if (e->kind != ELEM_INPUT_RADIO || !e->control || !e->control->controlWindow)
            continue;
        if (i != element && !SameName(d, chosen, e))
            continue;
        SendMessageA(e->control->controlWindow, BM_SETCHECK,
                     i == element ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}
