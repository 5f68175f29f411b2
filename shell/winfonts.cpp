/* New fonts for every window (see winfonts.h). */
#include "shell/winfonts.h"

#include "core/hashlist.h"
#include "core/window.h"
#include "document/document.h"
#include "document/winlayout.h"
#include "shell/gwc.h"

// Walks the window list and gives the cached documents of each window their new size before the
// shown one is laid out, so the layout already meets the new fonts.
void WIN_RefreshAllFonts(void)
{
    for (WindowRecord *w = gWindowList; w; w = w->next) {
        int n = HLIST_Count(&w->docCache);
        for (int i = 0; i < n; i++) {
            uintptr_t data = 0;
            // Entries without a document are passed over.
            if (HLIST_GetAt(&w->docCache, i, 0, 0, &data) < 0 || !data)
                continue;
            DOC_ApplyTextSize((Document *)data);
        }
        if (w->currentDoc) {
            LAY_ReformatWindowFromTop(w);
            GWC_RefreshCursor(w);
        }
    }
}
