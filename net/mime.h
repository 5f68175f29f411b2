/* The MIME type table: for each content type the browser knows, its
 * description, its file-name suffixes, the transfer encoding of its data
 * and how it is presented (a viewer built into the browser, a helper
 * application on a saved copy, a viewer application over DDE, or saving to
 * disk).  The table also guesses types from file names and gives downloads
 * their suffix.
 *
 * The table is a HashList keyed by the type text (case counts) whose data
 * word is the row; rows keep the order in which they were added, which is
 * the order suffix look-ups search.  It starts with six built-in rows; the
 * INI file's viewer table, the helper dialogs and DDE viewer registrations
 * add and change rows.  The table is gPrefs.mimeTypes; walk it in order
 * with HLIST_GetAt, the data word being the row.
 *
 * Type texts that could not be a MIME type (no '/', blanks, control
 * characters, '=', ';', '[' or ']') are refused: types come from servers, and the
 * table is written to the INI file with the type as key. */
#ifndef NET_MIME_H
#define NET_MIME_H

#include "core/atom.h"
#include "net/converter.h"

struct HashList;

/* How a type was last presented. */
enum {
    PRESENT_BUILTIN = 0,
    PRESENT_HELPER = 1,
    PRESENT_DDE_VIEWER = 2,
    PRESENT_SAVE = 3
};

struct MimeType {
    char description[64];      /* the type's text when none was given */
    Atom type;
    char suffixes[256];        /* ".htm .html ": dot, lower-case suffix, blank */
    int suffixCount;
    Atom encoding;             /* "7bit", "8bit", "binary"; 0 when not set */
    char helperCommand[260];   /* user configuration: never a printf format */
    int presentationKind;      /* PRESENT_* */
    Converter builtinViewer;   /* 0: none */
    char ddeService[256];      /* configured viewer application ([TDI_Viewers]) */
    char ddeServiceInUse[256]; /* the service the type is handed to now */
    int ddeViewerFlags;        /* flags of a DDE viewer registration */
    int madeByRegistration;    /* the row was made by a DDE viewer registration */
};

/* 1 when the text can stand as a type of the table (see above). */
int MIME_IsTypeText(const char *type);

/* Makes the table with its built-in rows (before the INI file is read). */
void MIME_InitDefaults(void);

/* Finds the type's row or adds a zeroed one; null when out of memory.  A
 * non-empty description replaces the description (an empty or null one
 * gives the type text to a row without one); suffixes are added; an
 * encoding text sets the encoding; a given helper command and DDE service
 * replace the stored ones (empty clears them); a non-zero viewer replaces
 * the viewer.  Null arguments leave their fields alone. */
MimeType *MIME_SetType(const char *type, const char *description, const char *suffixes,
                       const char *encoding, const char *helperCommand, Converter builtinViewer,
                       const char *ddeService);

/* Adds every ".suffix" of the text (ended by a blank, comma, dot or the
 * end), lower-cased, once each. */
void MIME_AddSuffixes(MimeType *row, const char *text);

MimeType *MIME_FindByName(const char *type);
MimeType *MIME_FindByAtom(Atom type);
/* The first row, in table order, whose list holds the suffix (dots and case
 * do not count). */
MimeType *MIME_FindBySuffix(const char *suffix);

/* The n-th suffix (from 0, without its dot) into buffer (at least 32
 * bytes); 0, or -1 and an empty buffer when the row has no such suffix. */
int MIME_GetSuffix(char *buffer, const MimeType *row, int n);

/* The type's first suffix shorter than four characters, else its first
 * suffix; null without a row or a suffix.  The text lives in a static
 * buffer that the next call overwrites. */
const char *MIME_SuffixOfType(Atom type);

/* The row's encoding (0 when it has none); "binary" when there is no row. */
Atom MIME_EncodingOfType(Atom type);

/* Guesses the type of a file or address from its last segment; the
 * encoding goes to *encoding when given. */
Atom MIME_TypeFromFileName(const char *name, Atom *encoding);

/* Removes and frees a row (the DDE server, when the application that
 * registered it is gone); 0, or -1 when the type has no row. */
int MIME_Remove(Atom type);

/* Frees every row and the table (shutdown). */
void MIME_FreeAll(void);

#endif
