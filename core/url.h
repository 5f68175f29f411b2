/* URL parsing and utilities: picking parts out of an address while
 * completing it against the address it was found in, the splitter beneath
 * that, the path simplifier that removes "." and ".." segments, and escaping
 * and unescaping of bytes as "%" and two hexadecimal digits.
 *
 * Addresses are byte strings of at most URL_MAX characters; longer ones are
 * cut.  Simplifying works on the escaped text, so a consumer that maps an
 * address to a local file checks the name again after unescaping. */
#ifndef CORE_URL_H
#define CORE_URL_H

#define URL_MAX 1024

/* Parts wanted from URL_Parse, any combination. */
#define URLPART_ACCESS 16  /* the scheme */
#define URLPART_HOST 8     /* the host, with a port that is not the scheme's default */
#define URLPART_PATH 4     /* the path with its query */
#define URLPART_ANCHOR 2   /* the fragment */
#define URLPART_PUNCT 1    /* ":" after the scheme, "//", "/" before an absolute path, "#" */
#define URLPART_ALL 31

/* The parts of a scanned text, each pointing into it, null when absent. */
struct URLParts {
    char *access;    /* the scheme */
    char *host;      /* between "//" and the next "/", port included, possibly empty */
    char *absolute;  /* a path after its leading "/", without that "/" */
    char *relative;  /* a path that does not begin with "/" */
    char *anchor;    /* after the "#" */
};

/* Class bits of the bytes 32 to 127 for URL_Escape: 1 letters, digits and
 * "*-.@_"; 2 those and "+"; 4 those and "/". */
extern const unsigned char gUrlCharClass[96];

/* A new string (caller frees) of the wanted parts of name completed from
 * related, at most URL_MAX characters; null when memory runs out.  A null
 * name or related name counts as empty.  The related name's fragment is
 * taken only when the name is empty or a bare fragment. */
char *URL_Parse(const char *name, const char *related, int wanted);
/* Splits text into its parts by writing NULs into it. */
void URL_Scan(char *text, URLParts *parts);
/* Removes, in place, each path segment followed by a ".." segment (with the
 * ".."), and "/." segments; nothing for null. */
void URL_Simplify(char *path);
/* A new string in which each byte from 32 to 127 having one of the mask's
 * class bits, and each occurrence of kept (0: none), stays and every other
 * byte becomes "%XX" in upper case; null when memory runs out or for null. */
char *URL_Escape(const char *text, int mask, int kept);
/* Decodes, in place, every "%" followed by two hexadecimal digits into one
 * byte and returns the text.  A "%" not followed by two hexadecimal digits
 * stays as it is, and so does "%00", since a NUL cannot stand in a text. */
char *URL_Unescape(char *text);
/* A copy of the address without the password of a "user:password@" in
 * front of its host, for texts that are shown or kept ("ftp://u:p@h/" gives
 * "ftp://u@h/"); null when memory runs out. */
char *URL_HidePassword(const char *address);
/* 0-9 for "0"-"9", 10-15 for "A"-"F" and "a"-"f"; ch - 87 for other values. */
int URL_HexValue(int ch);

/* Rewrites a local path, in place, into address-path form: ':' becomes
 * '|', '\' becomes '/', and the result is URL-escaped (keeping '|').
 * Callers put "file:///" in front.  0, or -1 when the result does not fit
 * in the buffer's size bytes or memory runs out (the path is then left as
 * it was). */
int FILE_LocalPathToURL(char *path, int size);

#endif
