// What the document view asked of its neighbours while recording is on:
// loads, downloads, new windows, error reports and selection repaints.
// With recording off every call goes to the real function.
#ifndef TESTS_SHELL_VIEW_RECORDER_H
#define TESTS_SHELL_VIEW_RECORDER_H

#include <string>
#include <vector>

struct ViewCall {
    std::string what;      // "load", "download", "newwindow", "report", "lit", "plain"
    std::string url;       // address, or the report's first text
    std::string referrer;
    std::string body;      // load: the POST data
    int a = 0, b = 0;      // load: reload, add to history; report: id; repaint: elements
    int c = 0, d = 0;      // repaint: offsets
};

struct ViewRecorder {
    bool on = false;
    std::vector<ViewCall> calls;
    void Start() { on = true; calls.clear(); }
    void Stop() { on = false; }
    std::vector<ViewCall> Of(const std::string &what) const;
};

extern ViewRecorder gRecorder;

#endif
