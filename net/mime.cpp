/* The MIME type table: rows, suffix lists and the type guess from file
 * names.  Rows are calloc'd records owned by the table (the data word of
 * each entry of gPrefs.mimeTypes) and freed by MIME_FreeAll. */
#include "net/mime.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/strutil.h"

// Keeps a table of MIME types searched by type name or by file suffix, which file-name guessing
// and type-to-suffix lookups draw on. Rows are created and updated in one place, which checks the
// type text and merges new values into an existing row. Suffixes are stored in a row as one string
// of ".suffix " items, and storing and searching build their items with the same helper, so both
// sides agree on case and length. Pointers handed out point into the table itself and last until
// the row is removed or the table is freed or reset.
enum { MIME_SUFFIX_MAX = 31, MIME_SUFFIX_LOOKUP = 32 };

struct BuiltinRow {
    const char *type, *description, *suffixes, *encoding;
    const Converter *viewer;  /* the slot of gConverterMakers, read when the table is made */
};

/* The built-in rows, in table order. */
static const BuiltinRow kBuiltinRows[] = {
    {"text/html", "HTML Documents", ".htm .html", "8bit", &gConverterMakers.htmlToDocument},
    {"text/plain", "Text Files", ".txt .c .h .ini", "7bit", &gConverterMakers.plainTextToDocument},
    {"image/jpeg", "JPEG Images", ".jpeg .jpg", "binary", &gConverterMakers.pictureViewer},
    {"image/gif", "GIF Images", ".gif", "binary", &gConverterMakers.pictureViewer},
    {"audio/basic", "Audio Files", ".au", "binary", &gConverterMakers.soundPlayer},
    {"audio/x-aiff", "AIFF Files", ".aiff", "binary", &gConverterMakers.soundPlayer},
};

// Result buffer of MIME_SuffixOfType, shared by its callers: the next successful call overwrites
// the text returned before.
static char sSuffixOfType[MIME_SUFFIX_MAX + 1];

// Null for an index without an entry, which is how the loops over the table find their end.
static MimeType *rowAt(int index)
{
    uintptr_t data = 0;
    if (HLIST_GetAt(gPrefs.mimeTypes, index, 0, 0, &data) != 0)
        return 0;
    return (MimeType *)data;
}

void MIME_InitDefaults(void)
{
    size_t i;
    // Drops the whole table, including rows added or changed since, so row pointers taken earlier
    // are invalid afterwards.
    MIME_FreeAll();
    gPrefs.mimeTypes = HLIST_New();
    for (i = 0; i < sizeof kBuiltinRows / sizeof kBuiltinRows[0]; i++) {
        const BuiltinRow *b = &kBuiltinRows[i];
        // The viewer slot is read here, not when the static table is built, so gConverterMakers
        // must be filled before this call; a slot still empty leaves the row without a built-in
        // viewer.
        MIME_SetType(b->type, b->description, b->suffixes, b->encoding, 0, *b->viewer, 0);
    }
}

/* A type text that can stand as a MIME type and as an INI key (the slash
 * also keeps it apart from the TYPE%d keys of the viewer table). */
int MIME_IsTypeText(const char *type)
{
    const unsigned char *p;
    if (!type || !strchr(type, '/'))
        return 0;
    for (p = (const unsigned char *)type; *p; p++)
        if (*p <= ' ' || *p >= 0x7f || strchr("=;[]", *p))
            return 0;
    return 1;
}

static void copyField(char *field, int size, const char *text)
{
    STR_CopyN(field, text, size - 1);
}

