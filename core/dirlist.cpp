/* Directory listing over FindFirstFileA / FindNextFileA. */
#include "core/dirlist.h"

#include <stdlib.h>
#include <string.h>

#include "core/strutil.h"

// Tests whether a path is a directory and walks a directory's entries through the Windows find
// functions. Opening a listing already fetches the first match, so firstPending makes the first
// DIR_Next hand that one out before any further search. A listing that was opened holds a find
// handle and a heap record until DIR_Close releases both.
int DIR_IsDirectory(const char *path)
{
    DWORD attributes;
    if (!path)
        return 0;
    attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DirListing *DIR_Open(const char *directory)
{
    char pattern[MAX_PATH + 2];
    DirListing *listing;
    // At most 257 characters leave room in the 262 bytes for a backslash, the "*" and the NUL.
    if (!directory || strlen(directory) > MAX_PATH - 3)
        return 0;
    strcpy(pattern, directory);
    STR_AddTrailingBackslash(pattern);
    strcat(pattern, "*");
    listing = (DirListing *)calloc(1, sizeof(DirListing));
    if (!listing)
        return 0;
    listing->find = FindFirstFileA(pattern, &listing->data);
    if (listing->find == INVALID_HANDLE_VALUE) {
        free(listing);
        return 0;
    }
    listing->firstPending = 1;
    return listing;
}

int DIR_Next(DirListing *listing, DirEntry *entry)
{
    if (!listing)
        return 0;
    if (listing->firstPending)
        listing->firstPending = 0;
    else if (!FindNextFileA(listing->find, &listing->data))
        return 0;
    if (!entry || !listing->data.cFileName[0])
        return 0;
    STR_CopyN(entry->name, listing->data.cFileName, MAX_PATH - 1);
    entry->size = listing->data.nFileSizeLow;
    entry->flags = (listing->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? DIR_IS_DIRECTORY
                                                                            : DIR_IS_FILE;
    return 1;
}

void DIR_Close(DirListing *listing)
{
    if (!listing)
        return;
    FindClose(listing->find);
    free(listing);
}
