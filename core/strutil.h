/* String utilities shared by the whole browser: case-insensitive comparisons,
 * copies and bounded copies, trimming, splitting of header parameter lists,
 * path helpers, the shortened display form of long URLs and the base point
 * size of a text-size step.
 *
 * Texts are NUL-terminated single-byte strings.  Only "A" to "Z" fold to
 * lower case; comparisons that order texts compare bytes as signed values, so
 * bytes 0x80-0xFF order before all ASCII characters.  New strings come from
 * malloc and belong to the caller; null means memory ran out. */
#ifndef CORE_STRUTIL_H
#define CORE_STRUTIL_H

/* Longest text that STR_ShortenURL produces. */
#define STR_SHORT_URL_MAX 48

/* -1, 0 or 1 by the first differing folded character; a text that ends first
 * is the smaller.  The N forms look at no more than n characters (n <= 0
 * gives 0).  A null text counts as empty. */
int STR_CompareNoCase(const char *a, const char *b);
int STR_CompareNoCaseN(const char *a, const char *b, int n);
/* The difference of the first unequal folded characters (a's minus b's);
 * when one text ends first, 1 if a is the longer, -1 if b is.  The N form,
 * when one text ends within n characters, answers a's minus b's character
 * there, unfolded. */
int STR_CaseCmp(const char *a, const char *b);
int STR_CaseCmpN(const char *a, const char *b, int n);
/* 1 for "yes" or "true" in any case, else 0: how boolean settings read. */
int STR_IsTrue(const char *text);

/* A new copy of a text; of n bytes plus a NUL; of n bytes without one. */
char *STR_Dup(const char *text);
char *STR_DupN(const char *bytes, int n);
void *STR_MemDup(const void *bytes, int n);
/* Copies at most n characters and always a NUL after them, so up to n + 1
 * bytes are written: pass the buffer's size less one.  A null source gives an
 * empty destination; a null destination does nothing.  Returns destination. */
char *STR_CopyN(char *destination, const char *source, int n);
/* STR_CopyN at the end of the destination. */
char *STR_AppendN(char *destination, const char *source, int n);
/* Appends so that the destination grows to at most total characters. */
char *STR_AppendMax(char *destination, const char *source, int total);
/* The text's terminating NUL. */
char *STR_End(const char *text);
/* Copies source with its NUL onto destination; the two may overlap. */
void STR_CopyDown(char *destination, const char *source);

/* Folds "A" to "Z" to small letters in place; returns the text. */
char *STR_ToLower(char *text);
/* Cuts trailing blanks; returns the text (null gives null). */
char *STR_TrimRight(char *text);
/* Cuts trailing blanks, TABs, CRs and LFs and returns the first character
 * that is none of these, inside the same text (null gives null). */
char *STR_Trim(char *text);
/* The next field of a parameter list at *cursor, or null at the end; the
 * cursor moves past it.  Bytes 1-32 separate fields; a field opened by a
 * double quote runs to the next double quote (a backslash keeps the
 * character after it in the field, and stays itself).  The character that
 * ended the field is overwritten with a NUL. */
char *STR_NextField(char **cursor);
/* Cuts a path at its last backslash; a path without one becomes empty. */
void STR_StripFileName(char *path);
/* Appends a backslash unless the path ends with one; an empty path stays
 * empty.  The path must have room for one more character. */
void STR_AddTrailingBackslash(char *path);
/* Writes the 8.3 form of a file name (at most 12 characters and a NUL): up
 * to 8 characters before the first dot, then a dot and up to 3 characters
 * after the last dot; a name without a dot gives its first 8 characters. */
void STR_MakeShortName(char *destination, const char *fileName);

/* A form of the URL of at most 48 characters: the URL itself when short
 * enough, else the scheme and server, "/..." and the longest tail of the path
 * from a "/" that fits, else "..." and the URL's last 45 characters.  The
 * result lives in a static buffer overwritten by the next call. */
const char *STR_ShortenURL(const char *url);

/* Base point size of a Display_Text_Size or Print_Text_Size step. */
int FONT_TextSizeToPoints(int step);

#endif
