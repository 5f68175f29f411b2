/* Starting external programs and the help (see program.h).
 *
 * A command line is run with its program part quoted: unquoted, a path
 * with blanks ("C:\Program Files\x.exe") would let the system try
 * "C:\Program.exe" first.  The rest of the line is passed on as it is; the
 * callers that put outside text into it quote that text themselves. */
#include "core/program.h"

#include <stdio.h>
#include <string.h>

#include "core/app.h"
#include "core/error.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"

// Turns command lines and templates into running processes, and opens or closes the help.
// APP_RunProgramWith lets APP_FillCommand expand the template, then hands the line to
// APP_RunProgram, which has APP_SplitCommand quote the program before the process is created.
// Either function reports its own failure, so a caller sees one message and -1. The help functions
// join the help directory and gPrefs.Help_File, then choose between WinHelp and the
// gProgramWindows hook.
ProgramWindows gProgramWindows;

static int IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int APP_SplitCommand(const char *commandLine, char *program, int programSize, char *line,
                     int lineSize)
{
    const char *p = commandLine ? commandLine : "";
    while (IsBlank(*p))
        p++;
    const char *start, *end, *rest;
    if (*p == '"') {
        start = p + 1;
        end = strchr(start, '"');
        // Without a closing quote the whole remaining text is the program and nothing is left for
        // arguments.
        if (!end)
            end = start + strlen(start);
        rest = *end ? end + 1 : end;
    } else {
        start = p;
        end = p;
        while (*end && !IsBlank(*end))
            end++;
        rest = end;
    }
    int n = (int)(end - start);
    // An empty program is refused, and n must leave one byte for the terminator.
    if (n <= 0 || n >= programSize)
        return -1;
    memcpy(program, start, n);
    program[n] = 0;
    // rest still begins with its own blank, so no separator is added: C:\a.exe x becomes
    // "C:\a.exe" x. snprintf answers the length it needed, which shows when the line was cut; a
    // cut line counts as a failure.
    int written = snprintf(line, lineSize, "\"%s\"%s", program, rest);
    return written < 0 || written >= lineSize ? -1 : 0;
}

int APP_RunProgram(const char *commandLine)
{
    char program[MAX_PATH];
    char line[4096];
    // Reported when the line cannot be split, as no system call has set an error by then.
    DWORD failure = ERROR_BAD_PATHNAME;
    if (APP_SplitCommand(commandLine, program, sizeof program, line, sizeof line) == 0) {
        char drive[_MAX_DRIVE], dir[_MAX_DIR], directory[MAX_PATH];
        // Only drive and directory are wanted: C:\Tools\x.exe gives C:\Tools\. A bare program name
        // gives an empty text, and the null passed below then lets the child inherit the current
        // directory.
        _splitpath(program, drive, dir, 0, 0);
        snprintf(directory, sizeof directory, "%s%s", drive, dir);
        STARTUPINFOA si;
        PROCESS_INFORMATION pi;
        memset(&si, 0, sizeof si);
        si.cb = sizeof si;
        // With no separate application name the system takes the program from the line, which is
        // why its quotes matter.
        if (CreateProcessA(0, line, 0, 0, FALSE, 0, 0, directory[0] ? directory : 0, &si, &pi)) {
            // Nobody waits for the program. Closing the handles does not end it, but keeping them
            // would leak them.
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
            return 0;
        }
        failure = GetLastError();
    }
    char text[4200];
    // The resource text is the format, so it must take an int first and a string second.
    snprintf(text, sizeof text, RES_GetString(IDS_RUN_PROGRAM_FAILED), (int)failure,
             commandLine ? commandLine : "");
    ERR_Report(0, IDS_TEXT_PAIR, text, 0);
    return -1;
}

/* Appends text to out at *used; 0, or -1 when it does not fit. */
static int Put(char *out, int size, int *used, const char *text, int n)
{
    // Equality is refused too, to keep a byte for the terminator: 10 bytes hold at most 9
    // characters.
    if (*used + n >= size)
        return -1;
    memcpy(out + *used, text, n);
    *used += n;
    out[*used] = 0;
    return 0;
}

