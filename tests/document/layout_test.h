// Laying documents out for the layout and painter tests: windows with a view
// of a chosen size, pages fed in blocks, documents made element by element,
// and readable dumps of what the layout placed where.
#ifndef TESTS_DOCUMENT_LAYOUT_TEST_H
#define TESTS_DOCUMENT_LAYOUT_TEST_H

#include <windows.h>

#include <string>

struct Document;
struct WindowRecord;

// A browser window record whose view is a hidden popup of the given size,
// so that the window layout's area is width x height.
WindowRecord *NewViewWindow(int width, int height);
// Frees the window, its view and its documents.
void FreeViewWindow(WindowRecord *window);

// Feeds the page into a new document of the window in blocks of the given
// size (0: one block), laying the window out after each block when asked,
// and once more at the end.  Answers the document.
Document *LoadPage(WindowRecord *window, const std::string &html, size_t block = 0,
                   bool layoutEachBlock = false);

// A document made by hand, element by element, in the default style sheet.
struct DocMaker {
    Document *doc;
    DocMaker();
    ~DocMaker();
    // Appends an element of the kind (text for runs, images' ALT) and
    // answers its index.
    int Add(int kind, const char *text = 0, int style = 0);
    int Text(const char *text, int style = 0) { return Add(1, text, style); }
    // Ends the chain with the end marker (the document's last element).
    void End(bool complete = true);
    DocMaker(const DocMaker &) = delete;
    DocMaker &operator=(const DocMaker &) = delete;
};

// One line per line record: its top and bottom (with positions) and the
// texts on it, e.g.
//   L0 20-37: "aaaa " "bbb"
std::string DumpLines(Document *document, bool positions = true);
// Every element of the chain with its kind and rectangle (and a run's text
// and baseline), for comparing two layouts; the marks that a waiting layout
// leaves after a table are left out.
std::string DumpRects(Document *document);
// The text of an element.
std::string ElementText(Document *document, int element);

// The width of the text in the font of the document's run (element).
int RunTextWidth(Document *document, int element, const char *text);

// The first element of the chain of the kind whose text is text (any text
// when null); -1 when none.
int FindElement(Document *document, int kind, const char *text = 0);

// The first element of the kind after the element along the chain; -1
// when none.
int NextElement(Document *document, int after, int kind);

// The lines broken inside a run (their last run's successor is its split
// tail) whose last run ends past right: none when the text wrapped at the
// width.
int LinesBrokenPast(Document *document, int right);

// Makes the style sheet and font cache the layout measures with.
void EnsureLayoutGlobals();

#endif
