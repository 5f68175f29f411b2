/* Text pool: a document's growable character store.
 *
 * Every Document keeps all of its text (runs, link addresses, names,
 * alternative texts, form defaults) in one TextPool embedded in it, and
 * elements refer to it by offset and length.  Texts in the pool are not
 * NUL-terminated; everything from used to capacity is always zero.  Nothing
 * is removed; the pool only grows and is freed with its document.  All
 * access to the characters, measuring and drawing included, goes through
 * the operation table gTextPoolOps. */
#ifndef DOCUMENT_TEXTPOOL_H
#define DOCUMENT_TEXTPOOL_H

#include <windows.h>

struct FontRecord;
struct LayoutState;
struct TextPoolOps;

#define TXT_INITIAL_CAPACITY 8192

struct TextPool {
    char *data;                /* the storage; zero from used to capacity */
    int capacity;
    int used;                  /* the offset the next appended text gets */
    char face[32];             /* a face name given at creation (empty for documents) */
    const TextPoolOps *ops;    /* always &gTextPoolOps */
};

/* The operation table, slots in order. */
struct TextPoolOps {
    int (*length)(const char *text);
    int (*drawRun)(TextPool *pool, const FontRecord *font, int offset, int length, HDC dc,
                   int x, int y, const RECT *clip, UINT options);
    int (*copyOut)(TextPool *pool, char *destination, int offset, int n);
    int (*append)(TextPool *pool, const char *text, int length, int flag);
    int (*measureWithFont)(TextPool *pool, FontRecord *font, LayoutState *state,
                           int offset, int length, SIZE *size);
    int (*measureRun)(TextPool *pool, const FontRecord *font, LayoutState *state, int offset,
                      int length);
    int (*isSpace)(TextPool *pool, int offset);
    int (*compareRun)(TextPool *pool, const char *text, int offset, int n);
};

extern const TextPoolOps gTextPoolOps;

/* Slot 0: the length of text up to its NUL. */
int TXT_Length(const char *text);
/* Slot 1: draws the characters with ExtTextOutA in the font selected in
 * dc, which is font's: each character at the place its advance width gives
 * (where the font's advances agree with GDI; null font: GDI's spacing); 0. */
int TXT_DrawRun(TextPool *pool, const FontRecord *font, int offset, int length, HDC dc, int x,
                int y, const RECT *clip, UINT options);
/* Slot 2: copies n characters from the offset; when a NUL comes earlier the
 * rest of the n bytes are zeroed.  No terminator is added.  0. */
int TXT_CopyOut(TextPool *pool, char *destination, int offset, int n);
/* Slot 3: appends length characters (below 1: the whole string); a NUL
 * inside ends the copy, the rest stays zero.  Characters appended, 0 when
 * the pool cannot grow (nothing changes). */
int TXT_Append(TextPool *pool, const char *text, int length, int flag);
/* Slot 4: selects the font record's font into the layout's DC (not needed when
 * its advance widths measure it), takes the
 * line gap from its external leading when the layout has none yet, and
 * measures the characters (FONT_MeasureText); 0. */
int TXT_MeasureWithFont(TextPool *pool, FontRecord *font, LayoutState *state, int offset,
                        int length, SIZE *size);
/* Slot 5: the width of the characters in font, which is selected in the
 * layout's DC (null: the extent call in the DC's current font). */
int TXT_MeasureRun(TextPool *pool, const FontRecord *font, LayoutState *state, int offset,
                   int length);
/* Slot 6: 1 when the character at the offset is a space (0x20 only). */
int TXT_IsSpace(TextPool *pool, int offset);
/* Slot 7: compares at most n characters of text with the pool's at the
 * offset, case counting; 0 when equal. */
int TXT_CompareRun(TextPool *pool, const char *text, int offset, int n);

/* 8192 zeroed bytes, used 0, face = the first 31 characters of face (empty
 * for null).  0, or -1 when pool is null or the storage cannot be had. */
int TXT_Init(TextPool *pool, const char *face);
/* Frees the storage; data, capacity and used become 0. */
void TXT_Free(TextPool *pool);
/* Copies the header; the storage is shared, not copied (print copies). */
void TXT_CopyHeader(const TextPool *source, TextPool *destination);
/* Appends at most n characters of the pool text at the offset to the
 * destination string, which stays NUL-terminated. */
void TXT_CopyRunTo(char *destination, TextPool *pool, int offset, int n);
/* The address of the character at the offset, valid until the next append. */
char *TXT_At(TextPool *pool, int offset);
int TXT_Used(const TextPool *pool);
/* 1 when used + n is below capacity. */
int TXT_HasRoom(const TextPool *pool, int n);
/* Grows the storage to hold n more characters; 0, or -1 (unchanged). */
int TXT_Grow(TextPool *pool, int n);

#endif
