/* What the parts of the preferences store share between their files:
 * the substitutes kept for unusable INI values and the Custom URL menu
 * reader. */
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

/* Reads [Custom_URL_Menu] into the Custom URL list (when it is enabled). */
void PREF_ReadCustomMenu(void);

#endif
