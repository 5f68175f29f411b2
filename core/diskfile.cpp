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

int DISK_Commit(FILE *file, const char *tempPath, const char *path)
{
    if (!file)
        return -1;
    int failed = fflush(file) != 0 || ferror(file);
    failed |= fclose(file) != 0;
    if (!failed && MoveFileExA(tempPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    DeleteFileA(tempPath);
    return -1;
}
