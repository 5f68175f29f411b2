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

/* Commands of the document view's pop-up menu and edit commands. */
#define CMD_LOAD_IMAGE 32
#define CMD_OPEN_IMAGE 33
#define CMD_COPY_IMAGE 34
#define CMD_IMAGE_WALLPAPER 35
#define CMD_DOWNLOAD_IMAGE 36
#define CMD_OPEN_LINK 37
#define CMD_OPEN_LINK_NEW_WINDOW 38
#define CMD_DOWNLOAD_LINK 39
#define CMD_ADD_LINK_TO_HOTLIST 40
#define CMD_CLONE_WINDOW 41
#define CMD_SET_HOME_PAGE 42
#define CMD_UNDO 153
#define CMD_VIEW_BACKGROUND 155
#define CMD_BACKGROUND_WALLPAPER 156

/* Commands of the document view's pop-up menu and edit commands. */
#define CMD_LOAD_IMAGE 32
#define CMD_OPEN_IMAGE 33
#define CMD_COPY_IMAGE 34
#define CMD_IMAGE_WALLPAPER 35
#define CMD_DOWNLOAD_IMAGE 36
#define CMD_OPEN_LINK 37
#define CMD_OPEN_LINK_NEW_WINDOW 38
#define CMD_DOWNLOAD_LINK 39
#define CMD_ADD_LINK_TO_HOTLIST 40
#define CMD_CLONE_WINDOW 41
#define CMD_SET_HOME_PAGE 42
#define CMD_VIEW_BACKGROUND 155
#define CMD_BACKGROUND_WALLPAPER 156

/* The document view's pop-up menu. */
#define IDM_VIEW_CONTEXT 32540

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
#define IDS_CANNOT_FORWARD 152            /* "CC_Forward: unable to forward message 0x%x." */
#define IDS_ENTER_URL 110                 /* the Open URL prompt */

/* The About box and Support Information. */
#define IDD_ABOUT 736
#define IDC_ABOUT_VERSION 739
#define IDC_ABOUT_SUPPORT 743
#define IDD_SUPPORT 992
#define IDC_SUPPORT_VERSION 993
#define IDC_SUPPORT_OS 994
#define IDC_SUPPORT_VIDEO 995
#define IDC_SUPPORT_SOUND 996
#define IDC_SUPPORT_SAVE 998
#define IDC_SUPPORT_VERSION_LABEL 999
#define IDC_SUPPORT_OS_LABEL 1000
#define IDC_SUPPORT_VIDEO_LABEL 1001
#define IDC_SUPPORT_SOUND_LABEL 1002
#define IDC_SUPPORT_NETWORK_LABEL 1004
#define IDC_SUPPORT_NETWORK 1005
#define IDC_SUPPORT_DRIVER_LABEL 1006
#define IDC_SUPPORT_DRIVER 1007
#define IDS_ABOUT_CAPTION 70              /* "About %s" */
#define IDS_ABOUT_VERSION 71              /* "Version: %s" */
#define IDS_PRODUCT_VERSION_LABEL 90      /* "%s Version:" */
#define IDS_WIN32S_VERSION 91
#define IDS_VIDEO_MODE 92
#define IDS_NO_SOUND_DEVICE 93
#define IDS_ONE_SOUND_DEVICE 94
#define IDS_SOUND_DEVICES 95
#define IDS_SOUND_BITS 96
#define IDS_SOUND_STEREO 97
#define IDS_SOUND_MONO 98
#define IDS_SOUND_RATE 99
#define IDS_NO_NETWORK_SUPPORT 101
#define IDS_NETWORK_DISABLED 102
#define IDS_SAVE_SUPPORT_TITLE 103
#define IDS_SUPPORT_HEADING 104
#define IDS_NETWORK_SUPPORT 108

/* Find, Page Setup and printing. */
#define IDD_FIND 1104
#define IDC_FIND_TEXT 1105
#define IDC_FIND_MATCH_CASE 1106
#define IDC_FIND_FROM_TOP 1107
#define IDD_PAGE_SETUP 1072
#define IDC_MARGIN_LEFT 1073
#define IDC_MARGIN_RIGHT 1074
#define IDC_MARGIN_TOP 1075
#define IDC_MARGIN_BOTTOM 1076
#define IDC_HEADER_LEFT 1077
#define IDC_HEADER_RIGHT 1078
#define IDC_FOOTER_LEFT 1079
#define IDC_FOOTER_RIGHT 1080
#define IDD_PRINT_ABORT 1056
#define IDC_ABORT_TITLE 1057
#define IDC_ABORT_PAGE 1058
#define IDC_ABORT_ICON 1059
#define IDS_PRINT_PAGE 109                /* "Page %d of %d..." */
#define IDS_BAD_MARGIN 20130
#define IDS_PRINT_FAILED 20131

/* Preferences, its pages, Link Color and Select Directory.  The controls
 * of the pages are numbered from 1088 on each page. */
