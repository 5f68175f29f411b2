/* What the image viewer and the sound player share: the commands of their
 * menus that are not their own (new window, exit, history, hotlist, window
 * arrangement and list, help, About), the blank window record that stands
 * for them in error reports, the temporary files they read, copying their
 * files and the names Save As proposes. */
#ifndef SHELL_AUXWINDOW_H
#define SHELL_AUXWINDOW_H

#include <windows.h>

#include "net/filewriter.h"
#include "core/atom.h"

struct HashList;
struct Request;
struct Stream;
struct WindowRecord;

/* Runs a shared menu command for the window showing the address (reports
 * go to its record); 1 when the id is one of them. */
int AUX_OnCommand(HWND window, WindowRecord *reportTo, int id, const char *address);

/* A mouse button pressed over the disabled window (WM_SETCURSOR's lParam):
 * the enabled window that keeps it disabled comes forward. */
void AUX_OnSetCursor(HWND window, LPARAM lParam);

/* Brings a window forward, or the enabled window owning a modal state when
 * it is disabled. */
void AUX_Activate(HWND window);

/* Moves the window beside the topmost browser frame (when there is one). */
void AUX_PlaceBesideTopFrame(HWND window);

/* A zeroed record whose only field is the frame window; null when out of
 * memory.  Freeing closes its Errors window. */
WindowRecord *AUX_NewRecord(HWND frame);
void AUX_FreeRecord(WindowRecord *record);

/* Lists a record under its address; an address listed already keeps its
 * entry and the record is listed under a private key after it (a reload
 * opens a second window of the same address), so that the window list and
 * shutdown still find it. */
void AUX_ListByAddress(HashList *list, const char *address, void *record);

/* The window of a listed record (0 when it has none). */
typedef HWND (*AuxWindowOf)(void *record);
/* The listed record at the index, or null. */
void *AUX_ListedAt(HashList *list, int index);
/* Brings the live window of the address's record forward (AUX_Activate);
 * 1 when there is one, else 0. */
int AUX_ActivateListed(HashList *list, const char *address, AuxWindowOf windowOf);
/* The windows in list order: the first with first set, else the one after
 * the cursor's; 0 past the end. */
HWND AUX_NextListed(HashList *list, int *cursor, int first, AuxWindowOf windowOf);
/* Shutdown: destroys every window, last first (a window's destruction
 * unlists and frees its record), unlists and discards the records that
 * have no window, and deletes the list. */
void AUX_CloseListed(HashList **list, AuxWindowOf windowOf, void (*discard)(void *record));

/* A presenter's new zeroed record of size bytes, the list of its open
 * windows made first when there is none yet; null (reported) when memory
 * runs out. */
void *AUX_NewPresented(WindowRecord *window, HashList **list, size_t size);

/* The presenters' saving of a body into the file named in a new fileName
 * (MAX_PATH + 1 bytes): a local file is read where it is (own is set and
 * nothing is written), else the body goes into a new temporary file.  The
 * file writer calls done with the context (the record) when it ends.  The
 * writer's stream, or null (reported when no name or temporary file could
 * be made): the record is then freed by discard, with the name and any
 * file made. */
Stream *AUX_SaveBody(WindowRecord *window, Request *request, char **fileName, int *own,
                     void *context, Atom type, FileWriterDone done,
                     void (*discard)(void *record));

/* A new empty temporary file "A....tmp" in the browser's temporary
 * directory into path (MAX_PATH bytes); 1 when made. */
int AUX_MakeTempFile(char *path);

/* Copies a file whole, replacing the target only once the copy is
 * complete (a failed copy leaves the old target as it was); 1 when every
 * byte was written, or when the target is the very file copied (however
 * spelt: it is left untouched). */
int AUX_CopyFile(const char *from, const char *to);

/* The name Save As proposes for the address: the file writer's short name
 * cut at its first "." (path holds MAX_PATH + 1 bytes). */
void AUX_ProposeName(char *path, const char *address, Atom type);

/* Appends the extension (".GIF") unless the name contains it, case
 * ignored; path holds MAX_PATH + 1 bytes. */
void AUX_AddExtension(char *path, const char *extension);
/* Whether the name contains the extension, case ignored. */
int AUX_HasExtension(const char *path, const char *extension);

#endif
