/* The image viewer: the window that shows a downloaded GIF or JPEG picture
 * on its own. */
#ifndef MEDIA_VIEWER_H
#define MEDIA_VIEWER_H

/* 1 when a viewer window already shows that address (it is brought to the
 * front), else 0. */
int VIEWER_ActivateForURL(const char *address);

#endif
