/* The FTP client: loads "ftp:" addresses.  It is the state function of the
 * protocol record "ftp".  One load logs in (anonymously unless the address
 * names a user), opens a passive data connection, asks for the path as a
 * file and, when the server refuses that, changes to it as a directory and
 * shows its name list as a page with one link per name, sorted by name.
 *
 * After a successful transfer the control connection stays in the window
 * (kind CONN_FTP) and the next FTP load of the window to the same server,
 * port and user takes it instead of logging in again.  While a load uses
 * the connection it is out of the window's record, so no other load of the
 * window can use the same socket at the same time.  The password of an
 * address is sent to the server and kept nowhere else. */
#ifndef NET_FTP_H
#define NET_FTP_H

#include <windows.h>

#include "core/atom.h"
#include "net/hostaddr.h"

struct CachedConnection;
struct CharBuffer;
struct RecvBuffer;
struct Request;
struct SortedTree;
struct StructuredObject;
struct WindowRecord;

/* A reply line longer than this is no server's: the load ends; a listing
 * line as long names no file and is left out. */
#define FTP_MAX_LINE 8192
/* The most that one reply may take, its text lines included. */
#define FTP_MAX_REPLY 65536
/* Characters of a reply line that are kept for the steps that read it. */
#define FTP_REPLY_LINE 256

/* The state record of one FTP load.  It replaces the protocol's parameter
 * block at the first step and is freed with the load's frame. */
struct FtpLoad {
    Request *request;            /* not owned */
    int *result;                 /* the caller's result cell */
    int busyPushed;              /* 1 while this load has a busy entry */
    const char *address;         /* the URLRecord's current address; not owned */
    char *host;                  /* host part (with a port); owned until the look-up ends */
    char *user;                  /* the address's user name or null; owned until sent */
    char *password;              /* the address's password or null; owned until sent */
    char *loginName;             /* the user logged in as ("" anonymous); owned */
    CachedConnection *kept;      /* the window's kept connection */
    HostAddress hostAddress;
    unsigned short controlPort;  /* network order; 21 unless the address names one */
    struct sockaddr_in dataAddress;
    unsigned long connectedAddress; /* the address the control connection reached */
    SOCKET controlSocket;        /* owned while the load runs; 0 for none */
    SOCKET dataSocket;           /* owned; 0 for none */
    int replyClass;              /* last reply code / 100; 0 no code; -1 failed read or 421 */
    char *replyText;             /* the last reply line when a step asks for it; owned */
    RecvBuffer *controlBuffer;   /* owned */
    char *path;                  /* the address's path, unescaped; owned */
    Atom contentType;            /* guessed from the path */
    int stepStatus;              /* what the look-up, connect and transfer sub-calls wrote */
};

/* FTP_ReadReply_Async: sends the command when there is one (an owned text
 * ending in CR LF, freed once sent) and reads one reply, setting its class
 * and, when asked, its last line (at most FTP_REPLY_LINE characters). */
struct FtpReplyParams {
    RecvBuffer *buffer;          /* the control connection's buffer */
    char *command;               /* owned; null to read only */
    int *replyClass;
    char **replyText;            /* or null */
    /* the reader's own from here */
    char line[FTP_REPLY_LINE + 1];
    int lineLength;              /* characters of the line so far, those not kept included */
    int multiCode;               /* code of a multi-line reply in progress, -1 none */
    int status;                  /* of the send and read sub-calls */
    long total;                  /* bytes of the reply so far */
};

/* FTP_ListingToHTML_Async: reads the name list from the data connection
 * and writes the listing page. */
struct FtpListingParams {
    Request *request;
    int *status;                 /* 0 done, -1 failed */
    SOCKET dataSocket;
    /* the step's own from here */
    StructuredObject *stream;
    char *prefix;                /* what the links put before "/" and the name */
    SortedTree *names;
    CharBuffer *line;
    RecvBuffer *buffer;
    int readStatus;
    int skipping;                /* the line is too long to be a name: passed over */
};

/* The state function of the protocol record "ftp": LOAD_DONE, LOAD_MOVED,
 * LOAD_FAILED or LOAD_NOT_STARTED in the result cell. */
int FTP_Load_Async(WindowRecord *window, int state, void **params);
int FTP_ReadReply_Async(WindowRecord *window, int state, void **params);
int FTP_ListingToHTML_Async(WindowRecord *window, int state, void **params);

/* The class of a reply code: -1 for 421 (the server is closing), else the
 * code / 100. */
int FTP_ReplyClass(int code);
/* Reads the data port of a PASV reply: the text's digits hold the reply
 * code, four address bytes and two port bytes.  1 with the address (network
 * order) and port (host order), 0 when fewer than seven numbers are there. */
int FTP_ParsePassiveReply(const char *text, unsigned long *address, unsigned short *port);
/* The size a RETR reply announces: the number after its last "(", or 0. */
long FTP_AnnouncedSize(const char *text);

/* Closes a kept FTP connection: address 0, socket closed and -1, kind
 * none, and the login it was kept with forgotten. */
void FTP_CloseConnection(CachedConnection *connection);

#endif
