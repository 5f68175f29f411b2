/* The MIME type table: for each content type the browser knows, its name,
 * its file-name suffixes, the transfer encoding of its data and how it is
 * presented (a built-in viewer, a helper application, a viewer application
 * reached over DDE, or saving to disk).  The table is a HashList keyed by
 * the type text (case counts), kept in gPrefs.mimeTypes; rows keep the order
 * they were added in, which is the order suffix look-ups search.  The
 * presentation dispatch over it is MIME_Present (net/present.h). */
#ifndef NET_MIME_H
#define NET_MIME_H

#include "net/atom.h"
#include "net/converter.h"

/* How a type was last presented. */
enum {
    PRESENT_BUILTIN = 0,     /* a viewer built into the browser */
    PRESENT_HELPER = 1,      /* a helper application on a saved copy */
    PRESENT_DDE_VIEWER = 2,  /* a viewer application reached over DDE */
    PRESENT_SAVE = 3         /* saved to disk (no viewer) */
};

/* One row; texts longer than their fields are cut. */
struct MimeType {
    char description[64];      /* shown in dialogs; the type's name when none is given */
    Atom type;
    char suffixes[256];        /* "." + suffix in lower case + one blank each: ".htm .html " */
    int suffixCount;
    Atom encoding;             /* "8bit", "7bit", "binary"; 0 when not set */
    char helperCommand[260];   /* each "%s" (up to three) becomes the saved file's path */
    int presentationKind;      /* PRESENT_*, set by MIME_Present and the file writer */
    Converter builtinViewer;   /* the browser's own presenter, or null */
    char ddeService[256];      /* DDE viewer service configured in the INI file */
    char ddeServiceInUse[256]; /* the service the type is handed to now */
    int ddeViewerFlags;        /* flags of a "WWW_RegisterViewer" registration */
    int madeByRegistration;    /* the row was made by such a registration */
};

/* Makes the table with its built-in rows. */
void MIME_InitDefaults(void);
/* Finds or adds the row of the type and sets what is given (see the table's
 * module for the rules); null when out of memory. */
MimeType *MIME_SetType(const char *type, const char *description, const char *suffixes,
                       const char *encoding, const char *helperCommand, Converter builtinViewer,
                       const char *ddeService);
/* Adds each "."-started suffix of the text, lower-cased, once. */
void MIME_AddSuffixes(MimeType *row, const char *text);
MimeType *MIME_FindByName(const char *type);
MimeType *MIME_FindByAtom(Atom type);
/* The first row, in table order, holding the suffix (dots and case ignored). */
MimeType *MIME_FindBySuffix(const char *suffix);
/* The n-th suffix without its dot into the buffer; 0, or -1 (empty buffer). */
int MIME_GetSuffix(char *buffer, MimeType *row, int n);
/* The type's preferred suffix (the first shorter than four characters, else
 * the first); null without a row or suffix. */
const char *MIME_SuffixOfType(Atom type);
/* The row's encoding; "binary" for a type without a row. */
Atom MIME_EncodingOfType(Atom type);
/* The type guessed from a file name, and its encoding when asked. */
Atom MIME_TypeFromFileName(const char *name, Atom *encoding);
/* Frees every row and the table (at exit). */
void MIME_FreeAll(void);

#endif
