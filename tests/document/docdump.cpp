// Building documents through the converters, and the element dump.
#include "docdump.h"

#include <stdio.h>
#include <stdlib.h>

#include "../net/net_fixture.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/window.h"
#include "document/doccache.h"
#include "document/document.h"
#include "document/element.h"
#include "document/htmlstream.h"
#include "document/textpool.h"
#include "document/windoc.h"
#include "media/imagecache.h"
#include "net/history.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"

// The position in the table is the element kind's number, so a new kind must be entered at its own
// place. KIND_8 and KIND_28 keep the later names in step. ELEM_END has no entry and is answered
// before the table is used.
const char *KindName(int kind)
{
    static const char *const names[] = {
        "NONE", "TEXT", "IMAGE", "BLANK", "RULE", "BREAK", "LIST_BEGIN", "LIST_END", "KIND_8",
        "INPUT_TEXT", "INPUT_PASSWORD", "INPUT_CHECKBOX", "INPUT_RADIO", "INPUT_SUBMIT",
        "INPUT_RESET", "SELECT_COMBO", "SELECT_LIST", "TEXTAREA", "INDENT_BEGIN", "INDENT_END",
        "FORM_BEGIN", "FORM_END", "SELECT_MULTI", "INPUT_HIDDEN", "TAB", "ITEM_BEGIN",
        "ITEM_END", "INPUT_IMAGE", "KIND_28", "CENTER_BEGIN", "CENTER_END", "CLEAR_LEFT",
        "CLEAR_RIGHT", "CLEAR_ALL", "TABLE_BEGIN", "TABLE_END", "CELL_BEGIN", "CELL_END",
        "TABLE_DONE", "RIGHT_BEGIN", "RIGHT_END",
    };
    if (kind == ELEM_END)
        return "END";
    return kind < (int)(sizeof(names) / sizeof(names[0])) ? names[kind] : "?";
}

