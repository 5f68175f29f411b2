/* Addresses that carry a secret.  A form sent by GET puts what was typed
 * into its password fields into the address's query; the form remembers
 * those name=value pairs here, and an address whose query holds one of
 * them is kept for Back and Forward only: no list that is written to a
 * file or offered to the user takes it. */
#ifndef CORE_SECRETURL_H
#define CORE_SECRETURL_H

/* Remembers one encoded "name=value" pair of a query (length bytes of
 * pair) until the program ends. */
void SECRET_RememberPair(const char *pair, int length);

/* 1 when an item of the address's query (between "?" and "#", parted by
 * "&") is a remembered pair. */
int SECRET_IsSecretAddress(const char *address);

/* Forgets every pair (also run from the exit list). */
void SECRET_ForgetAll(void);

#endif
