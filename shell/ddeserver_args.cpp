/* The DDE server's argument syntax: comma-separated arguments, each a
 * quoted string or an unquoted number whose prefix gives its base; and
 * items that name a file holding the arguments.  Arguments come from other
 * programs: every token is bounded by the copy of the item, and anything
 * malformed fails.
 *
 * Inside a string a backslash before a quote makes the quote part of the
 * text; every other backslash is itself.  So that a text may end in a
 * backslash ("C:\"), a run of backslashes before a quote that ends the
 * argument (blanks, then a comma or the end of the item) counts in pairs:
 * each pair is one backslash, and a backslash left over makes the quote
 * part of the text, else the quote closes the string.  Elsewhere a run
 * before a quote reads as always (the last backslash takes the quote), so
 * items written before read as they did, except one whose text has a
 * backslash, a quote and then a comma. */
#include "shell/ddeserver.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/prefs.h"
#include "core/strutil.h"

static char *sText;       /* the argument string being scanned */
static size_t sLength;
static size_t sPosition;  /* past sLength: every argument was read */
static char *sOut;        /* the tokens, one after the other */
static size_t sOutUsed;

void DDE_FreeArguments(void)
{
    free(sText);
    free(sOut);
    sText = sOut = 0;
    sLength = sPosition = sOutUsed = 0;
}

static int IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

static int Start(const char *text)
{
    DDE_FreeArguments();
    sLength = strlen(text);
    sText = (char *)malloc(sLength + 1);
    /* each token takes at most the characters it consumes plus its NUL */
    sOut = (char *)malloc(sLength + 2);
    if (!sText || !sOut) {
        DDE_FreeArguments();
        return 0;
    }
    memcpy(sText, text, sLength + 1);
    return 1;
}

static const char *PastBlanks(const char *p)
{
    while (IsBlank(*p))
        p++;
    return p;
}

/* A run of backslashes inside a string and the quote after it, if any:
 * what they stand for goes to out (at most as many characters as are
 * read); a quote that closes the string is left to be read.  A quote ends
 * the argument when blanks and then a comma or the end follow it. */
static size_t ReadBackslashes(char *out)
{
    size_t run = 0;
    while (sText[sPosition + run] == '\\')
        run++;
    const char *after = sText + sPosition + run;
    const char *next = *after == '"' ? PastBlanks(after + 1) : 0;
    size_t kept;
    int quote = 0;
    if (!next) {
        kept = run;
    } else if (*next == ',' || *next == 0) {
        kept = run / 2;
        quote = run % 2;
    } else {
        kept = run - 1;
        quote = 1;
    }
    memset(out, '\\', kept);
    if (quote)
        out[kept] = '"';
    sPosition += run + quote;
    return kept + quote;
}

const char *DDE_NextArgument(const char *text, unsigned *number, int wantsString)
{
    if (number)
        *number = 0;
    if (text && !Start(text))
        return 0;
    if (!sText || sPosition > sLength)
        return 0;

    while (IsBlank(sText[sPosition]))
        sPosition++;
    char *token = sOut + sOutUsed;
    size_t n = 0;
    int quoted = 0, opened = 0, closedLast = 0;
    for (;;) {
        char c = sText[sPosition];
        if (c == 0) {
            sPosition = sLength + 1;
            break;
        }
        if (c == ',' && !quoted) {
            sPosition++;
            break;
        }
        closedLast = 0;
        if (quoted && c == '\\') {
            n += ReadBackslashes(token + n);
            continue;
        }
        if (c == '"') {
            if (n == 0)
                opened = 1;
            quoted = !quoted;
            token[n++] = c;
            sPosition++;
            if (!quoted) {
                closedLast = 1;
                while (IsBlank(sText[sPosition]))
                    sPosition++;
            }
            continue;
        }
        token[n++] = c;
        sPosition++;
    }
    token[n] = 0;
    sOutUsed += n + 1;

    if (wantsString) {
        if (n == 0)
            return token;
        if (!opened || !closedLast || quoted || n < 2)
            return 0;
        token[n - 1] = 0;
        return token + 1;
    }
    if (n == 0)
        return token;
    if (token[0] == '"' || token[n - 1] == '"')
        return 0;
    unsigned long value = strtoul(token, 0, 0);
    if (number)
        *number = (unsigned)value;
    return token;
}

char *DDE_QuoteString(const char *text)
{
    if (!text)
        text = "";
    /* at worst every backslash doubled and every quote escaped */
    char *out = (char *)malloc(2 * strlen(text) + 3);
    if (!out)
        return 0;
    char *q = out;
    *q++ = '"';
    for (const char *p = text; *p;) {
        size_t run = 0;
        while (p[run] == '\\')
            run++;
        const char *after = p + run;
        /* the run as it is, unless the reader counts it in pairs */
        size_t written = run;
        if (*after == 0 || (*after == '"' && *PastBlanks(after + 1) == ','))
            written = 2 * run;
        memset(q, '\\', written);
        q += written;
        p = after;
        if (*p == '"') {
            *q++ = '\\';
            *q++ = '"';
            p++;
        } else if (*p && run == 0) {
            *q++ = *p++;
        }
    }
    *q++ = '"';
    *q = 0;
    return out;
}

