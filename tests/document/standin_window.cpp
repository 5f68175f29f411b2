/* Stand-in for the window list until the window records' module lands (the
 * busy stack's display code reaches it). */
#include "core/window.h"

WindowRecord *gWindowList;
