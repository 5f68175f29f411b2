/* The preferences record and its built-in defaults. */
#include "core/prefs.h"

#include <string.h>

#include "core/strutil.h"

Preferences gPrefs;

void PREF_DefaultPageSetup(PageSetupRecord *setup)
{
    if (!setup)
        return;
    setup->marginLeft = 0.75f;
    setup->marginTop = 0.75f;
    setup->marginRight = 0.75f;
    setup->marginBottom = 0.75f;
    STR_CopyN(setup->headerLeft, "&w", sizeof setup->headerLeft - 1);
    STR_CopyN(setup->headerRight, "Page &p of &P", sizeof setup->headerRight - 1);
    STR_CopyN(setup->footerLeft, "&D", sizeof setup->footerLeft - 1);
    STR_CopyN(setup->footerRight, "&t", sizeof setup->footerRight - 1);
}

COLORREF PREF_GetBackgroundColor(void)
{
    return gPrefs.Background_Color;
}

COLORREF PREF_GetTextColor(void)
{
    return gPrefs.Text_Color;
}
