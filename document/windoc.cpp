/* Showing documents in window records (see windoc.h). */
#include "document/windoc.h"

#include <stdlib.h>

#include "core/hashlist.h"
#include "document/document.h"
#include "document/forms.h"
#include "document/wintitle.h"

void WIN_SetCurrentDoc(Document *document, WindowRecord *window)
{
    if (!document || !window)
        return;
    if (window->currentDoc != document) {
        document->shownBy++;
        window->currentDoc = document;
        window->scrollY = document->savedScrollY;
        window->scrollX = document->savedScrollX;
    }
    STR_SetWindowTitle(window);
    FORM_ShowFields(document, SW_SHOW);
}

void WIN_ReleaseCurrentDoc(Document *document, WindowRecord *window)
{
    if (!document || !window)
        return;
    if (window->viewWindow)
        FORM_ShowFields(document, SW_HIDE);
    document->savedScrollY = window->scrollY;
    document->savedScrollX = window->scrollX;
    document->shownBy--;
    /* An incomplete document is thrown away, and so is one the cache does
     * not hold (a source view): no one else keeps it once it is released. */
    int index = HLIST_FindByData(&window->docCache, 0, 0, (uintptr_t)document);
    if (!document->complete || index < 0) {
        if (index >= 0)
            HLIST_RemoveAt(&window->docCache, index);
        if (window->currentDoc == document)
            window->currentDoc = 0;
        DOC_Destroy(window, document);
        free(document);
        return;
    }
    if (window->currentDoc == document)
        window->currentDoc = 0;
}
