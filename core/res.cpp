/* Resource strings: LoadStringA from the program's own module. */
#include "core/res.h"

#include <string.h>
#include <windows.h>

#include "core/app.h"

// Loads string-table texts through one shared static buffer, so RES_GetStringCopy also overwrites
// what an earlier RES_GetString returned.
enum { RES_BUFFER_SIZE = 256 };

static char sBuffer[RES_BUFFER_SIZE];

static HINSTANCE stringModule(void)
{
    return gApp.instance ? gApp.instance : GetModuleHandleA(NULL);
}

char *RES_GetString(int id)
{
    sBuffer[0] = 0;
    if (LoadStringA(stringModule(), (UINT)id, sBuffer, RES_BUFFER_SIZE) <= 0)
        sBuffer[0] = 0;
    return sBuffer;
}

char *RES_GetStringCopy(int id, char *buffer, int size)
{
    int n;
    if (!buffer || size <= 0)
        return buffer;
    memset(buffer, 0, (size_t)size);
    RES_GetString(id);
    // The smaller size bounds the copy: 10 bytes for a 10-byte buffer, 256 for a 1000-byte one.
    n = size < RES_BUFFER_SIZE ? size : RES_BUFFER_SIZE;
    memcpy(buffer, sBuffer, (size_t)n);
    buffer[size - 1] = 0;
    return buffer;
}
