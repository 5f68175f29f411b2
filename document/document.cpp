/* Document records (see document.h): making, showing, destroying and
 * copying documents, and the visited-link test. */
#include "document/document.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/atom.h"
#include "core/bytebuffer.h"
#include "core/hashlist.h"
#include "core/memgrow.h"
#include "core/prefs.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/clientmap.h"
#include "document/doccache.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/layout.h"
#include "document/stylesheet.h"
#include "document/tablelayout.h"
#include "document/tables.h"
#include "document/windoc.h"
#include "media/imagecache.h"
#include "net/history.h"
#include "net/request.h"

DocumentWindows gDocumentWindows;

// Null stays null. DOC_New passes an empty string for a missing address, so there a null result
// can only mean that memory ran out.
static char *CopyText(const char *text)
{
    if (!text)
        return 0;
    size_t n = strlen(text);
    char *copy = (char *)malloc(n + 1);
    if (copy)
        memcpy(copy, text, n + 1);
    return copy;
}

static int ScreenPixelsPerInch(void)
{
    // A null window asks for the whole screen's device context; 96 is the fallback when none is
    // available.
    HDC screen = GetDC(0);
    int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(0, screen);
    return ppi;
}

// The record is filled completely before it is published: first to the window's cache, then as the
// current document, then to the history. A failure up to the cache step therefore leaves the
// window's current document unchanged.
Document *DOC_New(WindowRecord *window, Request *request, ByteBuffer *source)
{
    Document *d = (Document *)calloc(1, sizeof(Document));
    if (!d)
        return 0;
    if (window && window->pendingURL) {
        // The pointer moves without a copy, and the window's field is cleared so that the string
        // keeps a single owner.
        d->url = window->pendingURL;   /* taken over */
        window->pendingURL = 0;
    } else {
        const char *address = request && request->address ? request->address->currentAddress : 0;
        d->url = CopyText(address ? address : "");
    }
    if (!d->url || TXT_Init(&d->text, 0) < 0) {
        free(d->url);
        free(d);
        return 0;
    }
    d->source = source;
    d->elementCapacity = DOC_INITIAL_ELEMENTS;
    d->elements = (DocElement *)calloc(DOC_INITIAL_ELEMENTS, sizeof(DocElement));
    if (!d->elements) {
        TXT_Free(&d->text);
        free(d->url);
        free(d);
        return 0;
    }
    d->elementCount = 0;
    d->lastElement = -1;
    // Element 0 heads the chain even while the document is empty, and -1 ends the chain, so walks
    // from 0 stop at once.
    d->elements[0].next = -1;
    d->topVisibleElement = 0;
    // No line to restart from, as nothing has been laid out yet.
    d->restartLine = -1;
    d->nextControlId = DOC_FIRST_CONTROL_ID;
    d->styleSheet = STY_GetDefault();
    d->textSize = (unsigned char)FONT_TextSizeToPoints(gPrefs.Display_Text_Size);
    d->charset = DOC_DefaultCharset();
    d->highlightStart.element = d->highlightStart.offset = -1;
    d->highlightEnd.element = d->highlightEnd.offset = -1;
    d->hoverElement = -1;
    d->selectionFlag = 1;
    d->scrollUnit = 1;
    d->complete = 0;
    d->visitedColor = gPrefs.Anchor_Color_Visited;
    d->activeColor = 0;
    d->linkColor = gPrefs.Anchor_Color;
    d->textColor = PREF_GetTextColor();
    d->backgroundColor = PREF_GetBackgroundColor();
    d->pixelsPerInch = ScreenPixelsPerInch();

    int flags = request ? request->flags : 0;
    int isPost = request && request->method == METHOD_POST;
    const char *postData = request ? request->postData : 0;
    // The cache add comes before the switch of current document. The outgoing document still
    // counts as shown then, so eviction passes over it, and the new one cannot be evicted by its
    // own add because room is made before it is inserted.
    if (window && !(flags & REQ_FLAG_NO_DOCCACHE)) {
        if (DOCCACHE_Add(window, d->url, isPost, postData, d) < 0) {
            /* the cache would not take it: nothing would ever free it */
            DOC_Destroy(window, d);
            free(d);
            return 0;
        }
    }
    if (window) {
        // The old document is released before the new one is set, which keeps each document's
        // shownBy count in step with the windows showing it.
        if (window->currentDoc)
            WIN_ReleaseCurrentDoc(window->currentDoc, window);
        WIN_SetCurrentDoc(d, window);
    }
    if (flags & REQ_FLAG_HISTORY) {
        HIST_Add(window, d->url, isPost, postData);
        if (gDocumentWindows.addVisit)
            gDocumentWindows.addVisit(d->url, 0, time(0));
    }
    if (flags & REQ_FLAG_FROM_CACHE)
        d->docFlags |= DOC_FLAG_FROM_CACHE;
    if (flags & REQ_FLAG_NO_DOCCACHE)
        d->docFlags |= DOC_FLAG_SOURCE;
    if (gDocumentWindows.refreshToolbar)
        gDocumentWindows.refreshToolbar(window);
    return d;
}

