// Link-time wrappers (see tests/CMakeLists.txt) behind gRecorder.
#include "view_recorder.h"

#include <stdlib.h>

#include "document/document.h"

// Stands between the document view and five functions it calls, so that tests can read what was
// asked for. The linker sends each call to a Wrap function; with recording off it goes on to the
// matching Real function, and with recording on a ViewCall is added to gRecorder.calls. Loads,
// downloads, new windows and reports then stop there, while selection repaints are recorded and
// still carried out.
struct WindowRecord;

ViewRecorder gRecorder;

// Returns copies in call order, so a result stays usable after Start() clears the list.
std::vector<ViewCall> ViewRecorder::Of(const std::string &what) const
{
    std::vector<ViewCall> out;
    for (const ViewCall &c : calls)
        if (c.what == what)
            out.push_back(c);
    return out;
}

// A std::string cannot be built from a null pointer, so a null argument is recorded as an empty
// text.
static std::string Text(const char *s)
{
    return s ? s : "";
}

// The label must spell the mangled name exactly, parameter types included. Changing the real
// signature changes that name, and the labels here have to follow or the link fails.
int RealLoadURL(WindowRecord *, const char *, int, int, int, int, char *, const char *) __asm__(
    "___real__Z11ACC_LoadURLP12WindowRecordPKciiiiPcS2_");
int WrapLoadURL(WindowRecord *, const char *, int, int, int, int, char *, const char *) __asm__(
    "___wrap__Z11ACC_LoadURLP12WindowRecordPKciiiiPcS2_");
int WrapLoadURL(WindowRecord *w, const char *url, int history, int post, int reload, int images,
                char *data, const char *referrer)
{
    if (!gRecorder.on)
        return RealLoadURL(w, url, history, post, reload, images, data, referrer);
    ViewCall c;
    c.what = "load";
    c.url = Text(url);
    c.referrer = Text(referrer);
    c.a = reload;
    c.b = history;
    c.body = Text(data);
    gRecorder.calls.push_back(c);
    // The recorded path takes over the heap block, so it is freed here, after its text was copied
    // into c.body; null is fine.
    free(data);
    return 0;
}

void RealDownloadURL(WindowRecord *, const char *, const char *) __asm__(
    "___real__Z15ACC_DownloadURLP12WindowRecordPKcS2_");
void WrapDownloadURL(WindowRecord *, const char *, const char *) __asm__(
    "___wrap__Z15ACC_DownloadURLP12WindowRecordPKcS2_");
void WrapDownloadURL(WindowRecord *w, const char *url, const char *referrer)
{
    if (!gRecorder.on) {
        RealDownloadURL(w, url, referrer);
        return;
    }
    ViewCall c;
    c.what = "download";
    c.url = Text(url);
    c.referrer = Text(referrer);
    gRecorder.calls.push_back(c);
}

int RealOpenNewWindow(const char *, const char *, unsigned, int, int, char *, const char *) __asm__(
    "___real__Z19FRAME_OpenNewWindowPKcS0_jiiPcS0_");
int WrapOpenNewWindow(const char *, const char *, unsigned, int, int, char *, const char *) __asm__(
    "___wrap__Z19FRAME_OpenNewWindowPKcS0_jiiPcS0_");
int WrapOpenNewWindow(const char *url, const char *referrer, unsigned transaction, int reload,
                      int images, char *data, const char *app)
{
    if (!gRecorder.on)
        return RealOpenNewWindow(url, referrer, transaction, reload, images, data, app);
    ViewCall c;
    c.what = "newwindow";
    c.url = Text(url);
    c.referrer = Text(referrer);
    c.a = reload;
    gRecorder.calls.push_back(c);
    // Freed for the caller as in the load case, though the body itself is not recorded.
    free(data);
    return 0;
}

void RealReport(WindowRecord *, int, const char *, const char *) __asm__(
    "___real__Z10ERR_ReportP12WindowRecordiPKcS2_");
void WrapReport(WindowRecord *, int, const char *, const char *) __asm__(
    "___wrap__Z10ERR_ReportP12WindowRecordiPKcS2_");
void WrapReport(WindowRecord *w, int id, const char *first, const char *second)
{
    if (!gRecorder.on) {
        RealReport(w, id, first, second);
        return;
    }
    ViewCall c;
    c.what = "report";
    c.url = Text(first);
    c.referrer = Text(second);
    c.a = id;
    gRecorder.calls.push_back(c);
}

void RealUpdateSelection(WindowRecord *, TextPosition, TextPosition, int) __asm__(
    "___real__Z20DRAW_UpdateSelectionP12WindowRecord12TextPositionS1_i");
void WrapUpdateSelection(WindowRecord *, TextPosition, TextPosition, int) __asm__(
    "___wrap__Z20DRAW_UpdateSelectionP12WindowRecord12TextPositionS1_i");
void WrapUpdateSelection(WindowRecord *w, TextPosition from, TextPosition to, int lit)
{
    if (gRecorder.on) {
        ViewCall c;
        c.what = lit ? "lit" : "plain";
        // a and c hold the start, b and d the end, so the offsets a test compares are c and d.
        c.a = from.element;
        c.c = from.offset;
        c.b = to.element;
        c.d = to.offset;
        gRecorder.calls.push_back(c);
    }
    RealUpdateSelection(w, from, to, lit);
}
