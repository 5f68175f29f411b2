/* The telnet hand-off: "telnet:", "rlogin:" and "tn3270:" addresses are not
 * loaded but handed to the telnet program of the [Helpers] settings, or the
 * user is told where to connect. */
#ifndef NET_TELNET_H
#define NET_TELNET_H

struct Request;
struct WindowRecord;

/* The loader of the three schemes; always LOAD_DONE. */
int TELNET_Load(Request *request, WindowRecord *window);

/* Starts the telnet program for a host part ("user@host:port/") of the
 * scheme, or names the host in a message; always LOAD_DONE.  Host and user
 * become program arguments only when they are plain names. */
int TELNET_Launch(const char *scheme, const char *hostPart);

/* 1 when the texts may be handed to the telnet program: a host of letters,
 * digits, "." and "-" with an optional ":" and port digits, and a user of
 * letters, digits, ".", "_" and "-" (or none). */
int TELNET_IsPlainHost(const char *host);
int TELNET_IsPlainUser(const char *user);

#endif
