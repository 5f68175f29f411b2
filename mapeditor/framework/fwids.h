/* Command, string and window ids of the framework.  The numbers are those the
 * editor's resources and code rely on (menus, toolbar, string table); this
 * header is included by the resource script as well, so it holds only
 * #defines. */
#ifndef FW_IDS_H
#define FW_IDS_H

/* File commands. */
#define ID_FILE_NEW             0xE100
#define ID_FILE_OPEN            0xE101
#define ID_FILE_CLOSE           0xE102
#define ID_FILE_SAVE            0xE103
#define ID_FILE_SAVE_AS         0xE104
#define ID_FILE_PRINT           0xE107
#define ID_FILE_MRU_FILE1       0xE110
#define ID_FILE_MRU_FILE2       0xE111
#define ID_FILE_MRU_FILE3       0xE112
#define ID_FILE_MRU_FILE4       0xE113
#define ID_FILE_MRU_FILE16      0xE11F

/* Edit commands. */
#define ID_EDIT_CLEAR           0xE120
#define ID_EDIT_COPY            0xE122
#define ID_EDIT_CUT             0xE123
#define ID_EDIT_PASTE           0xE125
#define ID_EDIT_UNDO            0xE12B

/* Window commands. */
#define ID_WINDOW_NEW           0xE130
#define ID_WINDOW_ARRANGE       0xE131
#define ID_WINDOW_CASCADE       0xE132
#define ID_WINDOW_TILE_HORZ     0xE133
#define ID_WINDOW_TILE_VERT     0xE134

/* Application and help commands. */
#define ID_APP_ABOUT            0xE140
#define ID_APP_EXIT             0xE141
#define ID_HELP_INDEX           0xE142
#define ID_HELP_USING           0xE143
#define ID_CONTEXT_HELP         0xE144
#define ID_HELP                 0xE145
#define ID_DEFAULT_HELP         0xE146

/* Bars and panes. */
#define ID_VIEW_TOOLBAR         0xE800
#define ID_VIEW_STATUS_BAR      0xE801
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR         0xE800
#define AFX_IDW_STATUS_BAR      0xE801
#define AFX_IDW_DOCKBAR_TOP     0xE81B
#define AFX_IDW_DOCKBAR_LEFT    0xE81C
#define AFX_IDW_DOCKBAR_RIGHT   0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM  0xE81E
#define AFX_IDW_PANE_FIRST      0xE900
#define AFX_IDM_FIRST_MDICHILD  0xFF00

/* Strings. */
#define AFX_IDS_APP_TITLE       0xE000
#define AFX_IDS_IDLEMESSAGE     0xE001
#define AFX_IDS_OPENFILE        0xF000
#define AFX_IDS_SAVEFILE        0xF001
#define AFX_IDS_ALLFILTER       0xF002
#define AFX_IDS_UNTITLED        0xF003
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_ASK_TO_SAVE     0xF107
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF108
#define AFX_IDP_PARSE_INT       0xF110
#define AFX_IDP_PARSE_UINT      0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_STRING_SIZE 0xF113

#endif
