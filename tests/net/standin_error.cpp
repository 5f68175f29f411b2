/* Stand-in for error reporting until its module lands: a report for a
 * silent record keeps its code there, as the real one does; nothing is
 * shown. */
#include <stdio.h>

#include "core/error.h"
#include "core/window.h"

int ERR_SilentCode(int id)
{
    if (id == 20056 || id == 20061 || id == 20069)
        return -3;
    return id == 20074 ? -4 : -16;
}

void ERR_Report(WindowRecord *window, int id, const char *first, const char *second)
{
    if (window)
        window->jobError = ERR_SilentCode(id);
}

void ERR_FormatText(char *out, int size, const char *format, const char *first, const char *second)
{
    snprintf(out, size, format ? format : "", first ? first : "", second ? second : "");
}
