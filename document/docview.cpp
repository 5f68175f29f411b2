/* The view's table (see docview.h): empty until the shell fills it. */
#include "document/docview.h"

DocumentView gDocumentView;
