/* What the parts of the preferences store share between their files:
 * the table of settings, the substitutes kept for unusable INI values and
 * the Custom URL menu reader. */
#ifndef CORE_PREFS_INI_H
#define CORE_PREFS_INI_H

/* An int setting whose INI value was unusable and was replaced in the
 * record.  While the field still holds the substitute, writing the
 * settings back writes the file's own text, so the file is never changed
 * to a value the user did not choose. */
struct PrefSubstitute {
    int *field;          /* 0: slot unused */
    int substitute;
    char fileText[65];
};

enum { PREF_SUBSTITUTE_SLOTS = 8 };
extern PrefSubstitute gPrefSubstitutes[PREF_SUBSTITUTE_SLOTS];

/* How a setting is held in the file and the record. */
enum {
    PREF_TEXT,        /* a char array of size bytes */
    PREF_BOOL,        /* an int, "yes" or "no" */
    PREF_INT,         /* an int */
    PREF_AT_LEAST,    /* an int of at least least, else substitute (see above) */
    PREF_BYTE,        /* an unsigned char, as a number */
    PREF_COLOR,       /* a COLORREF, "red,green,blue" */
    PREF_MARGIN,      /* a float */
    PREF_ALL_PROXIES, /* one text for the HTTP, Gopher and FTP proxies */
    PREF_KIND = 0xFF,
    PREF_READ_ONLY = 0x100   /* with a kind: the program never changes it, never written */
};

/* One key of the INI file and the field of gPrefs it is read into. */
struct PrefSetting {
    const char *section;
    const char *key;
    int kind;
    void *field;
    int size;             /* PREF_TEXT: bytes of the field */
    int least, substitute;
};

/* The settings in the order they are read and written (a key new to the
 * file goes at the end of its section). */
extern const PrefSetting gPrefSettings[];
extern const int gPrefSettingCount;

/* Reads [Custom_URL_Menu] into the Custom URL list (when it is enabled). */
void PREF_ReadCustomMenu(void);

#endif
