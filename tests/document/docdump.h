// Building documents from bytes through the converters, and a readable dump
// of the element chain, its links and its texts, for the tests of documents
// and of pages loaded into windows.
#ifndef TESTS_DOCUMENT_DOCDUMP_H
#define TESTS_DOCUMENT_DOCDUMP_H

#include <string>

struct Document;
struct HtmlStream;
struct Request;
struct WindowRecord;

// A "text/html" object for the address in a new window, made as writers of
// generated pages make one.  The test ends the object through its class;
// CloseHtmlLoad then frees the request and closes the window.
struct HtmlLoad {
    WindowRecord *window;
    Request *request;
    HtmlStream *html;
};
HtmlLoad OpenHtmlLoad(const char *address);
void CloseHtmlLoad(HtmlLoad *load);

// Feeds the bytes through the "text/html" (html true) or "text/plain"
// converter for the address, in blocks of the given size (0: one block),
// ends the stream and answers the window, whose current document is the
// result.  The window is the test's: TestWindowFree closes it (the window
// list must not keep windows the test has freed).
WindowRecord *BuildDocument(const std::string &bytes, bool html,
                            const char *address = "http://h/d/page.html", size_t block = 0);
void TestWindowFree(WindowRecord *window);

// One line per element along the chain from element 0.
std::string DumpDocument(Document *document);

// The name of an element kind ("TEXT", "CELL_BEGIN", ... "END").
const char *KindName(int kind);

// The text of a pool range.
std::string PoolText(Document *document, int offset, int length);

// "text -> address" per link of the document, in order.
std::string TEST_Links(Document *document);
// The text of the document's runs, one after the other.
std::string TEST_Texts(Document *document);

#endif