/* One argument, quoted unless the template quotes it; trailing
 * backslashes are doubled so that they do not escape the closing quote. */
static int PutArgument(char *out, int size, int *used, const char *arg, int quoted)
{
    // Compared as unsigned, since accented characters would otherwise be negative and pass for
    // control characters.
    for (const unsigned char *p = (const unsigned char *)arg; *p; p++)
        if (*p == '"' || *p < 32)
            return -1;
    int n = (int)strlen(arg);
    int backslashes = 0;
    while (backslashes < n && arg[n - 1 - backslashes] == '\\')
        backslashes++;
    if ((!quoted && Put(out, size, used, "\"", 1)) || Put(out, size, used, arg, n) ||
        Put(out, size, used, arg + n - backslashes, backslashes) ||
        (!quoted && Put(out, size, used, "\"", 1)))
        return -1;
    return 0;
}

// Walks the template once, toggling inQuotes at each of its quotes. The template view "%s" %s with
// the arguments a b and c gives view "a b" "c". On failure out holds only the part built so far.
int APP_FillCommand(char *out, int size, const char *commandTemplate, const char *const *args,
                    int count)
{
    int used = 0, next = 0, inQuotes = 0;
    if (!out || size <= 0)
        return -1;
    out[0] = 0;
    for (const char *p = commandTemplate ? commandTemplate : ""; *p; p++) {
        if (*p == '%' && p[1] == 's') {
            // next advances for a missing or null argument as well, so later places keep their own
            // arguments.
            const char *arg = next < count && args[next] ? args[next] : "";
            next++;
            p++;
            if (arg[0] && PutArgument(out, size, &used, arg, inQuotes) != 0)
                return -1;
            continue;
        }
        // Stepping over the first percent sign lets Put copy the second. As the pair is consumed
        // together, "%%s" gives a literal "%s" and takes no argument.
        if (*p == '%' && p[1] == '%')
            p++;
        else if (*p == '"')
            inQuotes = !inQuotes;
        if (Put(out, size, &used, p, 1) != 0)
            return -1;
    }
    return 0;
}

int APP_RunProgramWith(const char *commandTemplate, const char *const *args, int count)
{
    char line[4096];
    if (APP_FillCommand(line, sizeof line, commandTemplate, args, count) != 0) {
        // The message shows the template, since line may be only partly filled.
        char text[4200];
        snprintf(text, sizeof text, RES_GetString(IDS_RUN_PROGRAM_FAILED), (int)ERROR_BAD_ARGUMENTS,
                 commandTemplate ? commandTemplate : "");
        ERR_Report(0, IDS_TEXT_PAIR, text, 0);
        return -1;
    }
    return APP_RunProgram(line);
}

static int IsWinHelpFile(const char *file)
{
    // The last dot counts, so guide.v2.HLP is a WinHelp file; a name without a dot is not.
    const char *dot = strrchr(file, '.');
    return dot && STR_CompareNoCase(dot, ".hlp") == 0;
}

void APP_ShowHelp(HWND window)
{
    (void)window;
    const char *file = gPrefs.Help_File;
    if (!file || !file[0])
        return;
    char path[MAX_PATH * 2];
    PREF_GetHelpDir(path);
    STR_AppendMax(path, file, sizeof path);
    if (IsWinHelpFile(file))
        WinHelpA(gApp.hiddenWindow, path, HELP_CONTENTS, 0);
    else if (gProgramWindows.openLocalFile)
        gProgramWindows.openLocalFile(path);
}

void APP_QuitHelp(void)
{
    const char *file = gPrefs.Help_File;
    // Any other kind of help was not opened through WinHelp, so there is nothing to close.
    if (!file || !file[0] || !IsWinHelpFile(file))
        return;
    char path[MAX_PATH * 2];
    PREF_GetHelpDir(path);
    STR_AppendMax(path, file, sizeof path);
    // Names the same hidden window as APP_ShowHelp, the one on whose behalf WinHelp was opened.
    WinHelpA(gApp.hiddenWindow, path, HELP_QUIT, 0);
}
