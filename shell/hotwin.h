/* The Hotlist and History windows: one modeless window of each kind, owned
 * by the hidden application window, listing the hotlist or the global
 * history. */
#ifndef SHELL_HOTWIN_H
#define SHELL_HOTWIN_H

enum { HOTWIN_HOTLIST = 0, HOTWIN_HISTORY = 1 };

/* Opens the window of that kind, or brings the open one forward. */
void HOTWIN_Open(int kind);

#endif
