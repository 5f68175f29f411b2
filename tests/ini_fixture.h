/* INI files for the preferences tests: each fixture is a fresh real file in
 * the test prefix's temporary directory, made the program's INI file. */
#ifndef TESTS_INI_FIXTURE_H
#define TESTS_INI_FIXTURE_H

#include <string>

/* Writes the text into a new file and points gIniPath at it. */
void useIni(const char *text);

/* The key's value read back through the profile functions, "<missing>"
 * when the key is not there. */
std::string iniValue(const char *section, const char *key);

#endif
