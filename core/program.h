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

/* Fills out (size bytes) from a command template of the user's settings:
 * each "%s" takes the next argument (none left, or an empty one: nothing)
 * as one quoted argument, unless the template already puts that "%s"
 * between quotes; "%%" gives "%"; nothing else of the template is read as a
 * format.  0, or -1 when it does not fit or an argument holds a quote or a
 * control character (it could not stay one argument). */
int APP_FillCommand(char *out, int size, const char *commandTemplate, const char *const *args,
                    int count);

/* APP_FillCommand and APP_RunProgram in one: the one way to start a
 * program on outside text (a downloaded file, a host from a link).  0, or
 * -1 after reporting the failure. */
int APP_RunProgramWith(const char *commandTemplate, const char *const *args, int count);

/* Opens the help: a ".hlp" Help_File through WinHelp, any other file in a
 * new browser window.  The window is not used. */
void APP_ShowHelp(HWND window);

/* Closes WinHelp at exit. */
void APP_QuitHelp(void);

/* What starting programs asks of the windows: opening a help file that is
 * not WinHelp's in a new browser window.  The shell fills it once at
 * start-up; until then such a help file is not opened. */
struct ProgramWindows {
    void (*openLocalFile)(const char *path);
};
extern ProgramWindows gProgramWindows;

#endif
