/* The hotlist and history files.  A save goes to a temporary file beside
 * the old one, which is replaced only once the new file is complete, so
 * that a failed save (full disk, no access) never loses the old file.
 * Texts from pages are escaped, so that a title or an address can never add
 * markup or entries to the file.  At start-up each file is read through
 * its converter in a windowless thread. */
#ifndef SHELL_HOTLIST_FILE_H
#define SHELL_HOTLIST_FILE_H

#include <stdio.h>

struct HotlistFile {
    FILE *file;
    char path[300];        /* the file to replace */
    char tempPath[310];    /* the file being written */
};

/* Opens the temporary file (text mode) for the file at path; 0, or -1 when
 * it cannot be made. */
int HFILE_Begin(HotlistFile *out, const char *path);
/* Closes the temporary file and puts it in the place of the old one; 0, or
 * -1 (a write failed, or the old file could not be replaced: it is then
 * untouched and the temporary file removed). */
int HFILE_Commit(HotlistFile *out);
/* Writes the text with "&", "<", ">" and '"' as references; null writes
 * nothing. */
void HFILE_PutEscaped(HotlistFile *out, const char *text);
/* Reports that the list could not be written to path. */
void HFILE_ReportFailure(const char *path);

struct AsyncThread;
struct WindowRecord;

/* How one list file is read at start-up: the file's "file:///" address is
 * loaded with the output format in a windowless thread.  The loading flag
 * is set from the start until the thread has ended; then done (may be null)
 * is told whether the file was read to its end. */
struct HotlistLoadKind {
    const char *outputFormat;
    int *loading;
    AsyncThread **thread;
    void (*done)(int loaded);
};
/* Starts the load of the file at path; 0, or -1 when there is no such file
 * or nothing could be started (the flag is then clear). */
int HFILE_StartLoad(const char *path, const HotlistLoadKind *kind,
                    int (*step)(WindowRecord *, int, void **));
/* The body of the load thread's state function. */
int HFILE_LoadStep(WindowRecord *window, int state, void **params);
/* Ends a load that still runs (the list is being freed). */
void HFILE_StopLoad(const HotlistLoadKind *kind);

#endif
