/* Shared helpers of the tests that load local files into windows: a
 * scratch directory of files, their "file:" addresses, running the
 * window's threads to their end, and the text of a window's Errors
 * window. */
#ifndef TESTS_NET_LOAD_FIXTURE_H
#define TESTS_NET_LOAD_FIXTURE_H

#include <string>

struct WindowRecord;

/* A fresh, empty scratch directory (a path ending in "\"); the previous
 * one is removed with everything in it. */
std::string TEST_ScratchDir(const char *name);
/* Removes a directory tree. */
void TEST_RemoveTree(const std::string &path);
/* Writes the bytes into the file (binary). */
void TEST_WriteFile(const std::string &path, const std::string &bytes);
/* The whole file (binary); empty when it cannot be read. */
std::string TEST_ReadFile(const std::string &path);
bool TEST_FileExists(const std::string &path);
/* "file:///" and the path in address form. */
std::string TEST_FileURL(const std::string &path);

/* Runs thread slices (and window messages) until no thread is left, at
 * most maxSlices; 1 when every thread ended. */
int TEST_RunUntilIdle(int maxSlices = 10000);

/* The window's Errors window text, and closing it. */
std::string TEST_ErrorsText(WindowRecord *window);
void TEST_CloseErrors(WindowRecord *window);

/* Program settings as at start-up (defaults, the MIME table). */
void TEST_LoadSettings(void);

#endif
