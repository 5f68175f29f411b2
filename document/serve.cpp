/* The documents' entries in the lower layers' tables: the converters that
 * show HTML and plain text and read client-side maps, and the page object
 * that protocols write their own pages into. */
#include "document/serve.h"

#include "document/clientmap.h"
#include "document/htmlstream.h"
#include "net/converter.h"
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

void DOC_ServeLowerLayers(void)
{
    gConverterMakers.htmlToDocument = HTML_ToPresent;
    gConverterMakers.plainTextToDocument = HTML_NewPlainTextStream;
    gConverterMakers.htmlToMap = MAP_NewHTMLToMap;
    gHtmlPages.create = createPage;
    gHtmlPages.isFull = isPageFull;
}
