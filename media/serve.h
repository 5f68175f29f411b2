/* The pictures' part in the tables through which the network reaches up
 * (see net/converter.h). */
#ifndef MEDIA_SERVE_H
#define MEDIA_SERVE_H

/* Fills the pictures' entries; start-up calls it once, before the settings
 * are read. */
void MEDIA_ServeLowerLayers(void);

#endif