/* --- Items that name a file. */

enum { ARGUMENT_FILE_MAX = 1 << 20 };

/* Whether the full path lies directly in the directory (which ends with a
 * backslash), case ignored. */
static int DirectlyIn(const char *path, const char *directory)
{
    size_t n = strlen(directory);
    if (n == 0 || strlen(path) <= n || STR_CompareNoCaseN(path, directory, (int)n) != 0)
        return 0;
    return strchr(path + n, '\\') == 0 && strchr(path + n, '/') == 0;
}

static void WithBackslash(char *directory, size_t size)
{
    size_t n = strlen(directory);
    if (n && directory[n - 1] != '\\' && n + 1 < size) {
        directory[n] = '\\';
        directory[n + 1] = 0;
    }
}

/* The temporary directories that argument files may be in, each ending in
 * a backslash: the system's as it is given and in its long form, and the
 * browser's own; their number. */
static int TemporaryDirectories(char directories[3][MAX_PATH * 2])
{
    int n = 0;
    char directory[MAX_PATH * 2] = "";
    if (GetTempPathA(sizeof directory, directory)) {
        snprintf(directories[n], MAX_PATH * 2, "%s", directory);
        WithBackslash(directories[n++], MAX_PATH * 2);
        if (!GetLongPathNameA(directory, directories[n], MAX_PATH * 2))
            snprintf(directories[n], MAX_PATH * 2, "%s", directory);
        WithBackslash(directories[n++], MAX_PATH * 2);
    }
    directory[0] = 0;
    if (PREF_GetTempDir(sizeof directory, directory) > 0 &&
        GetFullPathNameA(directory, MAX_PATH * 2, directories[n], 0))
        WithBackslash(directories[n++], MAX_PATH * 2);
    return n;
}

/* The path of the file an open handle reaches, links followed, without
 * the "\\?\" prefix; 0, or -1. */
static int ReachedPath(HANDLE handle, char *out, DWORD size)
{
    DWORD n = GetFinalPathNameByHandleA(handle, out, size, FILE_NAME_NORMALIZED);
    if (!n || n >= size)
        return -1;
    if (strncmp(out, "\\\\?\\UNC\\", 8) == 0) {
        memmove(out + 1, out + 7, strlen(out + 7) + 1);
        out[0] = '\\';
    } else if (strncmp(out, "\\\\?\\", 4) == 0) {
        memmove(out, out + 4, strlen(out + 4) + 1);
    }
    return 0;
}

/* Whether the open file is a plain file that lies directly in the
 * directory itself: not a link to a file elsewhere (which would be read
 * and deleted in its place), nor a second name of one. */
static int IsPlainFileOf(HANDLE file, const char *directory)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        info.nNumberOfLinks != 1)
        return 0;
    HANDLE folder = CreateFileA(directory, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, 0);
    if (folder == INVALID_HANDLE_VALUE)
        return 0;
    char reachedFolder[MAX_PATH * 2], reachedFile[MAX_PATH * 2];
    int got = ReachedPath(folder, reachedFolder, sizeof reachedFolder - 1) == 0 &&
              ReachedPath(file, reachedFile, sizeof reachedFile) == 0;
    CloseHandle(folder);
    if (!got)
        return 0;
    WithBackslash(reachedFolder, sizeof reachedFolder);
    return DirectlyIn(reachedFile, reachedFolder);
}

/* Clients write such files into their temporary directory; any other file
 * would let a caller read and delete files anywhere. */
char *DDE_ReadArgumentFile(const char *name)
{
    char full[MAX_PATH * 2];
    char *part = 0;
    DWORD n = GetFullPathNameA(name, sizeof full, full, &part);
    if (!n || n >= sizeof full || !part)
        return 0;
    char directories[3][MAX_PATH * 2];
    int count = TemporaryDirectories(directories);
    int in = -1;
    for (int i = 0; i < count && in < 0; i++)
        if (DirectlyIn(full, directories[i]))
            in = i;
    if (in < 0)
        return 0;
    /* The link itself where links are their own files; and deleted through
     * this handle, so that what is deleted is what was checked and read. */
    HANDLE f = CreateFileA(full, GENERIC_READ | DELETE, 0, 0, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, 0);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    DWORD size = GetFileSize(f, 0);
    if (!IsPlainFileOf(f, directories[in]) || size == INVALID_FILE_SIZE ||
        size > ARGUMENT_FILE_MAX) {
        CloseHandle(f);
        return 0;
    }
    char *text = (char *)malloc(size + 1);
    DWORD got = 0;
    if (!text || !ReadFile(f, text, size, &got, 0) || got != size) {
        CloseHandle(f);
        free(text);
        return 0;
    }
    FILE_DISPOSITION_INFO gone = {TRUE};
    SetFileInformationByHandle(f, FileDispositionInfo, &gone, sizeof gone);
    CloseHandle(f);
    char *q = text;
    for (DWORD i = 0; i < size; i++)
        if (text[i] != '\r' && text[i] != '\n' && text[i] != 0)
            *q++ = text[i];
    *q = 0;
    return text;
}