// Adds a row or updates the one already listed under the type. A null argument leaves that field
// as it was; an empty encoding, helper command or DDE service clears it. Suffixes are only added
// to those present. Null comes back for a bad type text or when memory runs out.
MimeType *MIME_SetType(const char *type, const char *description, const char *suffixes,
                       const char *encoding, const char *helperCommand, Converter builtinViewer,
                       const char *ddeService)
{
    uintptr_t data = 0;
    MimeType *row;

    if (!MIME_IsTypeText(type))
        return 0;
    if (!gPrefs.mimeTypes && !(gPrefs.mimeTypes = HLIST_New()))
        return 0;
    if (HLIST_Find(gPrefs.mimeTypes, type, 0, &data) >= 0) {
        row = (MimeType *)data;
    } else {
        row = (MimeType *)calloc(1, sizeof(MimeType));
        if (!row)
            return 0;
        if (HLIST_Add(gPrefs.mimeTypes, type, 0, (uintptr_t)row) != 0) {
            // The list did not take the row, so nothing else would free it.
            free(row);
            return 0;
        }
    }
    row->type = ATOM_For(type);
    // An empty description never wipes an existing one; a new row without one shows its type text
    // instead.
    if (description && *description)
        copyField(row->description, sizeof row->description, description);
    else if (!row->description[0])
        copyField(row->description, sizeof row->description, type);
    if (suffixes)
        MIME_AddSuffixes(row, suffixes);
    if (encoding)
        row->encoding = *encoding ? ATOM_For(encoding) : 0;
    if (ddeService)
        copyField(row->ddeService, sizeof row->ddeService, ddeService);
    if (helperCommand)
        copyField(row->helperCommand, sizeof row->helperCommand, helperCommand);
    if (builtinViewer)
        row->builtinViewer = builtinViewer;
    return row;
}

/* Fills item with "." + suffix + " " for a suffix of at most
 * MIME_SUFFIX_MAX characters, lower-cased. */
static void makeListItem(char *item, const char *suffix, int length)
{
    int i;
    // Cutting here, for storing and searching alike, lets an overlong suffix still match: 40
    // characters are stored as 31 and looked up as the same 31.
    if (length > MIME_SUFFIX_MAX)
        length = MIME_SUFFIX_MAX;
    item[0] = '.';
    for (i = 0; i < length; i++)
        item[1 + i] = (char)tolower((unsigned char)suffix[i]);
    item[1 + length] = ' ';
    item[2 + length] = 0;
}

// Each suffix must start with a dot and ends at a blank, comma or next dot, so ".htm,.html" gives
// two and "htm" alone gives none.
void MIME_AddSuffixes(MimeType *row, const char *text)
{
    const char *p;
    if (!row || !text)
        return;
    for (p = strchr(text, '.'); p; p = strchr(p, '.')) {
        char item[MIME_SUFFIX_MAX + 3];
        const char *start = ++p;
        size_t used;
        while (*p && !strchr(" ,.", *p))
            p++;
        if (p == start)
            continue;  /* a dot with nothing after it */
        makeListItem(item, start, (int)(p - start));
        used = strlen(row->suffixes);
        // The closing blank makes this a whole-suffix test: ".htm " is not found within ".html ".
        // An item that no longer fits is skipped whole, and a shorter one after it may still go
        // in.
        if (strstr(row->suffixes, item) || used + strlen(item) > sizeof row->suffixes - 1)
            continue;
        strcpy(row->suffixes + used, item);
        // MIME_GetSuffix takes this count as its range, so it must rise with each item appended.
        row->suffixCount++;
    }
}

MimeType *MIME_FindByName(const char *type)
{
    uintptr_t data = 0;
    if (!type || !gPrefs.mimeTypes || HLIST_Find(gPrefs.mimeTypes, type, 0, &data) < 0)
        return 0;
    return (MimeType *)data;
}

MimeType *MIME_FindByAtom(Atom type)
{
    return MIME_FindByName(ATOM_Name(type));
}

// Takes the suffix with or without its dot and in either case, as dots are dropped and
// makeListItem lower-cases the rest. When several rows list the suffix, the one with the lowest
// index wins.
MimeType *MIME_FindBySuffix(const char *suffix)
{
    char bare[MIME_SUFFIX_LOOKUP + 1];
    char item[MIME_SUFFIX_MAX + 3];
    int n = 0, i;
    MimeType *row;

    if (!suffix)
        return 0;
    for (; *suffix && n < MIME_SUFFIX_LOOKUP; suffix++)
        if (*suffix != '.')
            bare[n++] = *suffix;
    if (n == 0)
        return 0;
    makeListItem(item, bare, n);
    for (i = 0; (row = rowAt(i)) != 0; i++)
        if (row->suffixCount > 0 && strstr(row->suffixes, item))
            return row;
    return 0;
}

