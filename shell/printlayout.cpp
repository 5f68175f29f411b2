/* The geometry of a printed document and the header and footer codes. */
#include "shell/printlayout.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"

// Works in device pixels: the margins become a page rectangle, the laid-out elements decide where
// each page may end, and header or footer text is expanded into a static buffer. Page counting
// repeats the page cut, moving the origin up by the height each page used, so a printing loop has
// to step the same way to reach the same count. Each expansion overwrites the previous text.
RECT PRINT_PrintableArea(const PageSetupRecord *s, int pageWidth, int pageHeight, int pixelsX,
                         int pixelsY)
{
    RECT r;
    r.left = (int)(s->marginLeft * pixelsX);
    r.right = pageWidth - (int)(s->marginRight * pixelsX);
    if (r.right - r.left < 0) {
        r.left = 0;
        r.right = pageWidth;
    }
    r.top = (int)(s->marginTop * pixelsY);
    r.bottom = pageHeight - (int)(s->marginBottom * pixelsY);
    if (r.bottom - r.top < 0) {
        r.top = 0;
        r.bottom = pageHeight;
    }
    return r;
}

// Walks the elements by their next links, from index 0. With top 100, bottom 1100 and origin 100,
// an element at 950 to 1050 lies at 1050 to 1150 on the device, so the cut moves to 1050 and used
// becomes 950. The next origin, -850, puts that element exactly at top.
int PRINT_CutPage(const Document *d, int origin, int top, int bottom, int *used)
{
    int height = bottom - top;
    int cut = bottom;
    *used = height;
    for (int i = d->elementCount ? 0 : -1; i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        const RECT &r = d->elements[i].rect;
        if (r.top + origin < cut && cut < r.bottom + origin) {
            *used -= cut - (r.top + origin);
            if (*used <= 0) {
                /* taller than the room left: cut through it */
                *used = height;
                cut = bottom;
            } else {
                cut = r.top + origin;
            }
        }
    }
    return cut;
}

// A 2500 pixel document on 1000 pixel pages with no moved cuts takes 3 pages. The bottom > top
// test ends the loop after one page when there is no height to advance by.
int PRINT_CountPages(const Document *d, int top, int bottom)
{
    int pages = 0, done = 0, origin = top;
    do {
        int used;
        PRINT_CutPage(d, origin, top, bottom, &used);
        pages++;
        done += used;
        origin -= used;
    } while (done < d->extentHeight && bottom > top);
    return pages;
}

static char sExpanded[513];

/* Appends as much of the text as there is room for. */
static void Append(size_t *at, const char *text)
{
    // The offset never passes 512, so room cannot wrap below zero and the last byte stays free for
    // the terminator.
    size_t n = strlen(text), room = sizeof sExpanded - 1 - *at;
    if (n > room)
        n = room;
    memcpy(sExpanded + *at, text, n);
    *at += n;
    sExpanded[*at] = 0;
}

const char *PRINT_ExpandHeaderCodes(WindowRecord *w, const char *text, int page, int pageCount)
{
    static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    size_t at = 0;
    sExpanded[0] = 0;
    if (!text)
        return sExpanded;
    time_t now = time(0);
    struct tm local = *localtime(&now);
    for (const char *p = text; *p && at < sizeof sExpanded - 1; p++) {
        char piece[300];
        if (*p != '&') {
            piece[0] = *p;
            piece[1] = 0;
            Append(&at, piece);
            continue;
        }
        char code = p[1];
        // A lone ampersand at the end of the text has no code after it and prints as itself.
        if (!code) {
            Append(&at, "&");
            break;
        }
        p++;
        piece[0] = 0;
        switch (code) {
        case '&':
            strcpy(piece, "&");
            break;
        case 'd':
            snprintf(piece, sizeof piece, "%s %02d %04d", kMonths[local.tm_mon], local.tm_mday,
                     local.tm_year + 1900);
            break;
        case 'D':
            snprintf(piece, sizeof piece, "%02d %s %04d", local.tm_mday, kMonths[local.tm_mon],
                     local.tm_year + 1900);
            break;
        case 't':
            strftime(piece, sizeof piece, "%I:%M %p", &local);
            break;
        case 'T':
            strftime(piece, sizeof piece, "%H:%M", &local);
            break;
        case 'p':
            snprintf(piece, sizeof piece, "%d", page);
            break;
        case 'P':
            snprintf(piece, sizeof piece, "%d", pageCount);
            break;
        case 'u':
        case 'U':
            // Appended directly because an address may be longer than piece, which stays empty so
            // the common Append below adds nothing.
            if (w && w->currentDoc && w->currentDoc->url)
                Append(&at, w->currentDoc->url);
            break;
        case 'w':
        case 'W':
            if (w && w->frameWindow)
                GetWindowTextA(w->frameWindow, piece, sizeof piece);
            break;
        // An unknown code keeps its ampersand, so &x prints as &x.
        default:
            piece[0] = '&';
            piece[1] = code;
            piece[2] = 0;
            break;
        }
        Append(&at, piece);
    }
    return sExpanded;
}
