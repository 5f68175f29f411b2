/* The table of the documents' page maker (see net/structured.h), and what
 * writers of generated pages share. */
#include "net/structured.h"

#include "net/htmlcodes.h"

HtmlPages gHtmlPages;

void HTML_EmitAnchorStart(void *object, const char *name, const char *href)
{
    int present[10] = {0};
    const char *values[10] = {0};
    if (name) {
        present[HTML_A_NAME] = 1;
        values[HTML_A_NAME] = name;
    }
    if (href) {
        present[HTML_A_HREF] = 1;
        values[HTML_A_HREF] = href;
    }
    ((StructuredObject *)object)->cls->startElement(object, HTML_A, present, values);
}
