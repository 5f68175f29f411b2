/* The pictures' entries in the network's tables: the converters that decode
 * inline pictures. */
#include "media/serve.h"

#include "media/gifstream.h"
#include "media/jpegstream.h"
#include "media/xbmstream.h"
#include "net/converter.h"

void MEDIA_ServeLowerLayers(void)
{
    gConverterMakers.gifToPicture = GIF_NewStream;
    gConverterMakers.jpegToPicture = JPG_NewStream;
    gConverterMakers.xbmToPicture = XBM_NewStream;
}
