/* The Prompt Dialog: a one-line modeless question (Open URL uses it).  The
 * owner stays disabled while it is open; a confirmed text lands in the
 * caller's buffer and the callback runs once the dialog is gone. */
#ifndef SHELL_PROMPT_H
#define SHELL_PROMPT_H

#include <windows.h>

typedef void (*PromptCallback)(HWND owner);

/* What one open Prompt Dialog works with; made by DLG_PromptOpen and freed
 * when the dialog is destroyed. */
struct PromptRequest {
    char *prompt;            /* owned copies */
    char *defaultText;
    char *title;             /* none: the product's short name */
    char *result;            /* the caller's buffer */
    int size;                /* its size in bytes */
    int ok;                  /* confirmed with OK */
    PromptCallback callback; /* called with the owner after a confirmed close */
    HWND owner;
};

/* Opens the dialog; its window, or 0 after reporting that it cannot be
 * made. */
HWND DLG_PromptOpen(HWND owner, const char *title, const char *prompt, const char *defaultText,
                    char *result, int size, PromptCallback callback);

#endif
