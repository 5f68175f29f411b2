/* The pictures' tables, filled by the windows (see mediawin.h). */
#include "shell/mediawin.h"

#include "core/busy.h"
#include "document/imageload.h"
#include "media/imgprogress.h"

void MEDIA_ConnectWindows(void)
{
    gPictureWindows.setBusyRange = BUSY_SetRange;
    gPictureWindows.setBusyPosition = BUSY_SetPosition;
    IMG_ConnectDocuments();
}
