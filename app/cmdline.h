/* The browser's command line: switches, the address or file to open, and
 * the hand-off of that address to a copy of the browser already running. */
#ifndef APP_CMDLINE_H
#define APP_CMDLINE_H

/* Sets gNetworkEnabled, gGrabImages, gNoSplash and gInitialURL from the
 * command line: "-local", "-grab" and "-nosplash" (prefixes count), other
 * "-" words are skipped, and the first other word and everything after it
 * is the address. */
void APP_ParseCommandLine(const char *commandLine);

/* The start of the word after the one at text, or 0 when none follows. */
const char *APP_NextWord(const char *text);

/* Rewrites gInitialURL when it names a local file by drive letter: an
 * Internet shortcut gives its URL, any other file its "file:///" address. */
void APP_ResolveShortcut(void);

/* When a frame of a running copy exists, hands it the address from the
 * command line (or asks it to come forward) and answers 1; else 0. */
int APP_HandOffToRunningInstance(const char *commandLine);

#endif
