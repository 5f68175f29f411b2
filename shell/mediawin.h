/* What the pictures and sounds below the windows ask of them and of the
 * documents (the tables of media/imgprogress.h), filled once at start-up. */
#ifndef SHELL_MEDIAWIN_H
#define SHELL_MEDIAWIN_H

/* Fills the tables (SHELL_ServeLowerLayers calls it): the busy display for the picture streams, the rows a
 * document draws as a picture arrives and the page behind its pictures. */
void MEDIA_ConnectWindows(void);

#endif