#define IDD_PREFERENCES 1096
#define IDC_PREF_CHOOSER 1088
#define IDD_PREF_DISPLAY 1090
#define IDD_PREF_FONTS 1091
#define IDD_PREF_COLORS 1092
#define IDD_PREF_CACHE 1093
#define IDD_PREF_PROXIES 1094
#define IDD_PREF_MISC 1095
#define IDC_DISPLAY_REFORMAT_ONCE 1088
#define IDC_DISPLAY_REFORMAT_EACH 1089
#define IDC_DISPLAY_LOAD_IMAGES 1090
#define IDC_DISPLAY_PROGRESSIVE 1091
#define IDC_DISPLAY_DITHER 1092
#define IDC_FONTS_DISPLAY_SIZE 1088
#define IDC_FONTS_PRINT_SIZE 1089
#define IDC_FONTS_MAIN 1090
#define IDC_FONTS_HEADER 1092
#define IDC_FONTS_MONOSPACE 1094
#define IDC_COLORS_LINK 1088
#define IDC_COLORS_LINK_SET 1089
#define IDC_COLORS_VISITED 1090
#define IDC_COLORS_VISITED_SET 1091
#define IDC_COLORS_BACKGROUND 1092
#define IDC_COLORS_BACKGROUND_SET 1093
#define IDC_COLORS_TEXT 1094
#define IDC_COLORS_TEXT_SET 1095
#define IDC_COLORS_IGNORE_DOCUMENT 1096
#define IDC_COLORS_SYSTEM 1097
#define IDC_CACHE_DIRECTORY 1088
#define IDC_CACHE_BROWSE 1089
#define IDC_CACHE_SIZE 1090
#define IDC_CACHE_CURRENT 1091
#define IDC_CACHE_CLEAR_ON_EXIT 1092
#define IDC_CACHE_FLUSH 1093
#define IDC_CACHE_VERIFY 1094
#define IDC_CACHE_DIRECTORY_LABEL 1095
#define IDC_PROXY_HTTP_HOST 1088
#define IDC_PROXY_HTTP_PORT 1089
#define IDC_PROXY_GOPHER_HOST 1090
#define IDC_PROXY_GOPHER_PORT 1091
#define IDC_PROXY_FTP_HOST 1092
#define IDC_PROXY_FTP_PORT 1093
#define IDC_PROXY_BYPASS 1094
#define IDC_PROXY_SOCKS_RULE 1095
#define IDC_PROXY_SOCKS_LABEL 1096
#define IDC_PROXY_SOCKS 1097
#define IDC_MISC_HOME_PAGE 1088
#define IDC_MISC_EMAIL 1089
#define IDC_MISC_EMAIL_SERVER 1090
#define IDC_MISC_NEWS_SERVER 1091
#define IDC_MISC_SHOW_TOOLBAR 1092
#define IDC_MISC_SERVER_MESSAGES 1093
#define IDC_MISC_UNDERLINE 1094
#define IDC_MISC_LANGUAGE 1095
#define IDC_MISC_CONNECTIONS 1096
#define IDD_LINK_COLOR 1280
#define IDC_SWATCH_FIRST 1281             /* to 1296 */
#define IDD_SELECT_DIRECTORY 1184
#define IDS_SELECT_DIRECTORY_TITLE 73     /* "Select Directory" */
#define IDS_BAD_NUMBER 20132
#define IDS_BAD_PORT 20133
#define IDS_BAD_DIRECTORY 20190
#define IDS_BAD_HOST 20191
#define IDS_BAD_MIME_TYPE 20192

/* Helpers and Configure File Type. */
#define IDD_HELPERS 1264
#define IDC_HELPERS_LIST 1265
#define IDC_HELPERS_ADD 1266
#define IDC_HELPERS_TEXT 1267
#define IDC_HELPERS_DELETE 1268
#define IDC_HELPERS_EDIT 1269
#define IDC_HELPERS_CLOSE 1270
#define IDD_FILE_TYPE 1248
#define IDC_FT_DESCRIPTION 1249
#define IDC_FT_MIME_TYPE 1250
#define IDC_FT_SUFFIXES 1251
#define IDC_FT_SERVICE 1252
#define IDC_FT_HELPER 1253
#define IDC_FT_BROWSE 1254
#define IDC_FT_BINARY 1255
#define IDC_FT_TEXT 1256
#define IDC_FT_BUILT_IN 1257
#define IDC_FT_TYPE_NAME 1258
#define IDS_HELPER_FILTER 61              /* "EXE files (*.exe)|...|All Files (*.*)|..." */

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

/* The document view. */
#define IDS_LINK_IMAGE_MAP 124            /* "Link: (Image map)" */
#define IDS_LINK_PREFIX 125               /* "Link: " */
#define IDS_NO_LINK 126                   /* "(No Link)" */
#define IDS_NO_HTML_SOURCE 133
#define IDS_LOAD_IMAGE_MAP_FIRST 20076
#define IDS_HOTLIST_DUPLICATE 20078
#define IDS_CANNOT_COPY 20080

/* The Errors window. */
#define IDD_ERRORS 1344
#define IDC_ERRORS_TEXT 1345
#define IDS_ERRORS_BOX_CAPTION 74

#endif
