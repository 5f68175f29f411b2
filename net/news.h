/* The news client: loads "news:" addresses from the one news server the
 * NNTP_Server setting names.  It is the state function of the protocol
 * record "news".  An address that holds "@" is a message id and shows that
 * article with its headers; "*" shows the list of all newsgroups; any other
 * address names a group, optionally with "/first-last", and shows a list
 * of its articles with links to earlier and later ones.  Every page is
 * written through the "text/html" element stream, so nothing a server
 * sends is ever read as markup.
 *
 * After an accepted greeting the connection stays in the window (kind
 * CONN_NEWS) and the next news load of the window to the same server takes
 * it.  While a load uses the connection it is out of the window's record,
 * so no other load of the window works on the same socket at once. */
#ifndef NET_NEWS_H
#define NET_NEWS_H

#include <windows.h>

#include "core/hashlist.h"
#include "net/hostaddr.h"

struct CachedConnection;
struct StructuredObject;
struct RecvBuffer;
struct Request;
struct WindowRecord;

/* Reply and data lines keep this many characters less one... */
#define NEWS_LINE 512
/* ...and a line longer than this is no server's: the reply ends there as
 * a failed read. */
#define NEWS_MAX_LINE 16384
/* Commands are built in a buffer of this size; a longer one is not sent. */
#define NEWS_COMMAND 512

/* What the newsgroup-list and article-list links are made of. */
enum { NEWS_ARTICLE = 0, NEWS_GROUP = 1, NEWS_GROUP_LIST = 2 };

/* A line being read from a receive buffer. */
struct NewsLineReader {
    char line[NEWS_LINE];
    int length;                  /* characters of the line so far, those not kept included */
};

/* The state record of one news load; it replaces the parameter block at
 * the first step and is freed with the load's frame. */
struct NewsLoad {
    Request *request;            /* not owned */
    int *result;                 /* the caller's result cell */
    int replyCode;               /* code of the last reply line, -1 for failure */
    HostAddress hostAddress;
    unsigned short port;         /* network order; 119 unless the setting names one */
    unsigned long connectedAddress;
    int stepStatus;              /* what the look-up, connect and page sub-calls wrote */
    SOCKET socket;               /* owned while the load runs; 0 for none */
    int commandKind;             /* NEWS_ARTICLE, NEWS_GROUP or NEWS_GROUP_LIST */
    int first, last;             /* the range asked for, then the range shown */
    char *replyText;             /* the GROUP reply line; owned */
    RecvBuffer *buffer;          /* on the connection; owned */
    int busyPushed;              /* 1 while the load has a busy entry */
    StructuredObject *stream;          /* owned until the load ends */
    CachedConnection *kept;      /* the window's kept connection, or null */
    int greeted;                 /* the server's greeting was accepted */
    int closeConnection;         /* the connection is not fit to be kept */
    char *serverText;            /* the setting as the look-up reads it; owned */
    char command[NEWS_COMMAND];  /* the command being sent */
};

/* NEWS_ReadReply_Async: sends the command when there is one and reads one
 * reply line, setting its code and, when asked, a copy of the line. */
struct NewsReplyParams {
    RecvBuffer *buffer;
    const char *command;         /* the caller's; null to read only */
    int *code;
    char **text;                 /* or null */
    /* the reader's own from here */
    NewsLineReader reader;
    int status;
};

/* The status of a page step that stopped before its reply ended, because
 * the page reached the most a document may hold: the page stays, the
 * connection (still carrying the rest) does not. */
#define NEWS_PAGE_CUT 2

/* An article-list entry by its number, for the Subject and From replies. */
struct NewsNumberIndex {
    int number;
    int index;                   /* of the entry in the list */
};

/* The page steps: each reads the data lines of a multi-line reply from the
 * buffer into the stream (which stays the caller's) and sets the status,
 * negative for failure. */
struct NewsPageParams {
    RecvBuffer *buffer;
    int *status;
    StructuredObject *stream;
    /* the article list's own */
    int first, last, low, high, count;
    char group[NEWS_LINE];
    /* the step's own from here */
    NewsLineReader reader;
    int readStatus;
    int phase;                   /* article list: which XHDR is read; article: 1 in the headers */
    int code;                    /* reply code of an XHDR */
    char command[NEWS_COMMAND];  /* article list: the XHDR being sent */
    HashList entries;            /* article list: message id -> subject, number */
    int haveEntries;
    NewsNumberIndex *byNumber;   /* article list: the entries sorted by number; owned */
    char *newsgroups, *references, *subject;   /* article: kept header values */
};

/* The state function of the protocol record "news": LOAD_DONE or
 * LOAD_FAILED in the result cell. */
int NEWS_Load_Async(WindowRecord *window, int state, void **params);
int NEWS_ReadReply_Async(WindowRecord *window, int state, void **params);
int NEWS_GroupListToHTML_Async(WindowRecord *window, int state, void **params);
int NEWS_ArticleListToHTML_Async(WindowRecord *window, int state, void **params);
int NEWS_ArticleToHTML_Async(WindowRecord *window, int state, void **params);

/* Closes a kept news connection: address 0, socket closed and -1, kind
 * none. */
void NEWS_CloseConnection(CachedConnection *connection);

/* Takes characters from the buffer into the reader until a line is
 * complete: 1 with the line (CR dropped, without its LF, at most
 * NEWS_LINE - 1 characters kept) in reader->line, 0 when the buffer is
 * used up first, -1 for a line longer than NEWS_MAX_LINE.  A byte 0xFF
 * gives the line "." (the end of a multi-line reply). */
int NEWS_TakeLine(RecvBuffer *buffer, NewsLineReader *reader);
/* The code of a reply line: its leading number, -1 when it has none. */
int NEWS_ReplyCode(const char *line);
/* Whether a data line ends a multi-line reply ("." alone, or followed by a
 * control character). */
int NEWS_IsLastLine(const char *line);

/* Writers of the pages' elements. */
void NEWS_WriteNewsLink(StructuredObject *stream, const char *text, const char *id);
void NEWS_WriteNewsgroupLinks(StructuredObject *stream, const char *value);
int NEWS_PrefixMatchNoCase(const char *line, const char *prefix);
/* The display name of a From value, made in place; answers the value. */
char *NEWS_AuthorName(char *value);

#endif
