/* Find in page (see find.h).  Empty text runs hold no character and are
 * passed over as if they were not there. */
#include "document/find.h"

#include <string.h>
#include <windows.h>

#include "core/error.h"
#include "core/window.h"
#include "document/document.h"
#include "document/docview.h"
#include "document/element.h"
#include "document/textpool.h"
#include "lumeret_document_ids.h"

static int Valid(Document *d, int i)
{
    return i >= 0 && i < d->elementCount;
}

static int IsRun(Document *d, int i)
{
    const DocElement *e = &d->elements[i];
    return e->kind == ELEM_TEXT && e->textLength > 0 && e->textOffset >= 0 &&
           e->textOffset + e->textLength <= d->text.used;
}

/* The next text run after element i (from element 0 when i is -1), and
 * whether only text elements lie between. */
static int NextRun(Document *d, int i, int *contiguous)
{
    int touching = 1;
    int j = i < 0 ? (d->elementCount > 0 ? 0 : -1) : d->elements[i].next;
    while (Valid(d, j)) {
        if (IsRun(d, j)) {
            if (contiguous)
                *contiguous = touching && i >= 0;
            return j;
        }
        if (d->elements[j].kind != ELEM_TEXT)
            touching = 0;
        j = d->elements[j].next;
    }
    if (contiguous)
        *contiguous = 0;
    return -1;
}

int FIND_Advance(Document *d, TextPosition *p)
{
    if (!Valid(d, p->element))
        return 0;
    p->offset++;
    if (p->offset < d->elements[p->element].textLength)
        return 1;
    int contiguous;
    p->element = NextRun(d, p->element, &contiguous);
    p->offset = 0;
    return p->element != -1 && contiguous;
}

static int Lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

static char CharAt(Document *d, const TextPosition *p)
{
    return *TXT_At(&d->text, d->elements[p->element].textOffset + p->offset);
}

/* A position that lies at or past the end of its run moves to the start of
 * the next run. */
static void Settle(Document *d, TextPosition *p)
{
    if (p->element == -1 || !Valid(d, p->element)) {
        p->element = NextRun(d, -1, 0);
        p->offset = 0;
        return;
    }
    if (!IsRun(d, p->element) || p->offset >= d->elements[p->element].textLength) {
        p->element = NextRun(d, p->element, 0);
        p->offset = 0;
    }
    if (p->offset < 0)
        p->offset = 0;
}

int FIND_Search(Document *d, const char *text, int matchCase, const TextPosition *start,
                TextPosition *result)
{
    result->element = -1;
    result->offset = 0;
    if (!d)
        return 0;
    TextPosition candidate = *start;
    Settle(d, &candidate);
    int n = (int)strlen(text);
    if (n == 0) {
        *result = candidate;
        return candidate.element != -1;
    }
    while (candidate.element != -1) {
        TextPosition cursor = candidate;
        int i = 0;
        for (;;) {
            int a = (unsigned char)text[i], b = (unsigned char)CharAt(d, &cursor);
            if (!matchCase) {
                a = Lower(a);
                b = Lower(b);
            }
            if (a != b) {
                FIND_Advance(d, &candidate);
                break;
            }
            if (++i == n) {
                *result = candidate;
                return 1;
            }
            if (!FIND_Advance(d, &cursor)) {
                /* no match can begin before the run the cursor reached */
                candidate = cursor;
                break;
            }
        }
    }
    return 0;
}

/* After the last match the search starts over from the first text run.
 * The end of a match that stops exactly at the end of a run stays in that
 * run (the end is exclusive), so that a match at the very end of the
 * document still has an end. */
int FIND_Next(WindowRecord *w)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d)
        return 0;
    if (!w->searchText[0]) {
        MessageBeep(MB_ICONEXCLAMATION);
        return 0;
    }
    TextPosition start = {-1, 0};
    if (d->highlightStart.element != -1) {
        start = d->highlightStart;
        FIND_Advance(d, &start);
    }
    TextPosition match, top = {-1, 0};
    int found = FIND_Search(d, w->searchText, w->matchCase, &start, &match);
    if (!found && start.element != -1)   /* past the last match: start over at the top */
        found = FIND_Search(d, w->searchText, w->matchCase, &top, &match);
    if (!found) {
        ERR_Report(w, IDS_TEXT_NOT_FOUND, w->searchText, 0);
        return 0;
    }
    TextPosition end = match;
    end.offset += (int)strlen(w->searchText);
    while (end.offset > d->elements[end.element].textLength) {
        int next = NextRun(d, end.element, 0);
        if (next == -1) {
            end.offset = d->elements[end.element].textLength;
            break;
        }
        end.offset -= d->elements[end.element].textLength;
        end.element = next;
    }
    d->highlightStart = match;
    d->highlightEnd = end;
    d->selectionFlag = 1;
    if (gDocumentView.scrollToElement)
        gDocumentView.scrollToElement(w, match.element);
    return 1;
}

static int IsHL(Document *d, int i)
{
    return Valid(d, i) && d->elements[i].kind == ELEM_TEXT && (d->elements[i].flags & EF_HL);
}

/* The last element of the HL run that begins at element i, which ends
 * before stop at the latest. */
static int HLRunEnd(Document *d, int i, int stop)
{
    while (d->elements[i].next != stop && IsHL(d, d->elements[i].next))
        i = d->elements[i].next;
    return i;
}

int FIND_SelectHLRun(WindowRecord *w, int backward)
{
    Document *d = w ? w->currentDoc : 0;
    if (!d || d->elementCount == 0)
        return 0;
    int first = -1, last = -1;
    int guard = d->elementCount;
    if (!backward) {
        int i = Valid(d, d->highlightEnd.element) ? d->elements[d->highlightEnd.element].next : 0;
        for (; Valid(d, i) && guard-- > 0; i = d->elements[i].next) {
            if (IsHL(d, i)) {
                first = i;
                last = HLRunEnd(d, i, -1);
                break;
            }
        }
    } else {
        int stop = Valid(d, d->highlightStart.element) ? d->highlightStart.element : -1;
        for (int i = 0; Valid(d, i) && i != stop && guard-- > 0; i = d->elements[i].next) {
            if (IsHL(d, i)) {
                first = i;
                last = HLRunEnd(d, i, stop);
                i = last;
            }
        }
    }
    if (first < 0)
        return 0;
    d->highlightStart.element = first;
    d->highlightStart.offset = 0;
    d->highlightEnd.element = last;
    d->highlightEnd.offset = d->elements[last].textLength;
    d->selectionFlag = 1;
    if (gDocumentView.scrollToElement)
        gDocumentView.scrollToElement(w, first);
    return 1;
}
