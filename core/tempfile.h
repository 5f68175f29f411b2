/* The registry of temporary files that the browser creates for helper
 * applications and viewers, so that they can be deleted at exit. */
#ifndef CORE_TEMPFILE_H
#define CORE_TEMPFILE_H

struct HashList;

/* Keys: the full paths of the registered files. */
extern HashList *gTempFiles;

/* Makes the registry empty (start-up). */
void TMP_Init(void);

/* Registers a temporary file made by the file writer (never a file the
 * user chose); a path registered before is kept once. */
void TMP_Register(const char *path);

/* Takes a file out of the registry (its maker deleted it: whatever gets
 * the name later is not the browser's). */
void TMP_Forget(const char *path);

/* At exit: deletes every registered file when Delete_Temp_Files_On_Exit is
 * on (failures ignored), and empties the registry in every case. */
void TMP_DeleteAll(void);

#endif
