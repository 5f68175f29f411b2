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

struct Dtd;
struct Request;
struct Stream;
struct StructuredClass;

/* The start of each list file's reader, which the tokenizer feeds: text and
 * the text of named references (titles are written with "&amp;" and the
 * like) reach putChar a character at a time. */
struct HotlistReader {
    const StructuredClass *cls;
    const Dtd *dtd;
    void (*putChar)(HotlistReader *reader, int c);
};
/* The reader's text operations, for its class table. */
int HFILE_ReaderPutChar(void *object, int c);
int HFILE_ReaderPutNothing(void *object, const char *text);
int HFILE_ReaderWrite(void *object, const char *data, int length);
int HFILE_ReaderPutEntity(void *object, int entity);
/* The tokenizer feeding the reader (allocated by the caller, cls and putChar
 * set), which reads the HTML of the request's file; the file's address is
 * kept in baseURL (max characters).  Null when none can be made: the reader
 * is then freed. */
Stream *HFILE_OpenReader(HotlistReader *reader, WindowRecord *window, Request *request,
                         char *baseURL, int max);
/* An anchor's address, trimmed and made absolute against the file's own
 * address, in place of url (max characters, cut to fit); 1 when there is
 * one. */
int HFILE_CompleteAddress(char *url, int max, const char *baseURL);

#endif
