/* Window layout.  The line layout is not built yet: documents are not
 * positioned, and a layout call only checks that there is something to lay
 * out. */
#include "document/winlayout.h"

#include "core/document.h"
#include "core/window.h"

void LAY_ReformatWindow(WindowRecord *window)
{
    if (!window || !window->currentDoc || window->currentDoc->elementCount == 0)
        return;
}

void LAY_ReformatWindowFromTop(WindowRecord *window)
{
    if (!window || !window->currentDoc || window->currentDoc->elementCount == 0)
        return;
    window->currentDoc->restartLine = -1;
    LAY_ReformatWindow(window);
}