// Copies the n-th suffix, counted from 0, without its dot; from ".htm .html " n = 1 gives "html".
// The buffer needs MIME_SUFFIX_MAX + 1 bytes and is left empty on -1.
int MIME_GetSuffix(char *buffer, const MimeType *row, int n)
{
    const char *p;
    int i;
    if (!buffer)
        return -1;
    buffer[0] = 0;
    if (!row || n < 0 || n >= row->suffixCount)
        return -1;
    p = row->suffixes;
    for (i = 0; i < n; i++) {
        p = strchr(p, ' ');
        if (!p)
            return -1;
        p++;
    }
    if (*p == '.')
        p++;
    for (i = 0; p[i] && p[i] != ' ' && i < MIME_SUFFIX_MAX; i++)
        buffer[i] = p[i];
    buffer[i] = 0;
    return 0;
}

const char *MIME_SuffixOfType(Atom type)
{
    MimeType *row = MIME_FindByAtom(type);
    char suffix[MIME_SUFFIX_MAX + 1];
    int i;
    if (!row || row->suffixCount <= 0)
        return 0;
    // The first suffix is the fallback; the loop replaces it with the first one of at most three
    // characters. So ".jpeg .jpg" yields "jpg", while ".aiff" alone yields "aiff".
    MIME_GetSuffix(sSuffixOfType, row, 0);
    for (i = 0; i < row->suffixCount; i++)
        if (MIME_GetSuffix(suffix, row, i) == 0 && strlen(suffix) < 4) {
            strcpy(sSuffixOfType, suffix);
            break;
        }
    return sSuffixOfType;
}

Atom MIME_EncodingOfType(Atom type)
{
    MimeType *row = MIME_FindByAtom(type);
    // "binary" stands in only for a type without a row; a row whose encoding was cleared returns
    // 0.
    return row ? row->encoding : ATOM_For("binary");
}

Atom MIME_TypeFromFileName(const char *name, Atom *encoding)
{
    const char *segment, *dot;
    Atom type = ATOM_For("application/octet-stream"), coding = 0;
    MimeType *row = 0;

    if (name) {
        segment = strrchr(name, '/');
        segment = segment ? segment + 1 : name;
        // Searched in the last path segment only, so the dot in "v1.2/readme" is not taken for a
        // suffix.
        dot = strrchr(segment, '.');
        if (*segment && !dot) {
            type = ATOM_For("text/plain");
            coding = ATOM_For("8bit");
        } else if (!*segment) {
            // A name that is empty or ends in "/" counts as HTML, through whichever row lists
            // "html", so a changed table is respected.
            row = MIME_FindBySuffix("html");
            if (!row)
                type = ATOM_For("text/html");
        } else {
            char suffix[MIME_SUFFIX_LOOKUP + 1];
            STR_CopyN(suffix, dot + 1, MIME_SUFFIX_LOOKUP);
            // With no matching row, as for "name." or an unlisted suffix, the preset
            // application/octet-stream stays and the encoding is 0.
            row = MIME_FindBySuffix(suffix);
        }
        if (row) {
            type = row->type;
            coding = row->encoding;
        }
    }
    if (encoding)
        *encoding = coding;
    return type;
}

// Frees the row along with its entry, so pointers to it must not be used afterwards; -1 when the
// type is not listed.
int MIME_Remove(Atom type)
{
    const char *name = ATOM_Name(type);
    uintptr_t data = 0;
    int index;
    if (!name || !gPrefs.mimeTypes)
        return -1;
    index = HLIST_Find(gPrefs.mimeTypes, name, 0, &data);
    if (index < 0)
        return -1;
    free((MimeType *)data);
    return HLIST_RemoveAt(gPrefs.mimeTypes, index);
}

void MIME_FreeAll(void)
{
    MimeType *row;
    int i;
    if (!gPrefs.mimeTypes)
        return;
    for (i = 0; (row = rowAt(i)) != 0; i++)
        free(row);
    HLIST_Delete(gPrefs.mimeTypes);
    // The null marks the table as absent: lookups by name then find nothing, and MIME_SetType
    // makes a new list.
    gPrefs.mimeTypes = 0;
}
