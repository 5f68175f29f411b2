/* The socket library binding.  The browser has no link-time tie to a socket
 * library: at start-up it loads a Windows Sockets 1.1 library by file name
 * and binds 28 of its entry points into gSockSlots; everything else calls
 * sockets only through the SOCK_ wrappers below.  With the network switched
 * off, or the library or any entry point missing, every slot holds a stub
 * that fails at once, so the protocol code runs unchanged and each network
 * operation fails immediately. */
#ifndef NET_SOCKLIB_H
#define NET_SOCKLIB_H

#include <windows.h>

/* The 28 entry points in binding order: name, result type, parameters,
 * arguments, the stub's result. */
#define SOCK_ENTRY_POINTS(X)                                                                   \
    X(accept, SOCKET, (SOCKET s, struct sockaddr *address, int *length), (s, address, length), \
      INVALID_SOCKET)                                                                          \
    X(bind, int, (SOCKET s, const struct sockaddr *address, int length), (s, address, length), \
      -1)                                                                                      \
    X(closesocket, int, (SOCKET s), (s), -1)                                                   \
    X(connect, int, (SOCKET s, const struct sockaddr *address, int length),                    \
      (s, address, length), -1)                                                                \
    X(getsockname, int, (SOCKET s, struct sockaddr *address, int *length),                     \
      (s, address, length), -1)                                                                \
    X(htons, u_short, (u_short value), (value), 0)                                             \
    X(htonl, u_long, (u_long value), (value), 0)                                               \
    X(inet_addr, unsigned long, (const char *text), (text), 0)                                 \
    X(listen, int, (SOCKET s, int backlog), (s, backlog), -1)                                  \
    X(ntohs, u_short, (u_short value), (value), 0)                                             \
    X(recv, int, (SOCKET s, char *buffer, int length, int flags), (s, buffer, length, flags),  \
      -1)                                                                                      \
    X(send, int, (SOCKET s, const char *data, int length, int flags),                          \
      (s, data, length, flags), -1)                                                            \
    X(socket, SOCKET, (int family, int type, int protocol), (family, type, protocol),          \
      INVALID_SOCKET)                                                                          \
    X(gethostbyaddr, struct hostent *, (const char *address, int length, int type),            \
      (address, length, type), 0)                                                              \
    X(gethostbyname, struct hostent *, (const char *name), (name), 0)                          \
    X(gethostname, int, (char *name, int length), (name, length), -1)                          \
    X(WSAStartup, int, (WORD version, LPWSADATA data), (version, data), -1)                    \
    X(WSACleanup, int, (void), (), -1)                                                         \
    X(WSAGetLastError, int, (void), (), -1)                                                    \
    X(WSAIsBlocking, BOOL, (void), (), 0)                                                      \
    X(WSACancelBlockingCall, int, (void), (), -1)                                              \
    X(WSAUnhookBlockingHook, int, (void), (), -1)                                              \
    X(WSASetBlockingHook, FARPROC, (FARPROC hook), (hook), 0)                                  \
    X(setsockopt, int, (SOCKET s, int level, int option, const char *value, int length),       \
      (s, level, option, value, length), -1)                                                   \
    X(ioctlsocket, int, (SOCKET s, long command, u_long *argument), (s, command, argument), -1) \
    X(WSACancelAsyncRequest, int, (HANDLE request), (request), -1)                             \
    X(WSAAsyncSelect, int, (SOCKET s, HWND window, u_int message, long events),                \
      (s, window, message, events), -1)                                                        \
    X(WSAAsyncGetHostByName, HANDLE,                                                           \
      (HWND window, u_int message, const char *name, char *buffer, int length),                \
      (window, message, name, buffer, length), 0)

enum { SOCK_ENTRY_COUNT = 28, SOCK_WSADATA_SIZE = 400 };

/* One slot per entry point.  Tests may put their own functions in a slot. */
struct SockSlots {
#define SOCK_SLOT_FIELD(name, result, params, args, stub) result(PASCAL *name) params;
    SOCK_ENTRY_POINTS(SOCK_SLOT_FIELD)
#undef SOCK_SLOT_FIELD
};

extern SockSlots gSockSlots;
extern int gSockAvailable;    /* 1: network wanted, library loaded, all entry points found */
extern WSADATA gWsaData;      /* filled by WSAStartup */

/* Binds the library (or the stubs) and starts it for version 1.1.  0, or -1
 * when WSAStartup failed (reported as the no-network message). */
int SOCK_Load(int networkWanted);

/* Stops and releases a bound library; WSACleanup's result, or 0 when none
 * was bound.  The stubs stay bound afterwards. */
int SOCK_Unload(void);

int SOCK_IsAvailable(void);

/* Copies the 400 bytes of gWsaData into record; nothing for a null record. */
void SOCK_GetWSAData(void *record);

/* The wrappers: each calls its slot with the same arguments. */
#define SOCK_WRAPPER_DECL(name, result, params, args, stub) result SOCK_##name params;
SOCK_ENTRY_POINTS(SOCK_WRAPPER_DECL)
#undef SOCK_WRAPPER_DECL

#endif
