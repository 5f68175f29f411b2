/* The Find dialog of a document window. */
#ifndef SHELL_FINDDLG_H
#define SHELL_FINDDLG_H

struct WindowRecord;

/* Opens a Find dialog for the window. */
void DLG_FindOpen(WindowRecord *window);

#endif
