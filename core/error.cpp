/* Error reporting by string identifier.
 *
 * Silence is decided for the window the report concerns: the given window,
 * or, when none is given, the window of the cooperative thread making the
 * report.  So a windowless job whose steps report with no window (the
 * memory message above all) stays as quiet as its other reports, and its
 * DDE client learns the outcome from the code.  Each report overwrites the
 * code of the one before. */
#include "core/error.h"

#include <string.h>

#include "core/async.h"
#include "core/res.h"
#include "core/window.h"
#include "lumeret_core_ids.h"

enum { ERR_TEXT_SIZE = 4096, ERR_FORMAT_SIZE = 256 };

ErrorWindows gErrorWindows;

int ERR_SilentCode(int id)
{
    switch (id) {
    case 20056: /* "'%s' could not be found." */
    case 20061: /* "The program could not find the address for '%s'." */
    case IDS_SERVER_PROBLEM:
        return -3;
    case 20074: /* "Unable to save '%s'.  Disk may be full." */
        return -4;
    default:
        return -16;
    }
}

static WindowRecord *concernedWindow(WindowRecord *window)
{
    return window ? window : ASYNC_ThreadWindow(ASYNC_CurrentThread());
}

static int isSilent(const WindowRecord *window)
{
    return window && (window->type == 4 || window->ddeTransaction != 0);
}

void ERR_Report(WindowRecord *window, int id, const char *first, const char *second)
{
    WindowRecord *target = concernedWindow(window);
    if (id == IDS_TEXT_PAIR) {
        if (!first)
            first = "";
        if (!second)
            second = "";
    }
    if (isSilent(target)) {
        target->jobError = ERR_SilentCode(id);
        return;
    }
    ERR_ShowNow(target, id, first, second);
}

int ERR_ShowNow(WindowRecord *window, int id, const char *first, const char *second)
{
    return ERR_Show(window, id, first, second);
}

/* Appends at most n characters of text to out (size bytes, kept terminated). */
static void appendText(char *out, int size, int *used, const char *text, int n)
{
    while (n-- > 0 && *text && *used < size - 1)
        out[(*used)++] = *text++;
    out[*used] = 0;
}

void ERR_FormatText(char *out, int size, const char *format, const char *first, const char *second)
{
    const char *args[2];
    int argCount = 0, next = 0, used = 0;
    const char *p;

    if (!out || size <= 0)
        return;
    out[0] = 0;
    if (!format)
        return;
    if (first)
        args[argCount++] = first;
    if (second)
        args[argCount++] = second;

    for (p = format; *p && used < size - 1; p++) {
        int precision = -1;
        if (*p != '%') {
            out[used++] = *p;
            continue;
        }
        if (p[1] == '%') {
            out[used++] = '%';
            p++;
            continue;
        }
        /* Skip flags and width; keep a precision (it limits a text). */
        p++;
        while (*p && strchr("-+ #0123456789", *p))
            p++;
        if (*p == '.') {
            precision = 0;
            for (p++; *p >= '0' && *p <= '9'; p++)
                precision = precision * 10 + (*p - '0');
        }
        while (*p && strchr("hlLqjzt", *p))
            p++;
        if (!*p)
            break;
        if (next < argCount) {
            const char *arg = args[next++];
            appendText(out, size, &used, arg, precision >= 0 ? precision : size);
        }
    }
    out[used] = 0;
}

int ERR_Show(WindowRecord *window, int id, const char *first, const char *second)
{
    char format[ERR_FORMAT_SIZE];
    char text[ERR_TEXT_SIZE];
    WindowRecord *target = concernedWindow(window);
    int animating = 0, result;

    if (target && gErrorWindows.setBusyAnimation)
        animating = gErrorWindows.setBusyAnimation(target, 0);
    /* Copied at once: the shell may read other strings meanwhile. */
    strncpy(format, RES_GetString(id), sizeof format - 1);
    format[sizeof format - 1] = 0;
    if (first || second)
        ERR_FormatText(text, sizeof text, format, first, second);
    else
        ERR_FormatText(text, sizeof text, "%s", format, 0);
    result = gErrorWindows.show ? gErrorWindows.show(target, text) : 0;
    if (target && gErrorWindows.setBusyAnimation)
        gErrorWindows.setBusyAnimation(target, animating);
    return result;
}
