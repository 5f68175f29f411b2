/* The built-in HTML tables: element and attribute names and the entities,
 * in the order of the numbers of net/htmlcodes.h. */
#ifndef DOCUMENT_HTMLDTD_H
#define DOCUMENT_HTMLDTD_H

#include "document/sgml.h"
#include "net/htmlcodes.h"

extern const DtdElement gHtmlElements[HTML_ELEMENT_COUNT];
extern const char *const gHtmlEntityNames[HTML_ENTITY_COUNT];
extern const char *const gHtmlEntityTexts[HTML_ENTITY_COUNT];
extern const Dtd gHtmlDtd;

#endif