static void FreeFloats(Document *d)
{
    // The head is unlinked before it is freed, so the list never points at freed memory.
    while (d->floats) {
        DocFloat *f = d->floats;
        d->floats = f->next;
        free(f);
    }
}

/* What one element holds: its picture's user pair and map use, and a form
 * field's control with its window and option list. */
static void ReleaseElement(WindowRecord *window, Document *d, int index)
{
    DocElement &e = d->elements[index];
    if (e.kind == ELEM_IMAGE || e.kind == ELEM_INPUT_IMAGE) {
        // The image cache knows a user by document and element index together, so this must run
        // while the index still names the same element.
        if (e.kindData2.image)
            IMG_RemoveUser(e.kindData2.image, d, index);
        // Maps are shared by all documents, and one whose count stays above zero cannot be evicted
        // from the map cache. The test keeps the count from going negative.
        if ((e.flags & EF_USEMAP) && e.kindData3.map && e.kindData3.map->useCount > 0)
            e.kindData3.map->useCount--;
    }
    if (e.control) {
        /* the controls are children of the view and die with it; a window
         * without a view has none to destroy */
        if (window && window->viewWindow && e.control->controlWindow &&
            IsWindow(e.control->controlWindow))
            DestroyWindow(e.control->controlWindow);
        if (e.control->optionValues)
            HLIST_Delete(e.control->optionValues);
        free(e.control);
        e.control = 0;
    }
}

// The caller must already have taken the document out of the cache and out of the window's
// currentDoc, or be about to, since neither is touched here and both would keep pointing at an
// emptied record.
void DOC_Destroy(WindowRecord *window, Document *d)
{
    if (!d)
        return;
    free(d->url);
    TXT_Free(&d->text);
    MEM_Free(d->lines);
    d->lineCount = d->lineCapacity = 0;
    free(d->layoutState);
    IMG_ReleaseImage(d->background);
    if (d->elements) {
        // Elements are released before their array is freed, because the image, map and control
        // pointers are stored in them. An empty document holds nothing to release, though its
        // array exists.
        if (d->elementCount) {
            /* the chain from element 0; the guard stops a broken chain */
            int guard = d->elementCapacity + 1;
            for (int i = 0; i >= 0 && i < d->elementCapacity && guard-- > 0;
                 i = d->elements[i].next)
                ReleaseElement(window, d, i);
        }
        ELEM_FreeArray(d->elements);
    }
    free(d->title);
    if (d->source)
        BUF_Delete(d->source);
    LAY_FreeTables(d);
    FreeFloats(d);
    memset(d, 0, sizeof *d);
}

// The elements are copied bit for bit, so the copy's image, map and control pointers are borrowed
// without raising any use count. Source, background, floats and layout state stay null in the
// copy.
Document *DOC_Clone(Document *d)
{
    if (!d)
        return 0;
    Document *c = (Document *)calloc(1, sizeof(Document));
    if (!c)
        return 0;
    c->url = d->url;
    c->title = d->title;
    TXT_CopyHeader(&d->text, &c->text);
    // A quarter more than is in use: 100 elements give room for 125, 3 give 3, and an empty
    // document still gets one slot.
    c->elementCapacity = d->elementCount + d->elementCount / 4;
    if (c->elementCapacity < 1)
        c->elementCapacity = 1;
    c->elements = (DocElement *)calloc(c->elementCapacity, sizeof(DocElement));
    if (!c->elements) {
        free(c);
        return 0;
    }
    if (d->elementCount)
        memcpy(c->elements, d->elements, d->elementCount * sizeof(DocElement));
    c->elementCount = d->elementCount;
    // Element indexes, including the next links, stay valid because the copy keeps every element
    // at the same index.
    c->lastElement = d->lastElement;
    c->styleSheet = d->styleSheet;
    c->complete = d->complete;
    c->textSize = d->textSize;
    c->linkColor = d->linkColor;
    c->activeColor = d->activeColor;
    c->textColor = d->textColor;
    c->backgroundColor = d->backgroundColor;
    c->visitedColor = d->visitedColor;
    c->charset = d->charset;
    c->pixelsPerInch = d->pixelsPerInch;
    c->topVisibleElement = 0;
    // Layout position, selection and hover start afresh rather than following the screen document.
    c->restartLine = -1;
    c->highlightStart.element = c->highlightStart.offset = -1;
    c->highlightEnd.element = c->highlightEnd.offset = -1;
    c->hoverElement = -1;
    c->selectionFlag = 1;
    c->scrollUnit = 1;
    if (!LAY_CopyTables(c, d)) {
        DOC_FreeClone(c);
        return 0;
    }
    return c;
}

