/* The preferences store: one global record, gPrefs, with every setting of
 * the browser.  At start-up it is set to the built-in defaults and then
 * read from the INI file (gIniPath), where every missing key keeps its
 * default; every module reads the record directly, and only this store and
 * the shell's preference dialogs change it.
 *
 * Each field is named by its INI key (blanks become underscores), prefixed
 * with its section where the key alone says too little.  Text fields hold
 * at most the key's length in characters and are always terminated. */
#ifndef CORE_PREFS_H
#define CORE_PREFS_H

#include <windows.h>

struct HashList;
struct ButtonBarEntry;
struct WindowRecord;

/* Page margins (inches) and the header and footer texts of printing; the
 * codes in the texts are expanded by the shell's printing. */
struct PageSetupRecord {
    float marginLeft;
    float marginTop;
    float marginRight;
    float marginBottom;
    char headerLeft[65];
    char headerRight[65];
    char footerLeft[65];
    char footerRight[65];
};

struct Preferences {
    /* [Main] and [MainDiskCache]: the disk cache. */
    int Enable_Disk_Cache;
    char DiskCache_Directory[261];
    int Size_Kilobytes;
    int Verify_Policy;              /* 0 never, 1 once per run, 2 always */
    int Clear_On_Exit;

    /* [Main] display and [Fonts] faces. */
    int Use_System_Colors;
    int Ignore_Document_Attributes;
    char Fonts_Main[64];
    char Fonts_Header[64];
    char Fonts_Monospace[64];
    char Accept_Language_Header[32];

    /* [Mailto]; Email_Server is read into SMTP_Server. */
    char Email_Address[256];
    char SMTP_Server[256];

    /* [Main] documents, images and temporary files; [Services]. */
    char Default_Character_Set[64];
    int Display_Inline_Images;
    int Disable_KeepAlive;
    int Dither_Colors;
    int Display_Images_Progressively;
    int Strict_HTML;
    char Temp_Directory[261];       /* empty: the system's temporary directory */
    int Delete_Temp_Files_On_Exit;
    int Save_Session_History_On_Exit;
    int Use_Halvex;
    int Use_Async_DNS;
    int Anchor_Underline;
    int Show_Toolbar;

    /* [Settings] colours. */
    COLORREF Anchor_Color;
    COLORREF Anchor_Color_Visited;
    COLORREF Text_Color;
    COLORREF Background_Color;

    /* [Main] files (relative names are placed by the file-location calls). */
    char Help_File[261];
    char Hotlist_File[261];
    char GlobHist_File[261];

    /* [Services] servers and proxies; Proxy_Server is read into all three. */
    char NNTP_Server[257];
    char HTTP_Proxy_Server[1025];
    char Gopher_Proxy_Server[1025];
    char FTP_Proxy_Server[1025];
    char No_Proxy[1025];

    /* [Main] behaviour. */
    char Home_Page[1025];
    int Show_Server_Errors;
    int Max_Connections;
    unsigned char Reformat_Handling;
    int Display_Text_Size;
    int Print_Text_Size;
    int Document_Caching_Number;    /* [Document Caching] Number */
    int Image_Caching_Number;       /* [Image Caching] Number */
    int Anchor_Visitation_Horizon;
    int History_Expire_Days;
    int Socket_Connect_Timeout;     /* seconds */

    /* [Document Windows] width, height, x, y. */
    int Document_Window_Width;
    int Document_Window_Height;
    int Document_Window_X;          /* CW_USEDEFAULT: default placement */
    int Document_Window_Y;

    PageSetupRecord pageSetup;      /* [PageSetup] */

    /* [Helpers] command lines of the mail and telnet programs. */
    char mailto[261];
    char telnet[261];

    /* [Custom_URL_Menu]: the list exists only while the menu is enabled;
     * key the menu text, value an address, "+" and a command line, or "-"
     * for a separator. */
    int Custom_URL_Enable;
    char Custom_URL_Name[256];
    HashList *customURLs;

    /* The MIME type table (rows of net/mime.h). */
    HashList *mimeTypes;

    /* The button bar, set by the shell's button-bar defaults (not in the
     * INI file apart from Show_Toolbar). */
    int buttonSize;
    int buttonCount;
    ButtonBarEntry *buttons;
};

extern Preferences gPrefs;

/* Fills gPrefs with the built-in defaults and the page-setup defaults,
 * then has the layers above set theirs (the built-in MIME types, the
 * button-bar defaults: see gPrefsAbove). */
void PREF_SetDefaults(void);

/* Reads the INI file into gPrefs, then the Custom URL menu, then (through
 * gPrefsAbove) the viewer table, which is written back at once. */
void PREF_ReadIni(void);

/* Writes every user-changeable setting, then (through gPrefsAbove) the
 * viewer table. */
void PREF_WriteIni(void);

/* Stores the frame's rectangle as the document-window geometry and writes
 * it; nothing for a minimised frame. */
void PREF_SaveWindowGeometry(HWND frame);

/* Frees the Custom URL list and (through gPrefsAbove) the MIME table
 * (shutdown). */
void PREF_FreeAtExit(void);

/* File locations.  Directory results end with a backslash; buffers hold at
 * least MAX_PATH characters unless a size is given. */
void PREF_GetProgramDir(char *buffer);
void PREF_GetHelpDir(char *buffer);
int PREF_GetWindowsDir(char *buffer);
int PREF_GetIniDir(char *buffer);
/* The temporary directory into buffer (size bytes); its length, or 0 when
 * none can be given (the buffer is then left empty). */
int PREF_GetTempDir(int size, char *buffer);
void PREF_GetHotlistPath(char *buffer);
void PREF_GetGlobHistPath(char *buffer);
/* The home page and the start page as URLs (buffers of 1025 bytes). */
void PREF_GetHomePageURL(char *buffer);
void PREF_GetStartPageURL(char *buffer);

void PREF_DefaultPageSetup(PageSetupRecord *setup);
COLORREF PREF_GetBackgroundColor(void);
COLORREF PREF_GetTextColor(void);

/* The Custom URL menu: command ids PREF_CUSTOM_MENU_FIRST + entry index. */
enum { PREF_CUSTOM_MENU_FIRST = 32544, PREF_CUSTOM_MENU_LIMIT = 32577, PREF_CUSTOM_MAX = 32 };
void PREF_BuildCustomMenu(HMENU menuBar);
void PREF_RunCustomMenuItem(WindowRecord *window, int index);

/* What the settings ask of the layers above them: the tables those layers
 * keep as settings of their own (the network's viewer table, the button
 * bar's buttons) and opening a Custom URL menu address.  Each layer fills
 * its entries once at start-up; an entry left empty does nothing, so the
 * settings work alone. */
struct PrefsAbove {
    void (*setViewerDefaults)(void);   /* the built-in MIME types */
    void (*readViewers)(void);         /* the viewer table from the INI file */
    void (*writeViewers)(void);        /* ...and back */
    void (*freeViewers)(void);         /* at exit */
    void (*setButtonDefaults)(void);   /* the button bar's default buttons */
    void (*openURL)(WindowRecord *window, const char *address);
};
extern PrefsAbove gPrefsAbove;

#endif
