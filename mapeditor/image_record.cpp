// ImageRecord allocation.
#include "mapeditor/image_record.h"

#include <stdlib.h>

// Gives out records with null pointers, so a half-filled one can go to FreeImageRecord and its
// blocks too.
ImageRecord* NewImageRecord()
{
    return (ImageRecord*)calloc(1, sizeof(ImageRecord));
}

void FreeImageRecord(ImageRecord* pRecord)
{
    if (pRecord == NULL)
        return;
    free(pRecord->palette);
    free(pRecord->bits);
    free(pRecord->info);
    free(pRecord);
}
