/* The socket library binding (see socklib.h).
 *
 * The system's library is loaded from the system directory and the
 * alternative one (Use_Halvex) from the program's own directory, never
 * through the search path: a library of the same name planted in the
 * current directory must not be run in the browser's place. */
#include "net/socklib.h"

#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/prefs.h"
#include "lumeret_core_ids.h"

static_assert(sizeof(WSADATA) == SOCK_WSADATA_SIZE, "the description record has 400 bytes");

int gSockAvailable;
WSADATA gWsaData;
static HMODULE sLibrary;

/* --- The stubs: each fails at once. */

#define SOCK_STUB(name, result, params, args, stub) \
    static result PASCAL Stub_##name params { return (result)(stub); }
SOCK_ENTRY_POINTS(SOCK_STUB)
#undef SOCK_STUB

/* Bound from the start, so that a call before SOCK_Load fails too. */
#define SOCK_STUB_NAME(name, result, params, args, stub) Stub_##name,
SockSlots gSockSlots = {SOCK_ENTRY_POINTS(SOCK_STUB_NAME)};
#undef SOCK_STUB_NAME

static void BindStubs(void)
{
#define SOCK_BIND_STUB(name, result, params, args, stub) gSockSlots.name = Stub_##name;
    SOCK_ENTRY_POINTS(SOCK_BIND_STUB)
#undef SOCK_BIND_STUB
}

/* Fetches every entry point in table order; 0 when any one is missing
 * (the others are still fetched). */
static int BindLibrary(HMODULE library)
{
    int complete = 1;
#define SOCK_BIND_ENTRY(name, result, params, args, stub)                                   \
    gSockSlots.name = (result(PASCAL *) params)(void *)GetProcAddress(library, #name);     \
    if (!gSockSlots.name)                                                                   \
        complete = 0;
    SOCK_ENTRY_POINTS(SOCK_BIND_ENTRY)
#undef SOCK_BIND_ENTRY
    return complete;
}

static int LoadFailed(HMODULE library)
{
    return (UINT_PTR)library < 33;
}

/* path receives directory + "\" + file; 0 when the directory is unknown. */
static int JoinPath(char *path, int size, const char *directory, const char *file)
{
    int length = (int)strlen(directory);
    if (!length || length + 1 + (int)strlen(file) >= size)
        return 0;
    strcpy(path, directory);
    if (path[length - 1] != '\\')
        path[length++] = '\\';
    strcpy(path + length, file);
    return 1;
}

static HMODULE LoadFromSystemDirectory(const char *file)
{
    char directory[MAX_PATH], path[MAX_PATH * 2];
    UINT n = GetSystemDirectoryA(directory, sizeof directory);
    if (!n || n >= sizeof directory || !JoinPath(path, sizeof path, directory, file))
        return 0;
    return LoadLibraryA(path);
}

static HMODULE LoadFromProgramDirectory(const char *file)
{
    char directory[MAX_PATH], path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameA(0, directory, sizeof directory);
    if (!n || n >= sizeof directory)
        return 0;
    char *slash = strrchr(directory, '\\');
    if (!slash)
        return 0;
    *slash = 0;
    if (!JoinPath(path, sizeof path, directory, file))
        return 0;
    return LoadLibraryA(path);
}

int SOCK_Load(int networkWanted)
{
    if (sLibrary)
        SOCK_Unload();
    gSockAvailable = networkWanted ? 1 : 0;
    UINT previousMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    if (gSockAvailable && !gApp.isNT && gApp.windowsMajor < 4) {
        /* Win32s: without its 16-bit library the 32-bit one cannot work */
        HMODULE probe = LoadLibraryA("winsock.dll");
        if (LoadFailed(probe))
            gSockAvailable = 0;
        else
            FreeLibrary(probe);
    }
    if (gSockAvailable) {
        sLibrary = gPrefs.Use_Halvex ? LoadFromProgramDirectory("halvex.dll")
                                     : LoadFromSystemDirectory("wsock32.dll");
        if (LoadFailed(sLibrary)) {
            sLibrary = 0;
            gSockAvailable = 0;
        } else if (!BindLibrary(sLibrary)) {
            gSockAvailable = 0;
        }
    }
    SetErrorMode(previousMode);
    if (!gSockAvailable) {
        BindStubs();
        if (sLibrary)
            FreeLibrary(sLibrary);   /* incomplete: nothing of it is used */
        sLibrary = 0;
        return 0;
    }
    if (gSockSlots.WSAStartup(0x0101, &gWsaData) == 0)
        return 0;
    ERR_Report(0, IDS_NO_NETWORK, 0, 0);
    return -1;
}

int SOCK_Unload(void)
{
    int result = 0;
    if (gSockAvailable && sLibrary) {
        result = gSockSlots.WSACleanup();
        FreeLibrary(sLibrary);
    }
    /* a late call after this must fail, not jump into a released library */
    sLibrary = 0;
    gSockAvailable = 0;
    BindStubs();
    return result;
}

int SOCK_IsAvailable(void)
{
    return gSockAvailable;
}

void SOCK_GetWSAData(void *record)
{
    if (record)
        memcpy(record, &gWsaData, SOCK_WSADATA_SIZE);
}

/* --- The wrappers. */

#define SOCK_WRAPPER(name, result, params, args, stub) \
    result SOCK_##name params { return gSockSlots.name args; }
SOCK_ENTRY_POINTS(SOCK_WRAPPER)
#undef SOCK_WRAPPER
