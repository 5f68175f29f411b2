/* Texts of the program's string table. */
#ifndef CORE_RES_H
#define CORE_RES_H

/* The string into one static 256-byte buffer, overwritten by the next call;
 * empty when the table has no such string.  Callers copy or format at once. */
char *RES_GetString(int id);

/* Copies the string into the caller's buffer of `size` bytes (at most 255
 * characters of it) and answers the buffer.  The copy is always terminated,
 * so a string longer than the buffer is cut at size - 1 characters. */
char *RES_GetStringCopy(int id, char *buffer, int size);

#endif
