/* Local files: the "file" protocol, which reads local files and lists local
 * directories as HTML pages, and the conversions between local paths and
 * "file:" addresses.  The disk cache reads its copies through the same
 * steps (FILE_Start with FILE_SOURCE_CACHE). */
#ifndef NET_FILE_H
#define NET_FILE_H

#include <stdio.h>

#include "core/url.h"

struct Request;
struct Stream;
struct WindowRecord;

/* Where FILE_Start takes its path, type and encoding from. */
enum { FILE_SOURCE_FILE = 0, FILE_SOURCE_CACHE = 1 };

/* The record of one file load; it replaces the protocol's parameter block
 * in the first step and is freed by the thread engine with the frame.
 * The Request's local file name is the Request's; the rest is the
 * record's and is released at every end of the load. */
struct FileLoadRecord {
    Request *request;
    int *result;          /* the caller's load result */
    FILE *file;           /* open while the file is read */
    Stream *stream;       /* the stream made for the content type */
    int bytesRead;
};

/* The disk cache's source step: fills *path (allocated) and the Request's
 * type and length for a cached copy and answers 0, or ends the load
 * itself (the result set) and answers 32767.  Empty while the program has
 * no disk cache; such a load is not found. */
extern int (*gFileCacheSource)(WindowRecord *window, FileLoadRecord *record, char **path);

/* The state function of the protocol "file": -1 FILE_Abort, 0 FILE_Start
 * for files, 2 FILE_StreamStarted, 3 FILE_ReadStep. */
int FILE_Load_Async(WindowRecord *window, int state, void **params);

/* The first step: replaces the ProtocolParams block in *params by a
 * FileLoadRecord and answers the next state (32767 when the load has
 * ended, its result written). */
int FILE_Start(WindowRecord *window, void **params, int sourceKind);
int FILE_StreamStarted(WindowRecord *window, FileLoadRecord *record);
int FILE_ReadStep(WindowRecord *window, FileLoadRecord *record);
int FILE_Abort(WindowRecord *window, FileLoadRecord *record);

/* The local path (allocated, into *path), content type and encoding of a
 * "file:" address; 0 to go on, or 32767 when the load has ended (handed to
 * FTP, or not found). */
int FILE_Resolve(WindowRecord *window, FileLoadRecord *record, const char *address, char **path);

/* The DOS path of a "file:" address (allocated), or null for an address of
 * another host, one that names a network share, or no memory. */
char *FILE_URLToPath(const char *address);

/* Makes the current address "ftp:" + the address after "file:"; 32767
 * with the result LOAD_MOVED (LOAD_FAILED when out of memory). */
int FILE_RedirectToFTP(WindowRecord *window, FileLoadRecord *record, const char *address);

/* Builds the listing page of a local directory as the window's document;
 * LOAD_DONE, or LOAD_FAILED when the directory cannot be listed. */
int FILE_ListDirectory(WindowRecord *window, Request *request, const char *path);

/* The title, heading and "up" link of a listing page on a structured
 * object.  name is a local path (separators "\" or "/") when isLocalPath
 * is set, else an address whose path part is used. */
void FILE_ListHeader(void *structured, const char *name, int isLocalPath);
/* One entry of a listing page: a link to base + "/" + the escaped name,
 * showing the name ("< name > " for a directory). */
void FILE_ListEntry(void *structured, const char *base, const char *name, int isDirectory);

#endif
