/* The mail client: sends the message of a Send Mail window through the
 * SMTP server the settings name, as a cooperative thread of its own that
 * belongs to no browser window.  Its progress shows in the Send Mail
 * window's title, which it closes when the server has accepted the mail.
 * Also the loader of "mailto:" addresses, which opens a Send Mail window,
 * and the parser of the recipient fields.
 *
 * Nothing typed into the window or taken from a link can add a command or
 * a header: recipients, the sender and the subject that hold a line break
 * or another control character are refused, the text is sent with every
 * "." that begins a line doubled and with CR LF line ends. */
#ifndef NET_SMTP_H
#define NET_SMTP_H

#include <windows.h>

#include <stdio.h>

#include "net/hostaddr.h"

struct CachedConnection;
struct RecvBuffer;
struct Request;
struct WindowRecord;

/* Reply lines keep this many characters. */
#define SMTP_LINE 512
/* The most that one reply may take, its continuation lines included. */
#define SMTP_MAX_REPLY 65536
/* Bytes of the attached file sent per block. */
#define SMTP_BLOCK 30000
/* Characters of the sender and server settings copied. */
#define SMTP_SETTING 255

/* One recipient of a list (made by SMTP_ParseRecipients). */
struct SmtpRecipient {
    char *address;               /* owned */
    SmtpRecipient *next;
};

/* One mail transfer.  The Send Mail window fills the fields marked given in
 * a zeroed record; the first step copies those into a fresh record and
 * frees the given one. */
struct SmtpSession {
    int *result;                 /* given, owned: receives LOAD_DONE or LOAD_FAILED */
    int replyCode;               /* of the last reply, -1 for a failed send or read */
    HostAddress hostAddress;
    unsigned short port;         /* network order; 25 unless the server gives one */
    unsigned long connectedAddress;
    int stepStatus;              /* what the look-up and connect sub-calls wrote */
    SOCKET socket;               /* owned; 0 for none */
    RecvBuffer *buffer;          /* on the socket; owned */
    char *sender;                /* given, owned */
    char *server;                /* given, owned; may end in ":" and a port */
    char *messageText;           /* given, owned: header lines and body; freed once sent */
    SmtpRecipient *recipients;   /* given, owned; the head advances as they are accepted */
    char *attachment;            /* given, owned: a file sent after the text, or empty */
    FILE *attachmentFile;        /* opened at the first block */
    HWND mailWindow;             /* given: the Send Mail window */
    /* the thread's own from here */
    SmtpRecipient *allRecipients; /* the whole list, freed at the end */
    int textSent;                /* the message text has gone */
    int atLineStart;             /* the last byte sent ended a line (or nothing was sent) */
    int afterCR;                 /* the last byte sent was a CR */
    char *pending;               /* the command or block being sent; owned */
};

/* SMTP_ReadReply_Async: drops what the buffer still holds, sends the
 * command when there is one and reads one reply, its continuation lines
 * ("250-...") included, setting its code. */
struct SmtpReplyParams {
    RecvBuffer *buffer;
    const char *command;         /* or null; the session's */
    int *code;
    /* the reader's own from here */
    char line[SMTP_LINE + 1];
    int lineLength;
    long total;
    int status;
};

/* SMTP_Write_Async: only sends the block; a failed send sets the code
 * -1. */
struct SmtpWriteParams {
    SOCKET socket;
    const char *block;           /* the session's */
    int length;
    int *code;
    int status;
};

/* The thread's state function, started by the Send Mail window with the
 * SmtpSession and no window. */
/* What the mail client asks of the Send Mail window (shell/mailwin).  The
 * shell fills it once at start-up; until then a "mailto:" address opens
 * nothing and a transfer shows no progress and closes no window. */
struct MailWindows {
    /* A new Send Mail window with the address (or none) in its To field. */
    HWND (*open)(WindowRecord *window, const char *address);
    /* Its title becomes the text, or its own title again for an empty one. */
    void (*setStatus)(HWND window, const char *text);
    void (*close)(HWND window);
};
extern MailWindows gMailWindows;

int SMTP_SendMail_Async(WindowRecord *window, int state, void **params);
int SMTP_ReadReply_Async(WindowRecord *window, int state, void **params);
int SMTP_Write_Async(WindowRecord *window, int state, void **params);
/* Push the reply reader or the writer with the string, which the session
 * keeps until the next one or its end (ownership passes in every case); 0
 * when memory ran out. */
int SMTP_SendCommand(SmtpSession *session, char *command);
int SMTP_SendBlock(SmtpSession *session, char *block, int length);

/* The addresses of a comma-separated text, in the reverse of their order
 * there, or null when the text holds none or an entry is invalid (reported
 * as "The recipient name '%s' is invalid."; *invalid is then set). */
SmtpRecipient *SMTP_ParseRecipients(const char *text, int *invalid = 0);
/* The next address of the text: its start, with its length and where the
 * text after it begins; null at the end of the text, and null with the
 * length -1 for an invalid entry. */
const char *SMTP_NextAddress(const char *text, const char **rest, int *length);
void SMTP_FreeRecipients(SmtpRecipient *list);
/* Whether the text may stand in a header line: no control character but
 * TAB. */
int SMTP_IsPlainText(const char *text);

/* Doubles each "." that begins a line of the text sent and sends every line
 * end as CR LF: the bytes of the block as they go out, in a new string
 * (*outLength bytes), null when memory runs out.  The session remembers
 * where the last block ended. */
char *SMTP_EncodeBlock(SmtpSession *session, const char *block, int length, int *outLength);

/* The synchronous loader of the protocol record "mailto": opens a Send Mail
 * window with the rest of the address as its To field; LOAD_DONE. */
int SMTP_LoadMailto(Request *request, WindowRecord *window);

/* Closes a connection of kind CONN_SMTP (no code keeps one). */
void SMTP_CloseConnection(CachedConnection *connection);

#endif
