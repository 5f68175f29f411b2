/* Local files: the path-to-address conversion. */
#include "net/file.h"

#include <stdlib.h>
#include <string.h>

#include "core/url.h"

int FILE_LocalPathToURL(char *path, int size)
{
    char *copy, *escaped, *p;
    int result = -1;
    if (!path || size <= 0)
        return -1;
    copy = (char *)malloc(strlen(path) + 1);
    if (!copy)
        return -1;
    strcpy(copy, path);
    for (p = copy; *p; p++) {
        if (*p == ':')
            *p = '|';
        else if (*p == '\\')
            *p = '/';
    }
    escaped = URL_Escape(copy, 4, '|');
    if (escaped && strlen(escaped) < (size_t)size) {
        strcpy(path, escaped);
        result = 0;
    }
    free(escaped);
    free(copy);
    return result;
}
