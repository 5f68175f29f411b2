/* The program-wide atom table.  Atoms are 1 + the index of their text in a
 * HashList.  The list's own key pointers move whenever its text pool grows,
 * so each name is also kept in an allocation of its own (the entry's data
 * word); that copy is what ATOM_Name hands out, and it stays put until exit. */
#include "core/atom.h"

#include <stdlib.h>
#include <string.h>

#include "core/hashlist.h"
#include "core/strutil.h"

static HashList *gAtomTable;

Atom ATOM_For(const char *text)
{
    if (!text)
        return 0;
    if (!gAtomTable) {
        gAtomTable = HLIST_New();
        if (!gAtomTable)
            return 0;
    }
    int index = HLIST_Find(gAtomTable, text, 0, 0);
    if (index >= 0)
        return index + 1;

    char *name = STR_Dup(text);
    if (!name)
        return 0;
    index = HLIST_Insert(gAtomTable, text, 0, (uintptr_t)name);
    if (index < 0) {
        free(name);
        return 0;
    }
    return index + 1;
}

const char *ATOM_Name(Atom atom)
{
    uintptr_t data;
    if (atom <= 0 || !gAtomTable || HLIST_GetAt(gAtomTable, atom - 1, 0, 0, &data) != 0)
        return 0;
    return (const char *)data;
}

void ATOM_FreeAll(void)
{
    if (!gAtomTable)
        return;
    int count = HLIST_Count(gAtomTable);
    for (int i = 0; i < count; i++) {
        uintptr_t data;
        if (HLIST_GetAt(gAtomTable, i, 0, 0, &data) == 0)
            free((void *)data);
    }
    HLIST_Delete(gAtomTable);
    gAtomTable = 0;
}
