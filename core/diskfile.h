/* Files on disk: which file a path names, whatever its spelling (case,
 * "\\?\", relative, another drive letter for the same folder), and writing
 * a file through a temporary file beside it that replaces it only once it
 * is complete, so that a failed write never loses the old file. */
#ifndef CORE_DISKFILE_H
#define CORE_DISKFILE_H

#include <stdio.h>

/* What tells one file from another on this machine. */
struct DiskFileId {
    unsigned long volume;
    unsigned long indexHigh;
    unsigned long indexLow;
};

/* The identity of the file the path names; 0, or -1 when there is no
 * such file (or it cannot be opened at all). */
int DISK_GetFileId(const char *path, DiskFileId *id);
/* 1 when both paths name one existing file. */
int DISK_SameFile(const char *a, const char *b);

/* A new empty file of a unique name ("sav....tmp", apart from the disk
 * cache's own names) in the folder of path, made for writing the file
 * that replaces path; its name into tempPath (MAX_PATH
 * bytes).  0, or -1 when none can be made there. */
int DISK_MakeTempBeside(char *tempPath, const char *path);
/* Closes the written temporary file and puts it in the place of path; 0,
 * or -1 (a write failed, or path could not be replaced: it is then
 * untouched and the temporary file removed).  A path that another program
 * holds open is tried again for about a second. */
int DISK_Commit(FILE *file, const char *tempPath, const char *path);

#endif
