/* The table of the documents' page maker (see net/structured.h). */
#include "net/structured.h"

HtmlPages gHtmlPages;
