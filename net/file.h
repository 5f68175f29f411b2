/* Local files: turning local paths into "file:" address paths. */
#ifndef NET_FILE_H
#define NET_FILE_H

/* Rewrites a local path, in place, into address-path form: ':' becomes
 * '|', '\' becomes '/', and the result is URL-escaped (keeping '|').
 * Callers put "file:///" in front.  0, or -1 when the result does not fit
 * in the buffer's size bytes or memory runs out (the path is then left as
 * it was). */
int FILE_LocalPathToURL(char *path, int size);

#endif
