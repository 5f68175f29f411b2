/* Evaluation of an HTTP response: the status code of the status line, the
 * client's next step for it (with the message an error status shows), the
 * response's header fields read into the Request, HTTP dates, and the type
 * of a response that came without a status line.  Nothing is kept here;
 * apart from the messages, only the Request and its URLRecord are written. */
#ifndef NET_HTTPEVAL_H
#define NET_HTTPEVAL_H

#include "core/atom.h"

struct HttpLoad;
struct RecvBuffer;
struct Request;
struct WindowRecord;

/* The number after the version of a status line ("HTTP/1.0 404 ..."); 0
 * when there is none. */
long HTTP_ParseStatus(const char *statusLine);

/* What the client does for a status:
 *   0            go on with the body;
 *   LOAD_MOVED   a redirect (the load's moved flag is set);
 *   LOAD_DONE    a message was shown, nothing is loaded;
 *   LOAD_NEED_AUTH, LOAD_NEED_PAYMENT   the security modules are asked;
 *   LOAD_FAILED  a download the server refused (with its message).
 * With Show Server Errors set, an error status shows its body instead of
 * the message, except in a download. */
int HTTP_MapStatus(WindowRecord *window, long status, HttpLoad *load);

/* Reads the load's response header fields into its Request (kept alive,
 * charset, boundary, length, dates, encoding; Location becomes the current
 * address) and answers the content type, 0 when none can be told. */
Atom HTTP_ProcessHeaders(HttpLoad *load);

/* Whether a server may send the browser to the address: only schemes whose
 * loaders fetch from the network (http, ftp, gopher, news), never a local
 * file or a program started on the user's machine. */
int HTTP_RedirectAllowed(const char *address);

/* The type of a response without a status line: by the address's suffix,
 * and "text/html" rather than "application/octet-stream" when the first
 * block does not look binary.  The Request's encoding is set from the
 * suffix. */
Atom HTTP_GuessType(const char *address, Request *request, RecvBuffer *first);

/* Seconds since 1970 of an HTTP date in any of its three forms (the zone
 * is read as GMT); 0 when the text is no date. */
unsigned long HTTP_ParseDate(const char *text);

/* 0 to 11 for the month whose name the text's first three letters spell
 * (case ignored); -1 for none. */
int HTTP_MonthIndex(const char *text);

#endif
