/* What the disk cache's own files share with one another (net/dcache.cpp,
 * net/dcache_index.cpp, net/dcache_writer.cpp, net/dcache_load.cpp); the
 * rest of the program uses net/dcache.h. */
#ifndef NET_DCACHE_INTERNAL_H
#define NET_DCACHE_INTERNAL_H

/* directory + "\" (unless it ends in one) + name; null when out of memory. */
char *DCACHE_JoinPath(const char *directory, const char *name);
/* Directory + "MAIN.NDX", or "" when Directory is empty; null when out of
 * memory. */
char *DCACHE_IndexPath(void);
/* 1 when the path names a file the cache made in its directory. */
int DCACHE_IsInCacheDirectory(const char *path);
/* Bytes of the file, -1 when it cannot be opened. */
long DCACHE_FileLength(const char *path);
/* A whole INI section, NUL-separated, or null. */
char *DCACHE_ReadSection(const char *section);
/* The built-in path variables. */
void DCACHE_AddDriveVariables(void);
/* The main index and the read-only caches of [DiskCaches]. */
void DCACHE_LoadAll(void);
/* Removes the entry at the table index (a main copy with its file); a
 * read-only entry stays.  1 when removed. */
int DCACHE_RemoveAt(int index);

/* Fills the slots through which the protocol choice, the HTTP client and
 * the local-file loader reach the cache. */
void DCACHE_InstallLoader(void);

#endif
