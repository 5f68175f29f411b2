/* Listing a directory (local directory pages, the disk cache's clean-up). */
#ifndef CORE_DIRLIST_H
#define CORE_DIRLIST_H

#include <windows.h>

enum { DIR_IS_DIRECTORY = 1, DIR_IS_FILE = 2 };

struct DirListing {
    HANDLE find;
    WIN32_FIND_DATAA data;
    int firstPending;   /* the first match has not been handed out yet */
};

struct DirEntry {
    char name[MAX_PATH];
    DWORD size;         /* low 32 bits of the file size */
    int flags;          /* DIR_IS_DIRECTORY or DIR_IS_FILE */
};

int DIR_IsDirectory(const char *path);

/* A listing of every name in the directory ("." and ".." included), or 0
 * when the directory is missing or has no entries. */
DirListing *DIR_Open(const char *directory);

/* The next entry into *entry: 1, or 0 at the end. */
int DIR_Next(DirListing *listing, DirEntry *entry);

void DIR_Close(DirListing *listing);

#endif
