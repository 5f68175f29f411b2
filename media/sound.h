/* The sound player: the window that plays a downloaded AU or AIFF sound. */
#ifndef MEDIA_SOUND_H
#define MEDIA_SOUND_H

/* 1 when a player window already plays that address (it is brought to the
 * front), else 0. */
int SND_ActivateForURL(const char *address);

#endif
