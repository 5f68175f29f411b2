/* The recipient fields of a message: a comma-separated text of entries,
 * each an address, "Name <address>" or "address (comment)". */
#include "net/smtp.h"

#include <stdlib.h>
#include <string.h>

#include "core/error.h"
#include "core/strutil.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"

// Cuts a recipient text at its commas, reduces each entry to the bare address and builds an owned
// list from them. SMTP_ParseRecipients calls SMTP_NextAddress again and again, going on at the
// rest it returns, until no address comes back; the length then tells the end of the text (0) from
// an invalid entry (-1). SMTP_NextAddress only points into the caller's text, and the parser makes
// the copies. The check for header text stands apart from this and accepts a null text.
int SMTP_IsPlainText(const char *text)
{
    for (const unsigned char *c = (const unsigned char *)text; c && *c; c++)
        if ((*c < ' ' && *c != '\t') || *c == 0x7F)
            return 0;
    return 1;
}

/* An address may hold no blank, control character, angle bracket or
 * parenthesis: each would change the command or header it stands in. */
static int IsValidAddress(const char *start, int length)
{
    if (length <= 0)
        return 0;
    for (int i = 0; i < length; i++) {
        unsigned char c = (unsigned char)start[i];
        if (c <= ' ' || c == 0x7F || strchr("<>()", c))
            return 0;
    }
    return 1;
}

/* Blanks part entries; a line break is no blank but a character of the
 * entry, which makes it invalid. */
static int IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char *SMTP_NextAddress(const char *text, const char **rest, int *length)
{
    const char *c = text;
    while (*c && (IsBlank(*c) || *c == ','))
        c++;
    *length = 0;
    if (!*c) {
        *rest = c;
        return 0;
    }
    const char *entry = c;
    const char *comma = strchr(entry, ',');
    const char *end = comma ? comma : entry + strlen(entry);
    *rest = comma ? comma + 1 : end;
    // The entry starts with a character that is neither blank nor comma, so at least one is left
    // and end[-1] below is valid.
    while (end > entry && IsBlank(end[-1]))
        end--;

    const char *address = entry;
    int n = (int)(end - entry);
    int valid = 1;
    for (const char *p = entry; p < end; p++)
        if ((unsigned char)*p < ' ' || *p == 0x7F)
            valid = 0;   /* the entry's text goes into a header line too */
    if (end[-1] == ')') {
        const char *open = 0;
        for (const char *p = entry; p < end; p++)
            if (*p == '(')
                open = p;
        if (!open || open == entry) {
            valid = 0;
        } else {
            const char *stop = open;
            while (stop > entry && IsBlank(stop[-1]))
                stop--;
            n = (int)(stop - entry);
        }
    } else if (end[-1] == '>') {
        const char *open = 0;
        for (const char *p = entry; p < end; p++)
            if (*p == '<')
                open = p;
        if (!open) {
            valid = 0;
        } else {
            address = open + 1;
            n = (int)(end - 1 - address);
        }
    }
    if (!valid || !IsValidAddress(address, n)) {
        *rest = entry;
        *length = -1;
        return 0;
    }
    *length = n;
    return address;
}

void SMTP_FreeRecipients(SmtpRecipient *list)
{
    while (list) {
        SmtpRecipient *next = list->next;
        free(list->address);
        free(list);
        list = next;
    }
}

SmtpRecipient *SMTP_ParseRecipients(const char *text, int *invalid)
{
    SmtpRecipient *list = 0;
    const char *c = text ? text : "";
    if (invalid)
        *invalid = 0;
    for (;;) {
        const char *rest = 0;
        int length = 0;
        const char *address = SMTP_NextAddress(c, &rest, &length);
        if (!address && length < 0) {
            // After an invalid entry, rest points at the start of that entry, not behind it, which
            // gives the message its text.
            ERR_Report(0, IDS_MAIL_BAD_RECIPIENT, rest, 0);
            SMTP_FreeRecipients(list);
            if (invalid)
                *invalid = 1;
            return 0;
        }
        if (!address)
            return list;
        SmtpRecipient *node = (SmtpRecipient *)calloc(1, sizeof(SmtpRecipient));
        char *copy = node ? STR_DupN(address, length) : 0;
        // This covers both failures, as copy is also null when the node could not be made.
        if (!copy) {
            free(node);
            ERR_Report(0, IDS_NO_MEMORY, 0, 0);
            SMTP_FreeRecipients(list);
            if (invalid)
                *invalid = 1;
            return 0;
        }
        node->address = copy;
        node->next = list;
        list = node;
        c = rest;
    }
}
