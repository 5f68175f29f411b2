/* Starting external programs, and the help. */
#ifndef CORE_PROGRAM_H
#define CORE_PROGRAM_H

#include <windows.h>

/* Starts a command line; its program runs in the program's own directory.
 * 0, or -1 after reporting the failure. */
int APP_RunProgram(const char *commandLine);

/* Splits off the program part of a command line (quoted, or up to the first
 * blank) into program and builds the line that runs exactly that program:
 * the program quoted, then the rest unchanged.  0, or -1 when it does not
 * fit. */
int APP_SplitCommand(const char *commandLine, char *program, int programSize, char *line,
                     int lineSize);

/* Opens the help: a ".hlp" Help_File through WinHelp, any other file in a
 * new browser window.  The window is not used. */
void APP_ShowHelp(HWND window);

/* Closes WinHelp at exit. */
void APP_QuitHelp(void);

#endif
