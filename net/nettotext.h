/* The "NetToText" stage: put in front of a stream for text that arrives as
 * "7bit" or "8bit", it turns every line end (CR LF, or a lone LF) into the
 * single CR used inside the browser.  A CR LF pair split between two blocks
 * is still one line end. */
#ifndef NET_NETTOTEXT_H
#define NET_NETTOTEXT_H

struct Stream;

/* A NetToText stage owning the target (freed or aborted with it); null when
 * out of memory or without a target. */
Stream *FMT_NetToTextCreate(Stream *target);

#endif
