/* The browser's private window messages, with fixed numbers from WM_USER
 * up.  The gadget messages carry the window record in lParam. */
#ifndef SHELL_MESSAGES_H
#define SHELL_MESSAGES_H

#include <windows.h>

enum {
    PM_INSTANCE_HANDOFF = 1024, /* to the first frame: a second start's URL (or none) */
    PM_PREF_STORE = 1025,       /* preference pages: store the controls */
    PM_MODAL_CALL = 1325,       /* hidden window: lParam the ModalCall */
    PM_RELAYOUT = 1328,         /* URL bar, button bar: lay out again */
    PM_GADGET_INIT = 1330,
    PM_GADGET_REFRESH = 1331,
    PM_KEY_ENTER = 1334,
    PM_CHILD_FOCUS = 1335,
    PM_FOCUS_TOOLBAR = 1340,
    PM_KEY_HSCROLL = 1343,
    PM_KEY_VSCROLL = 1344,
    PM_MENU_INIT = 1346,
    PM_SYSCOLOR_CHANGE = 1351,
    PM_BUSY_ANIM_START = 1352,
    PM_BUSY_ANIM_STOP = 1353,
    PM_DIALOG_DONE = 1354,
    PM_PUSHBTN_ENABLE = 1355
    /* 0x590 and 0x591 are the network's notices (net/netsock.h). */
};

/* The tag of the WM_COPYDATA block in which a second start hands its URL to
 * the running copy (a DDE string handle cannot cross processes here). */
enum { HANDOFF_COPYDATA_TAG = PM_INSTANCE_HANDOFF };

#endif
