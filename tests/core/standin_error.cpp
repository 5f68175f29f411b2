/* Stand-in for error reporting until the window records it needs exist:
 * reports are counted, nothing is shown. */
#include "core/error.h"

int gStandinReports;

void ERR_Report(WindowRecord *, int, const char *, const char *)
{
    gStandinReports++;
}
