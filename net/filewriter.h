/* The file writer: the "FileWriter" stream that ends every transfer whose
 * data is not shown inside a browser window (a download, a type that a
 * helper application or a DDE viewer presents, a type nobody handles, the
 * pictures and sounds the built-in viewers read from a file).  It writes
 * the data into a file and, when the transfer has ended, records the visit
 * and hands the file on.  A local or cached file that the load already
 * reads is handed on as it is instead of being copied.
 *
 * The writer also makes the short file names used for these files. */
#ifndef NET_FILEWRITER_H
#define NET_FILEWRITER_H

#include <stdio.h>
#include <time.h>

#include "core/atom.h"

struct AsyncThread;
struct MimeType;
struct Request;
struct Stream;
struct StreamClass;
struct WindowRecord;

/* Called when a writer made by FW_CreateToFile ends; failed is 1 when the
 * file is not complete. */
typedef void (*FileWriterDone)(void *context, const char *address, int failed);

struct FileWriter {
    const StreamClass *cls;   /* &gFileWriterClass */
    long expectedLength;      /* the Request's content length when made; 0 unknown */
    long written;
    int error;                /* a write failed: later writes answer 0 */
    FILE *file;               /* none until opened, and for a handed-on file */
    Request *request;         /* not owned */
    Atom type;
    MimeType *row;            /* helper or DDE viewer of the type; none otherwise */
    char *fileName;           /* the path written or handed on; owned */
    FileWriterDone completion;
    void *context;
    WindowRecord *window;
    int askService;           /* made for a DDE viewer service: find it first */
    int askUser;              /* unknown type without a target: ask where to save */
    int handedOn;             /* fileName is the Request's local file: never deleted */
    int temporary;            /* fileName was made here in the temporary directory */
};

/* The initial function's work block (the stream's 296-byte block).  The
 * Unhandled File Type dialog reads the type and length and writes the
 * answer and, for "save", the chosen file name; it marks the block decided
 * when it has answered. */
enum { FW_ANSWER_SAVE = 1, FW_ANSWER_CANCEL = 2, FW_ANSWER_CONFIGURED = 3 };
struct FileWriterWork {
    Stream *stream;
    Request *request;
    int *result;
    Atom contentType;
    long expectedLength;
    int answer;               /* FW_ANSWER_* */
    char fileName[260];
    int decided;              /* the answer is final */
    void *dialog;             /* the open dialog (a window handle), none when closed */
    unsigned long waitStart;  /* tick count when the wait for a viewer began */
};

extern const StreamClass gFileWriterClass;

/* What a download asks of those that take its file: the viewer applications
 * (over DDE), the user (the Unhandled File Type dialog) and the global
 * history.  The shell fills it once at start-up; until then no viewer
 * application answers or can be started, a type nobody handles is cancelled
 * as when its dialog cannot be made, and no visit is kept. */
struct DownloadViewers {
    int (*isAppAlive)(const char *service);          /* 1 when the service answers */
    int (*launchApplication)(const char *command);   /* 1 when it was started */
    /* Non-zero when the type's viewer shows the window's document from its
     * own cache. */
    int (*viewDocCache)(WindowRecord *window, Atom type);
    /* 1 and the file name the type's viewer wants in buffer, else 0. */
    int (*queryViewer)(WindowRecord *window, Atom type, char *buffer, int size);
    /* 1 when the service will register as viewer (the thread is woken then). */
    int (*registerNow)(WindowRecord *window, const char *service);
    /* Tells the type's viewer that the file is ready. */
    void (*viewDocFile)(const char *file, const char *address, const char *type,
                        unsigned windowId);
    /* Opens the Unhandled File Type dialog for the work block; the thread,
     * blocked, is unblocked once the answer is final. */
    void (*askUser)(WindowRecord *window, FileWriterWork *work, AsyncThread *thread);
    /* The writer is ending: an open dialog for the work forgets it. */
    void (*forgetAsk)(FileWriterWork *work);
    int (*addVisit)(const char *address, const char *title, time_t when);
};
extern DownloadViewers gDownloadViewers;

/* Buffer size for FW_MakeFileName. */
#define FW_FILE_NAME_SIZE 32

/* An 8.3 name "base.ext" for the address: the last segment up to its first
 * "." (8 characters, letters, digits, "_" and "-" only; "gtr0", "gtr1"...
 * when empty) and its extension when short, else the type's suffix, else
 * "tmp".  out holds FW_FILE_NAME_SIZE bytes. */
void FW_MakeFileName(char *out, const char *address, Atom type);

/* The address a DDE viewer is told its file came from: the one first asked
 * for (not where redirects led), with its fragment.  Allocated; 0 when out
 * of memory. */
char *FW_ViewerAddress(Request *request);

/* The converters (window, Request, parameter, input type, output, sink). */
Stream *FW_CreateUnknown(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                         Atom outputFormat, Stream *sink);
Stream *FW_CreateForHelper(WindowRecord *window, Request *request, void *parameter,
                           Atom inputType, Atom outputFormat, Stream *sink);
Stream *FW_CreateForRegisteredViewer(WindowRecord *window, Request *request, void *parameter,
                                     Atom inputType, Atom outputFormat, Stream *sink);
Stream *FW_CreateForViewerService(WindowRecord *window, Request *request, void *parameter,
                                  Atom inputType, Atom outputFormat, Stream *sink);

/* The writer of the built-in viewers: into the Request's target file, or
 * nothing when the Request names a local file; the completion function is
 * called when the writer ends. */
Stream *FW_CreateToFile(WindowRecord *window, Request *request, void *context, Atom type,
                        FileWriterDone completion);

/* The class operations. */
int FW_Init_Async(WindowRecord *window, int state, void **params);
void FW_Free(Stream *stream);
void FW_Abort(Stream *stream, int code);
int FW_PutChar(Stream *stream, char c);
int FW_PutString(Stream *stream, const char *text);
int FW_Write(Stream *stream, char *data, int length);

#endif
