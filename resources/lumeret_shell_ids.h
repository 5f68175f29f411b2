/* Resource identifiers of the browser shell. */
#ifndef LUMERET_SHELL_IDS_H
#define LUMERET_SHELL_IDS_H

/* Menus, accelerators, icons, cursors, pictures. */
#define IDM_MAIN_MENU 32512
#define IDA_MAIN_ACCELERATORS 32513
#define IDI_APPLICATION_ICON 32528
#define IDI_VIEW 32529
#define IDC_OVER_LINK 325          /* pointer over a link */
#define IDC_BACKGROUND_WORK 326    /* pointer while work runs in the background */
#define IDB_SPLASH 352

/* Pictures of the bars (the button bar's faces are numbered in its table). */
#define IDB_BACK 20
#define IDB_FORWARD 21
#define IDB_BUSY_FIRST 336          /* the busy animation, 336 to 351 */
#define IDB_BACK_DOWN 32640
#define IDB_FORWARD_DOWN 32641
#define IDB_BACK_GRAYED 32642
#define IDB_FORWARD_GRAYED 32643
#define IDB_BUTTON_GRAYED 32644     /* for buttons without a grayed face of their own */

/* Commands of the menus and the accelerators. */
#define CMD_NEW_WINDOW 2
#define CMD_OPEN_URL 3
#define CMD_OPEN_LOCAL 4
#define CMD_CLOSE 5
#define CMD_SAVE_AS 6
#define CMD_PRINT 7
#define CMD_PAGE_SETUP 8
#define CMD_EXIT 10
#define CMD_CUT 11
#define CMD_COPY 12
#define CMD_PASTE 13
#define CMD_SELECT_ALL 14
#define CMD_FIND 15
#define CMD_FIND_AGAIN 16
#define CMD_VIEW_SOURCE 17
#define CMD_PREFERENCES 18
#define CMD_HELPERS 19
#define CMD_BACK 20
#define CMD_FORWARD 21
#define CMD_HOME 22
#define CMD_HISTORY 23
#define CMD_HOTLIST 24
#define CMD_ADD_TO_HOTLIST 25
#define CMD_LOAD_IMAGES 26
#define CMD_RELOAD 27
#define CMD_TILE 28
#define CMD_CASCADE 29
#define CMD_HELP 30
#define CMD_ABOUT 31
#define CMD_STOP 43
#define CMD_NEXT_WINDOW 44
#define CMD_SELECT_WINDOW 56
#define CMD_UNDO 153

/* Dialogs. */
#define IDD_SELECT_WINDOW 3888
#define IDC_SELWIN_LIST 101

/* Strings. */
#define IDS_CONFIRM_EXIT 111              /* "Are you sure you want to exit?" */
#define IDS_NO_DOCUMENT_CAPTION 117       /* "%s - [No Document]" */
#define IDS_WAITING_MODAL 122             /* "Waiting on Modal Dialog Semaphore" */
#define IDS_ERROR_CODE_PREFIX 143         /* "ERROR 0x%08lx - " */
#define IDS_CANNOT_REGISTER_CLASS 145
#define IDS_CANNOT_CREATE_WINDOW 146
#define IDS_CANNOT_CREATE_FONT 148
#define IDS_CANNOT_CREATE_DIALOG 149
#define IDS_NOT_IMPLEMENTED_FOR_TYPE 150
#define IDS_CANNOT_BITBLT 151             /* "Cannot BITBLT memory bitmap to screen." */

/* Open Local, the Prompt Dialog, Unhandled File Type and Save As. */
#define IDD_PROMPT 520
#define IDC_PROMPT_TEXT 521
#define IDC_PROMPT_EDIT 522
#define IDD_UNHANDLED_TYPE 1328
#define IDC_UNHANDLED_TEXT 1329
#define IDC_UNHANDLED_CONFIGURE 1330
#define IDS_SAVE_FILTER_AIFF 58           /* Save As filter lists: */
#define IDS_SAVE_FILTER_ALL 59            /* description|pattern|... */
#define IDS_SAVE_FILTER_AU 60
#define IDS_SAVE_FILTER_GIF 62
#define IDS_SAVE_FILTER_HTML 63
#define IDS_SAVE_FILTER_HTML_TEXT 64
#define IDS_OPEN_LOCAL_FILTER 65
#define IDS_SAVE_FILTER_JPEG 66
#define IDS_SAVE_FILTER_TEXT 67
#define IDS_OPEN_LOCAL_TITLE 83           /* "Open Local" */
#define IDS_UNKNOWN_SIZE 86               /* "(unknown size?)" */
#define IDS_CHOOSE_HANDLING 87            /* "Choose How to Handle:\r\n\r\n" */
#define IDS_SAVE_AS_TITLE 88              /* "Save As" */

/* The Errors window. */
#define IDD_ERRORS 1344
#define IDC_ERRORS_TEXT 1345
#define IDS_ERRORS_BOX_CAPTION 74

#endif
