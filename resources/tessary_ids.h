/* Resource identifiers of the image-map editor.  Framework ids (commands,
 * standard strings) come from the framework's own header. */
#ifndef TESSARY_IDS_H
#define TESSARY_IDS_H

#include "mapeditor/framework/fwids.h"

/* Main frame (menu, accelerators, icon, title) and map windows. */
#define IDR_MAINFRAME           128
/* Shares 129 with IDS_MAPTYPE_ALL below. Windows finds a resource by type and number together, so
   a string may carry the number of a menu or an icon, but two resources of one type may not. */
#define IDR_MAPTYPE             129

/* Document strings of the templates. */
#define IDS_MAPTYPE_ALL         129
#define IDS_MAPTYPE_MAP         130
#define IDS_MAPTYPE_HTML        131
#define IDS_MAPTYPE_IMP         132
#define IDR_IMAGETYPE_GIF       133
#define IDR_IMAGETYPE_JPG       134
#define IDR_IMAGETYPE_ALL       135

/* Preferences: registry value names. */
#define IDS_PREF_FLYBY_COLOR    1041
#define IDS_PREF_FLYBY_BACK     1042
#define IDS_PREF_SELECTED_COLOR 1043
#define IDS_PREF_SELECTED_BACK  1044
#define IDS_PREF_DEFAULT_COLOR  1045
#define IDS_PREF_DEFAULT_BACK   1046
#define IDS_PREF_AREA_PROMPT    1047
/* The preference numbers have gaps, such as 1047 to 1051 and 1053 to 1071, so a loop that counts
   up from the first would meet numbers with no name here. */
#define IDS_PREF_REQUIRE_DEFAULT 1051
#define IDS_PREF_FILL_COLOR     1053
#define IDS_PREF_SHOW_HANDLES   1071
#define IDS_PREF_TRUE_NCSA_CIRCLES 1072
#define IDS_PREF_FILL_TYPE      1073
#define IDS_PREF_FILL_AREA      1074
#define IDS_PREF_NEVER_SHOW_WARN 1076

/* Map vocabulary. */
#define IDS_MAP_FILE_HEADER     2001
#define IDS_MAP_NOTICE          2002
#define IDS_MAP_VERSION         2003
#define IDS_MAP_TITLE           2004
#define IDS_MAP_DESCRIPTION     2005
#define IDS_MAP_AUTHOR          2006
#define IDS_MAP_DATE            2007
#define IDS_MAP_PATH            2008
#define IDS_MAP_GIF             2009
#define IDS_MAP_FORMAT          2010
#define IDS_MAP_END_OF_HEADER   2011
#define IDS_MAP_HEADER_START    2012
/* Shape words come in pairs of a short and a long spelling, but the order within a pair changes:
   2014 is the short rect, 2016 the long circle. An odd or even number does not tell which spelling
   it is. */
#define IDS_KIND_RECT           2014
#define IDS_KIND_RECTANGLE      2015
#define IDS_KIND_CIRCLE         2016
#define IDS_KIND_CIRC           2017
#define IDS_KIND_POLY           2018
#define IDS_KIND_POLYGON        2019
#define IDS_KIND_DEFAULT        2020
#define IDS_KIND_DEF            2021
#define IDS_FORMAT_NCSA         2022
#define IDS_FORMAT_CERN         2023
#define IDS_MAP_CERN_PREFIX     2035
/* Point and ellipse have one spelling each and lie outside the run 2014 to 2021, so a range test
   on that run does not find them. */
#define IDS_KIND_POINT          2052
#define IDS_KIND_ELLIPSE        2053

/* Application. */
#define IDS_REGISTRY_KEY        2030
#define IDS_PREF_SECTION        2037
#define IDS_PREF_DEFAULT_MAP_TYPE 2039
#define IDS_PREF_GRID_ENABLED   2040
#define IDS_PREF_GRID_VISIBLE   2041
#define IDS_PREF_GRID_SIZEX     2042
#define IDS_PREF_GRID_SIZEY     2043
#define IDS_PREF_GRID_OFFX      2044
#define IDS_PREF_GRID_OFFY      2045
#define IDS_CURSOR_LOAD_FAILED  2046
/* String ids are 16 bits wide. 0xF006 is 61446, which still fits, though it lies far from the runs
   the other strings use. */
#define IDS_OPEN_IMAGE_TITLE    0xF006

