/* The network's part in the tables through which the layers below it reach
 * up (see core/prefs.h). */
#ifndef NET_SERVE_H
#define NET_SERVE_H

/* Fills the network's entries; start-up calls it once, before the settings
 * are read. */
void NET_ServeLowerLayers(void);

#endif