// A clone must not go to DOC_Destroy, which would free the shared address and title and drop image
// and map uses the clone never counted.
void DOC_FreeClone(Document *c)
{
    if (!c)
        return;
    ELEM_FreeArray(c->elements);
    MEM_Free(c->lines);   /* laid out by the print layout */
    LAY_FreeTables(c);
    free(c);
}

int DOC_HasFlaggedImage(Document *d)
{
    if (!d || !d->elements)
        return 0;
    // Scans the array by index instead of the chain, as order does not matter for a yes or no
    // answer.
    for (int i = 0; i < d->elementCount; i++) {
        const DocElement &e = d->elements[i];
        // Either mark is enough, and an image element without a picture record is passed over.
        if ((e.kind == ELEM_IMAGE || e.kind == ELEM_INPUT_IMAGE) && e.kindData2.image &&
            (e.kindData2.image->flags & (IMG_NOT_LOADED | IMG_PARTIAL)))
            return 1;
    }
    return 0;
}

void DOC_ApplyTextSize(Document *d)
{
    if (!d)
        return;
    d->textSize = (unsigned char)FONT_TextSizeToPoints(gPrefs.Display_Text_Size);
    // The saved restart point belongs to the layout in the old size, so it is dropped even when
    // there are no elements.
    d->restartLine = -1;
    if (!d->elements || d->elementCount == 0)
        return;
    // Bounds the walk, so a chain that loops back on itself still ends.
    int guard = d->elementCount + 1;
    for (int i = 0; i >= 0 && i < d->elementCapacity && guard-- > 0; i = d->elements[i].next)
        if (d->elements[i].kind == ELEM_TEXT)
            d->elements[i].kindData2.font.fontIndex = -1;
}

int DOC_IsLinkVisited(Document *d, int element)
{
    int horizon = gPrefs.Anchor_Visitation_Horizon;
    // A horizon below 1 turns visited links off altogether, even for links within the page.
    if (horizon < 1 || !d || !d->elements || element < 0 || element >= d->elementCapacity)
        return 0;
    const DocElement &e = d->elements[element];
    // With an image map the target depends on the point clicked, so the picture has no single
    // address to look up.
    if (e.kind == ELEM_IMAGE && (e.flags & (EF_ISMAP | EF_USEMAP)))
        return 0;
    char address[1028];
    int n = e.hrefLength;
    // One byte is kept for the terminator: a 1500-character address is cut to 1027.
    if (n > (int)sizeof address - 1)
        n = (int)sizeof address - 1;   /* a longer address is judged by its start */
    if (e.hrefOffset < 0 || n <= 0)
        return 0;
    d->text.ops->copyOut(&d->text, address, e.hrefOffset, n);
    address[n] = 0;
    // A link within the same document counts as visited without asking the history.
    if (address[0] == '#')
        return 1;
    char *hash = strrchr(address, '#');
    // The fragment is cut off, so a link to page.html#end is looked up as page.html.
    if (hash)
        *hash = 0;
    time_t when = 0;
    if (!gDocumentWindows.lastVisit || !gDocumentWindows.lastVisit(address, &when))
        return 0;
    // Whole days, rounded down: with a horizon of 30, a visit 29.9 days ago gives 29 and counts,
    // while one exactly 30 days ago does not.
    long long age = ((long long)time(0) - (long long)when) / 86400;
    return age < horizon;
}

// Callers must tell 0 from -1: 0 is the first element, also given for an empty document, and -1
// means not found or no name.
int ACC_FindNamedAnchor(Document *document, const char *name)
{
    if (!document || !document->elements || document->elementCount == 0)
        return 0;
    if (!name)
        return -1;
    int length = (int)strlen(name);
    /* Along the element chain, which holds every anchor in order. */
    for (int i = 0; i >= 0 && i < document->elementCount; i = document->elements[i].next) {
        const DocElement *e = &document->elements[i];
        // Lengths are compared first, so "top" does not match an anchor called "topic". When a
        // name occurs twice, the earlier one in the chain wins.
        if ((e->flags & EF_NAME) && e->nameLength == length &&
            document->text.ops->compareRun(&document->text, name, e->nameOffset, length) == 0)
            return i;
    }
    return -1;
}
