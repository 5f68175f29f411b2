/* The documents' entries in the lower layers' tables: the converters that
 * show HTML and plain text and read client-side maps, the page object
 * that protocols write their own pages into, and what a page load asks of
 * the document it made (showing it, its pictures, its address and
 * source). */
#include "document/serve.h"

#include "document/clientmap.h"
#include "document/docload.h"
#include "document/document.h"
#include "document/htmlstream.h"
#include "net/converter.h"
#include "net/loadurl.h"
#include "net/structured.h"

static StructuredObject *createPage(WindowRecord *window, Request *request, Atom outputFormat,
                                    Stream *sink)
{
    return (StructuredObject *)HTML_Create(window, request, 0, ATOM_For("text/html"),
                                           outputFormat, sink);
}

static int isPageFull(StructuredObject *page)
{
    return HTML_IsFull((HtmlStream *)page);
}

static const char *documentAddress(Document *document)
{
    return document->url;
}

static ByteBuffer *documentSource(Document *document)
{
    return document->source;
}

void DOC_ServeLowerLayers(void)
{
    gConverterMakers.htmlToDocument = HTML_ToPresent;
    gConverterMakers.plainTextToDocument = HTML_NewPlainTextStream;
    gConverterMakers.htmlToMap = MAP_NewHTMLToMap;
    gHtmlPages.create = createPage;
    gHtmlPages.isFull = isPageFull;
    gLoadWindows.showNewDocument = DOCLOAD_ShowNewDocument;
    gLoadWindows.imagesLoaded = DOCLOAD_ImagesLoaded;
    gLoadWindows.loadCancelled = DOCLOAD_LoadCancelled;
    gLoadWindows.documentAddress = documentAddress;
    gLoadWindows.documentSource = documentSource;
}
