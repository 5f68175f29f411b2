/* The per-window cache of parsed documents: a HashList in the window record
 * whose keys name the address, the method and the POST data, and whose data
 * words are Document pointers.  Entries keep their insertion order (index 0
 * is the oldest); at the [Document Caching] Number limit the oldest document
 * that no window shows is evicted. */
#ifndef DOCUMENT_DOCCACHE_H
#define DOCUMENT_DOCCACHE_H

struct WindowRecord;
struct Document;

enum { DOCCACHE_KEY_SIZE = 2048 };

/* Writes the cache key of a load into buffer (DOCCACHE_KEY_SIZE bytes). */
void DOCCACHE_MakeKey(char *buffer, const char *url, int isPost, const char *postData);

/* Adds the document under the key of the load, first evicting the oldest
 * document no window shows when the cache is full.  0, or -1 when the entry
 * could not be added. */
int DOCCACHE_Add(WindowRecord *window, const char *url, int isPost, const char *postData,
                 Document *document);

/* Destroys and frees every cached document, then empties the cache. */
void DOCCACHE_FreeAll(WindowRecord *window);

#endif