namespace {

// Makes text printable on one dump line: bytes outside 32 to 126 become \x and two hex digits, so
// a CR shows as \x0d. Quotes and backslashes pass through as they are.
std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    // Read as unsigned, so that byte 0x95 prints as \x95 and isn't sign-extended to a longer
    // number.
    for (unsigned char c : text) {
        char hex[8];
        if (c < 32 || c >= 127) {
            snprintf(hex, sizeof(hex), "\\x%02x", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

}  // namespace

// Takes the length from the element and doesn't look for a terminator. A negative offset or a
// length of zero or less gives an empty string, so elements without text need no check by the
// caller.
std::string PoolText(Document *document, int offset, int length)
{
    if (offset < 0 || length <= 0)
        return "";
    return std::string(TXT_At(&document->text, offset), (size_t)length);
}

WindowRecord *BuildDocument(const std::string &bytes, bool html, const char *address, size_t block)
{
    WindowRecord *window = WIN_New(WINDOW_BROWSER);
    Request *request = REQ_New();
    request->address = URLREC_New(address);
    Stream *stream = html ? HTML_ToPresent(window, request, NULL, 0, 0, NULL)
                          : HTML_NewPlainTextStream(window, request, NULL, 0, 0, NULL);
    // The stream's write takes a pointer to changeable characters, so it gets a copy and the
    // caller's bytes stay const.
    std::string copy = bytes;
    // Zero means one block of the full size. Empty input gets a step of 1, and the loop below then
    // writes nothing.
    if (block == 0)
        block = copy.size() ? copy.size() : 1;
    for (size_t at = 0; at < copy.size(); at += block) {
        // The last block takes what is left: 10 bytes in blocks of 3 go out as 3, 3, 3 and 1.
        size_t n = copy.size() - at < block ? copy.size() - at : block;
        stream->cls->write(stream, &copy[at], (int)n);
    }
    // Ends the input and completes the document, so it comes before the request and its address
    // are freed.
    stream->cls->free(stream);
    URLREC_Free(request->address);
    REQ_Free(request);
    return window;
}

// Makes the HTML object directly instead of through a converter, so the test can call its start,
// text and end slots itself.
HtmlLoad OpenHtmlLoad(const char *address)
{
    HtmlLoad load;
    load.window = WIN_New(WINDOW_BROWSER);
    load.request = REQ_New();
    load.request->address = URLREC_New(address);
    load.html = HTML_Create(load.window, load.request, NULL, 0, 0, NULL);
    return load;
}

// The object must already have been ended through its class. It was made with this request and
// window, and both go here.
void CloseHtmlLoad(HtmlLoad *load)
{
    URLREC_Free(load->request->address);
    REQ_Free(load->request);
    TestWindowFree(load->window);
}

// What closing a window frees of a record without windows: its threads,
// its place in the list, its documents, requests, history, connection and
// busy stack.
void TestWindowFree(WindowRecord *window)
{
    if (!window)
        return;
    // The current document is released before the cache is emptied, since it may no longer be in
    // the cache: a newer load under the same key takes it out. The record goes last, because the
    // steps before it still use it.
    TEST_UnlistWindow(window);
    WIN_ReleaseCurrentDoc(window->currentDoc, window);
    DOCCACHE_FreeAll(window);
    TEST_FreeWindowRecord(window);
}

std::string DumpDocument(Document *doc)
{
    std::string out;
    char line[256];
    // Follows the next indexes, not the array order. A negative index or one past the count ends
    // the walk.
    for (int i = 0; i >= 0 && i < doc->elementCount; i = doc->elements[i].next) {
        const DocElement *e = &doc->elements[i];
        out += KindName(e->kind);
        switch (e->kind) {
        case ELEM_TEXT: {
            int flags = e->kindData2.font.charFlags;
            snprintf(line, sizeof(line), " s%d k%d", e->style, e->kindData2.font.fontKey);
            out += line;
            if (flags) {
                out += ' ';
                // Letter n stands for bit n of the flags, so flags 9, bits 0 and 3, print as BF.
                const char *letters = "BIUFSH";
                for (int bit = 0; bit < 6; bit++)
                    if (flags & (1 << bit))
                        out += letters[bit];
            }
            // Pool text is appended to the string directly. The 256-byte line buffer holds only
            // numbers and short words, so long text isn't cut.
            out += " " + Quoted(PoolText(doc, e->textOffset, e->textLength));
            if (e->flags & EF_FONT_COLOR) {
                snprintf(line, sizeof(line), " color=%08lx", (unsigned long)e->kindData1.fontColor);
                out += line;
            }
            break;
        }
        case ELEM_IMAGE:
            snprintf(line, sizeof(line), " align=%d border=%d space=%d,%d", e->align, e->border,
                     e->kindData1.space.hspace, e->kindData1.space.vspace);
            out += " " + Quoted(PoolText(doc, e->textOffset, e->textLength)) + line;
            // The size printed is the one held by the image record, which elements with the same
            // picture can share, and not a value of the element.
            if (e->kindData2.image) {
                snprintf(line, sizeof(line), " %dx%d", e->kindData2.image->width,
                         e->kindData2.image->height);
                out += std::string(" src=") + e->kindData2.image->address + line;
            }
            if (e->flags & EF_ISMAP)
                out += " ismap";
            if (e->flags & EF_USEMAP)
                out += " usemap";
            break;
        case ELEM_BLANK_LINES:
            snprintf(line, sizeof(line), " %d", e->blankLines);
            out += line;
            break;
        case ELEM_RULE:
            // The unit tells how the width was given: "%" or "px". With neither flag the bare
            // number is printed.
            snprintf(line, sizeof(line), " size=%d width=%d%s align=%d%s", e->kindData1.rule.size,
                     e->kindData1.rule.width,
                     e->flags & EF_RULE_PERCENT ? "%" : e->flags & EF_RULE_PIXELS ? "px" : "",
                     e->align, e->flags & EF_RULE_NOSHADE ? " noshade" : "");
            out += line;
            break;
        case ELEM_FORM_BEGIN:
            snprintf(line, sizeof(line), " method=%d", e->method);
            out += " action=" + Quoted(PoolText(doc, e->hrefOffset, e->hrefLength)) + line;
            break;
        default:
            // The range from INPUT_TEXT to INPUT_IMAGE also holds kinds that aren't fields, so
            // these are taken out by name. FORM_BEGIN lies in it too, but its own case has handled
            // it.
            if (e->kind >= ELEM_INPUT_TEXT && e->kind <= ELEM_INPUT_IMAGE &&
                e->kind != ELEM_INDENT_BEGIN && e->kind != ELEM_INDENT_END &&
                e->kind != ELEM_FORM_END && e->kind != ELEM_TAB && e->kind != ELEM_ITEM_BEGIN &&
                e->kind != ELEM_ITEM_END) {
                out += " name=" + Quoted(PoolText(doc, e->nameOffset, e->nameLength));
                out += " " + Quoted(PoolText(doc, e->textOffset, e->textLength));
            }
            break;
        }
        // A form keeps its action in the same href range, which has been printed already.
        if ((e->flags & EF_LINK) && e->kind != ELEM_FORM_BEGIN)
            out += " link=" + Quoted(PoolText(doc, e->hrefOffset, e->hrefLength));
        if (e->flags & EF_NAME)
            out += " name=" + Quoted(PoolText(doc, e->nameOffset, e->nameLength));
        if (e->flags & EF_HL)
            out += " hl";
        out += "\n";
    }
    return out;
}

std::string TEST_Links(Document *d)
{
    std::string out, text, href;
    int lastHref = -1;
    for (int i = 0; d && i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        int linked = (e->flags & EF_LINK) != 0;
        // Neighbouring elements with the same href offset are parts of one link and give one line.
        // A different offset or an unlinked element closes it. -1 means that no link is open.
        if ((!linked || e->hrefOffset != lastHref) && lastHref >= 0) {
            out += text + " -> " + href + "\n";
            text.clear();
            lastHref = -1;
        }
        if (linked) {
            lastHref = e->hrefOffset;
            href = PoolText(d, e->hrefOffset, e->hrefLength);
            // A picture adds no text, so a link around a picture alone prints an empty text before
            // the arrow.
            if (e->kind == ELEM_TEXT)
                text += PoolText(d, e->textOffset, e->textLength);
        }
    }
    // A link that reaches the last element has nothing after it to close it in the loop.
    if (lastHref >= 0)
        out += text + " -> " + href + "\n";
    return out;
}

// Breaks and cells add nothing, so words from different lines stand side by side. A null document
// gives an empty string.
std::string TEST_Texts(Document *d)
{
    std::string out;
    for (int i = 0; d && i >= 0 && i < d->elementCount; i = d->elements[i].next) {
        const DocElement *e = &d->elements[i];
        if (e->kind == ELEM_TEXT)
            out += PoolText(d, e->textOffset, e->textLength);
    }
    return out;
}
