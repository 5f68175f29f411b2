/* A stand-in socket library for the binding tests, built as two DLLs that
 * the tests copy into place as the alternative library: "full" exports all
 * 28 entry points, starts with an error and stops with 77, so a test can
 * tell it was the one bound; "partial" lacks WSAIsBlocking. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <string.h>

#define FAKE extern "C" __declspec(dllexport) int __stdcall

FAKE accept(int, void *, int *) { return -1; }
FAKE bind(int, const void *, int) { return -1; }
FAKE closesocket(int) { return -1; }
FAKE connect(int, const void *, int) { return -1; }
FAKE getsockname(int, void *, int *) { return -1; }
FAKE htons(int) { return 0; }
FAKE htonl(int) { return 0; }
FAKE inet_addr(const char *) { return 0; }
FAKE listen(int, int) { return -1; }
FAKE ntohs(int) { return 0; }
FAKE recv(int, char *, int, int) { return -1; }
FAKE send(int, const char *, int, int) { return -1; }
FAKE socket(int, int, int) { return -1; }
FAKE gethostbyaddr(const char *, int, int) { return 0; }
FAKE gethostbyname(const char *) { return 0; }
FAKE gethostname(char *, int) { return -1; }
FAKE WSACleanup(void) { return 77; }
FAKE WSAGetLastError(void) { return 10091; }
FAKE WSACancelBlockingCall(void) { return -1; }
FAKE WSAUnhookBlockingHook(void) { return -1; }
FAKE WSASetBlockingHook(void *) { return 0; }
FAKE setsockopt(int, int, int, const char *, int) { return -1; }
FAKE ioctlsocket(int, long, unsigned long *) { return -1; }
FAKE WSACancelAsyncRequest(void *) { return -1; }
FAKE WSAAsyncSelect(int, void *, unsigned, long) { return -1; }
FAKE WSAAsyncGetHostByName(void *, unsigned, const char *, char *, int) { return 0; }

#ifdef SOCKFAKE_FULL
FAKE WSAIsBlocking(void) { return 0; }
/* Fills the description so the test can see it, then fails as a network
 * that is not ready does. */
FAKE WSAStartup(WORD, char *data)
{
    strcpy(data + 4, "fake socket library");
    return 10091;
}
#else
FAKE WSAStartup(WORD, char *data) { return 0; }
#endif
