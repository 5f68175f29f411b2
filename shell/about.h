/* The About box and Support Information.  The About box shows the product
 * picture with the title and version; its "&Support..." button opens
 * Support Information, which gathers the program version, the operating
 * system, the display, the sound devices and the socket library into a text
 * that the user can save for technical support.  The About box exists once,
 * holds the modal-call lock and keeps every other window disabled while it
 * is open; Support Information keeps the About box disabled. */
#ifndef SHELL_ABOUT_H
#define SHELL_ABOUT_H

#include <stdio.h>
#include <windows.h>
#include <mmsystem.h>

/* Opens the About box owned by owner, or brings the open one forward;
 * nothing opens while another modal dialog holds the lock (a beep). */
void DLG_AboutOpen(HWND owner);

/* The open About box, or 0. */
HWND DLG_AboutWindow(void);

/* Opens Support Information owned by owner (the About box). */
HWND DLG_SupportOpen(HWND owner);

/* The texts of Support Information, from the facts they are made of.
 *
 * The operating system: getVersion as GetVersion answers it, and the
 * answer of GetVersionEx (0 when it is missing or failed). */
void SUPPORT_FormatSystem(char *out, int size, DWORD getVersion, const OSVERSIONINFOA *ex);

/* The screen: its size and the colours its depth (the larger of bits per
 * pixel and planes) gives. */
void SUPPORT_FormatVideo(char *out, int size, int width, int height, int bits, int planes);

/* The wave output devices: their number and the first one's abilities. */
void SUPPORT_FormatSound(char *out, int size, int devices, const WAVEOUTCAPSA *first);

/* The socket library: bound (with its start-up description), not bound,
 * or switched off with "-local". */
void SUPPORT_FormatNetwork(char *out, int size, int available, int networkEnabled,
                           const WSADATA *data);

/* Writes the saved form: the product title, the product string and build
 * date, a heading and each label with its value. */
void SUPPORT_WriteReport(FILE *file, const char *const *labels, const char *const *values,
                         int pairs);

#endif
