/* Requests, URL records and load results.
 *
 * Every transfer (a page, a form submission, an inline image, a map file, the
 * hotlist, a download, a HEAD request, a source view) is one Request: the
 * address to load (a URLRecord), what the caller wants the data turned into
 * (the output-format atom) and the conversions that may be used for it.  The
 * protocol serving it fills in the facts of the response and writes exactly
 * one load result into the result cell its caller handed it. */
#ifndef NET_REQUEST_H
#define NET_REQUEST_H

#include "core/atom.h"

struct ListNode;
typedef ListNode List;
struct Stream;
struct ByteBuffer;

/* Methods; 0 means "not set" and becomes METHOD_GET when a load starts. */
#define METHOD_GET 1
#define METHOD_POST 2
#define METHOD_HEAD 3

/* Request flags. */
#define REQ_FLAG_HISTORY 1      /* the document made gets history entries */
#define REQ_FLAG_RELOAD 2       /* past the disk cache; "Pragma: no-cache" through proxies */
#define REQ_FLAG_SAVE 4         /* binary: never through NetToText, files opened "wb" */
#define REQ_FLAG_QUIET 8        /* a failure is not reported */
#define REQ_FLAG_FROM_CACHE 32  /* served by the disk cache */
#define REQ_FLAG_NO_DOCCACHE 64 /* source view: not kept in the document cache */

/* Load results, read the same way by every protocol and every caller. */
#define LOAD_DONE 29999          /* delivered, or handled with a message of its own */
#define LOAD_MOVED 29998         /* the current address was replaced: load it again */
#define LOAD_NOTHING 0           /* empty address: nothing loaded */
#define LOAD_FAILED (-1)         /* failed; already reported or not reportable */
#define LOAD_NOT_STARTED (-2)    /* request not built or not sent */
#define LOAD_NO_MEMORY (-12)     /* no memory for the body stream */
#define LOAD_NEED_AUTH (-401)    /* inside the HTTP client only */
#define LOAD_NEED_PAYMENT (-402) /* inside the HTTP client only */
#define LOAD_NOT_FOUND (-403)    /* a local or cached file does not exist */
#define LOAD_NO_CONVERTER (-501) /* nothing turns the content type into the output */

/* Proxy kinds of an address. */
#define PROXY_NONE 0
#define PROXY_HTTP 1
#define PROXY_GOPHER 2
#define PROXY_FTP 3

/* One address being loaded.  All four strings belong to the record. */
struct URLRecord {
    int proxyKind;            /* from the current address (ACC_ProxyKindForURL) */
    char *requestedAddress;   /* as first asked for, without fragment; never changes */
    char *currentAddress;     /* replaced by redirects */
    char *requestedFragment;  /* after the last "#" of the first address, or null */
    char *currentFragment;    /* of the current address, else the requested one */
};

/* One transfer.  Zeroed when made.  Owned: the conversion list, the local
 * file name and the HEAD text.  Not owned: the sink, the URLRecord, the
 * referrer, the POST data, the target file and the source text, which their
 * setters free. */
struct Request {
    int method;                /* 0, METHOD_GET, METHOD_POST, METHOD_HEAD */
    List *conversions;         /* ConverterEntry pointers, newest first */
    Stream *sink;              /* takes the data when no conversion is needed */
    Atom outputFormat;         /* "www/present", "www/unknown", ...; 0 is "www/present" */
    URLRecord *address;
    char *referrer;            /* sent as "Referer" */
    int flags;                 /* REQ_FLAG_* */
    long contentLength;        /* bytes, 0 when unknown */
    unsigned long lastModified; /* seconds since 1970, 0 when unknown */
    unsigned long expires;     /* seconds since 1970, 0 when none */
    Atom contentType;          /* of POST data sent, or of a local or cached file read */
    Atom encoding;             /* "7bit", "8bit", "binary"...; 0 unknown */
    Atom charset;
    Atom boundary;
    char *postData;            /* NUL-terminated body of a POST */
    int keptAlive;             /* the server answered "Connection: Keep-Alive" */
    char *targetFile;          /* file a download writes; empty: ask the user */
    char *localFile;           /* local or cached file the load reads */
    char *headText;            /* raw header text of a HEAD response */
    ByteBuffer *sourceText;    /* source view only: the text to show */
    int viewerFlag;            /* set by the image and sound presenters; read by nothing here */
};

/* A zeroed Request with an empty conversion list and the output format
 * "www/present"; null when out of memory.  Its maker adds the standard
 * conversions where it is to be converted. */
Request *REQ_New(void);
/* REQ_New with the standard conversions and the given output format. */
Request *REQ_NewForFormat(Atom outputFormat);
/* Frees the local file name, the HEAD text, the conversion list with its
 * entries and the record; null is ignored. */
void REQ_Free(Request *request);

/* The Atom of Default_Character_Set, or of "iso-8859-1" when it is empty:
 * the charset of a body whose type names none. */
int DOC_DefaultCharset(void);

/* 1-3 for exactly "GET", "POST", "HEAD"; 0 otherwise. */
int REQ_MethodFromName(const char *name);
/* "GET", "POST", "HEAD" for 1-3, "INVALID-METHOD" for anything else. */
const char *REQ_MethodName(int method);

/* A record for the address split at its last "#"; null when out of memory. */
URLRecord *URLREC_New(const char *address);
/* Replaces the current address and fragment (a new address without a
 * fragment inherits the requested one); returns the new proxy kind, or -1
 * when out of memory (the record then keeps its old current address). */
int URLREC_SetAddress(URLRecord *record, const char *address);
/* Frees the four strings and the record; null is ignored. */
void URLREC_Free(URLRecord *record);

#endif
