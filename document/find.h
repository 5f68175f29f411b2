/* Find in page: the window's search text is looked for in the text runs of
 * its current document, from just after the selection on; a match may run
 * from one text run into the one directly after it in the element chain,
 * never across any other element. */
#ifndef DOCUMENT_FIND_H
#define DOCUMENT_FIND_H

struct Document;
struct TextPosition;
struct WindowRecord;

/* Selects the next occurrence of the window's search text (after the last
 * one, the first again) and scrolls to it; 1, or 0 (an empty text beeps, no match reports 20077). */
int FIND_Next(WindowRecord *window);

/* The first match at or after start (element -1: the first text run) in
 * *result; 1, or 0 with result element -1. */
int FIND_Search(Document *document, const char *text, int matchCase, const TextPosition *start,
                TextPosition *result);

/* Moves the position one character on; 1 when it stayed in its run or moved
 * to the text run directly after it, 0 when the next run is further away or
 * there is none (the position then holds that run, or -1, at offset 0). */
int FIND_Advance(Document *document, TextPosition *position);

/* Selects the next run of consecutive HL text runs after the selection
 * (backward: the last one before it) and scrolls to it; 1 when there was
 * one, 0 otherwise (the selection stays). */
int FIND_SelectHLRun(WindowRecord *window, int backward);

#endif
