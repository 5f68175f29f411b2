/* The Unhandled File Type dialog: asks what to do with data whose content
 * type has no viewer (save it, configure a helper, or cancel).  It is
 * modeless and disables only its window's frame; the file writer's thread
 * waits, blocked, until it has answered. */
#ifndef SHELL_UNHANDLED_H
#define SHELL_UNHANDLED_H

struct AsyncThread;
struct FileWriterWork;
struct WindowRecord;

/* Opens the dialog for the work block's type and length (the answer is
 * "cancel" until the user decides).  The thread is unblocked once the
 * answer is final, at once when the dialog cannot be made. */
void DLG_UnhandledTypeOpen(WindowRecord *window, FileWriterWork *work, AsyncThread *thread);

/* The writer's frame is ending: an open dialog for the work forgets it
 * (writes nothing more into it, unblocks nothing) and closes. */
void DLG_UnhandledTypeDetach(FileWriterWork *work);

/* The size text of a length in bytes ("(unknown size?)" below 1). */
void DLG_UnhandledTypeFormatSize(char *buffer, int size, long length);

#endif
