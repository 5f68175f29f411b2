/* File identity and safe replacement (see diskfile.h). */
#include "core/diskfile.h"

#include <string.h>
#include <windows.h>


int DISK_GetFileId(const char *path, DiskFileId *id)
{
    if (!path || !*path)
        return -1;
    /* No access asked: the file is only looked at, even while another
     * program holds it open. */
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, 0);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL got = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!got)
        return -1;
    id->volume = info.dwVolumeSerialNumber;
    id->indexHigh = info.nFileIndexHigh;
    id->indexLow = info.nFileIndexLow;
    return 0;
}

int DISK_SameFile(const char *a, const char *b)
{
    DiskFileId x, y;
    return DISK_GetFileId(a, &x) == 0 && DISK_GetFileId(b, &y) == 0 && x.volume == y.volume &&
           x.indexHigh == y.indexHigh && x.indexLow == y.indexLow;
}

int DISK_MakeTempBeside(char *tempPath, const char *path)
{
    char folder[MAX_PATH];
    char *name = 0;
    DWORD n = path ? GetFullPathNameA(path, sizeof folder, folder, &name) : 0;
    if (!n || n >= sizeof folder || !name)
        return -1;
    *name = 0;
    return GetTempFileNameA(folder, "sav", 0, tempPath) ? 0 : -1;
}

/* A file that another program is reading (a backup, an indexer, a second
 * copy of this program) cannot be replaced until it lets go, which is
 * usually a moment: the replace is tried again for a while before the save
 * is given up. */
#define DISK_REPLACE_TRIES 40
#define DISK_REPLACE_PAUSE 25

static int HeldByAnother(DWORD error, const char *path)
{
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION &&
        error != ERROR_LOCK_VIOLATION)
        return 0;
    /* refused for good: a read-only file or a folder of that name */
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

int DISK_Commit(FILE *file, const char *tempPath, const char *path)
{
    if (!file)
        return -1;
    int failed = fflush(file) != 0 || ferror(file);
    failed |= fclose(file) != 0;
    for (int tries = 0; !failed; tries++) {
        if (MoveFileExA(tempPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        if (tries + 1 >= DISK_REPLACE_TRIES || !HeldByAnother(GetLastError(), path))
            break;
        Sleep(DISK_REPLACE_PAUSE);
    }
    DeleteFileA(tempPath);
    return -1;
}
