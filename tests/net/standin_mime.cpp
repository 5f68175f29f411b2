/* Stand-in for the MIME type table until its module lands: rows in a small
 * array, found by type text; only what the presentation tests use. */
#include <stdlib.h>
#include <string.h>

#include "net/mime.h"

static MimeType *gRows[64];
static int gRowCount;

MimeType *MIME_FindByName(const char *type)
{
    for (int i = 0; type && i < gRowCount; i++)
        if (strcmp(ATOM_Name(gRows[i]->type), type) == 0)
            return gRows[i];
    return 0;
}

MimeType *MIME_FindByAtom(Atom type)
{
    return MIME_FindByName(ATOM_Name(type));
}

MimeType *MIME_SetType(const char *type, const char *description, const char *suffixes,
                       const char *encoding, const char *helperCommand, Converter builtinViewer,
                       const char *ddeService)
{
    MimeType *row = MIME_FindByName(type);
    if (!row) {
        if (gRowCount == 64)
            return 0;
        row = (MimeType *)calloc(1, sizeof(MimeType));
        gRows[gRowCount++] = row;
        row->type = ATOM_For(type);
    }
    if (encoding)
        row->encoding = ATOM_For(encoding);
    if (helperCommand)
        strncpy(row->helperCommand, helperCommand, sizeof row->helperCommand - 1);
    if (ddeService)
        strncpy(row->ddeService, ddeService, sizeof row->ddeService - 1);
    if (builtinViewer)
        row->builtinViewer = builtinViewer;
    return row;
}