/* Map documents, pictures and map files. */
#define IDD_LOADING_IMAGE       231
#define IDD_NEW_MAP             232
#define IDC_LOADING_SIZE        1002
#define IDC_LOADING_FORMAT      1003
#define IDC_LOADING_BAR         1004
/* Takes the number between IDS_MAP_HEADER_START (2012) and IDS_KIND_RECT (2014), so the map
   vocabulary has no free number there. */
#define IDS_MAP_NOTICE_TEXT     2013
#define IDS_ASK_NO_DEFAULT_URL  2047
#define IDS_AREAS_WITHOUT_URL   2048
#define IDS_CERN_NEEDS_MAP      2049
#define IDS_NEW_DOC_FAILED      2051
#define IDS_CSIM_NEEDS_HTML     2060
#define IDS_NCSA_NOT_HTML       2061
#define IDS_MAP_READ_CHANGED    2062

/* Map area resources. */
#define IDB_HANDLE_PATTERN      211
#define IDB_POINT               215
/* Fills the one number that the run of IDC_TOOL_ ids, 200 to 205, leaves out. A new tool cursor
   must not take 203. */
#define IDC_VERTEX              203

/* Main frame, status bar, map view, tool palette and area list. */
#define IDB_TOOLBAR             128
#define IDC_TOOL_CIRCLE         200
#define IDC_TOOL_RECT           201
#define IDC_TOOL_POLYGON        202
#define IDC_TOOL_ELLIPSE        204
#define IDC_TOOL_POINT          205
#define IDB_PALETTE             210
#define IDB_WARNING             213
#define IDB_STATUS_ICONS        214
#define IDM_AREA_MENU           220
#define IDM_POLY_POINT_MENU     221
/* IDS_PANE_INDICATOR at the end of this header is 222 too. A menu and a string do not collide, but
   neither number can be reused within its own type. */
#define IDM_POLY_EDGE_MENU      222
#define IDM_ARROW_EDGE_MENU     223
#define IDM_ARROW_POINT_MENU    224
#define IDM_MAP_MENU            225
#define IDD_AREA_LIST           237
#define ID_PREFERENCES          242
#define IDC_AREA_LIST           1001
#define IDC_AREA_LIST_URL       1008
/* The tool commands are not one run: these four are 5000 to 5003, while ellipse and point are
   32783 and 32784. The order also differs from the cursors, where circle comes before rectangle,
   so no fixed offset leads from one to the other. */
#define ID_TOOL_RECT            5000
#define ID_TOOL_CIRCLE          5001
#define ID_TOOL_POLYGON         5002
#define ID_TOOL_ARROW           5003
#define ID_AREA_LIST            5004
#define ID_DELETE_AREA          5005
/* From here the commands lie above 32767. 32771 is 0x8003, which turns negative in a signed 16-bit
   variable, so keep these ids in unsigned or wider types. */
#define ID_ZOOM_IN              32771
#define ID_ZOOM_OUT             32772
#define ID_EDIT_AREA_INFO       32773
#define ID_MOVE_UP              32774
#define ID_MOVE_DOWN            32775
#define ID_MAP_INFO             32776
#define ID_GRID_SETTINGS        32777
#define ID_TOGGLE_GRID          32778
#define ID_CREATE_GUIDES        32779
#define ID_DELETE_POINT         32781
#define ID_INSERT_POINT         32782
#define ID_TOOL_ELLIPSE         32783
#define ID_TOOL_POINT           32784
#define ID_TEST_MAP             32786
#define IDW_TOOL_PALETTE        59647
/* A pane's tip lies five above its text: 2026 and 2031, 2027 and 2032, 2028 and 2033. The blank
   pane, 2029, has no tip, and 2030 between the runs is the registry key. */
#define IDS_PANE_ZOOM           2026
#define IDS_PANE_SIZE           2027
#define IDS_PANE_CURSOR         2028
#define IDS_PANE_BLANK          2029
#define IDS_TIP_ZOOM            2031
#define IDS_TIP_SIZE            2032
#define IDS_TIP_CURSOR          2033
#define IDS_ASK_DELETE_LAST_POINTS 2038
#define IDS_TOO_MANY_GUIDES     2050
#define IDS_KIND_UNKNOWN        2054
#define IDS_PROMPT_DRAG_CORNER  2055
#define IDS_PROMPT_PLACE_POINT  2056
#define IDS_PROMPT_POLYGON_FULL 2057
#define IDS_PROMPT_PLOT_POLYGON 2058
#define IDS_PROMPT_DRAG_AREA    2059
/* The indicator pane's key, also the tool-tip id it answers. */
#define IDS_PANE_INDICATOR      222

#endif
