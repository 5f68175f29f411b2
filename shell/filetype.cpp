/* The Configure File Type dialog.  Its page of fields is not part of this
 * program yet: opening it reports that the dialog cannot be made, as a
 * failed dialog does. */
#include "shell/filetype.h"

#include "lumeret_shell_ids.h"
#include "shell/gwc.h"

void DLG_FileTypeOpen(HWND owner, MimeType *row, int isNew)
{
    (void)owner;
    (void)row;
    (void)isNew;
    GWC_ReportError(0, IDS_CANNOT_CREATE_DIALOG, "Configure File Type", 0);
}
