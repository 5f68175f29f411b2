/* The mail client's thread: the look-up and connect, the SMTP dialogue
 * from HELO to the end of the data and QUIT, the blocks of the message and
 * of an attached file, and the reply reader.  Also the "mailto" loader. */
#include "net/smtp.h"

#include <stdlib.h>
#include <string.h>

#include "core/async.h"
#include "core/error.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "net/netsock.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "net/response.h"

// Sends one mail as a chain of states: SMTP_SendMail_Async answers with the next state, and a
// state that needs the network first pushes a sub-call for the look-up, the connect, a command or
// a block. The sub-calls report through the session's stepStatus and replyCode, which a following
// state tests. Commands go through SMTP_ReadReply_Async, which waits for the reply, and message
// blocks through SMTP_Write_Async, which doesn't. End writes the result and frees what the session
// holds.
enum {
    STATE_CONNECT = 1,
    STATE_READ_GREETING = 2,
    STATE_CHECK_GREETING = 3,
    STATE_SEND_HELO = 4,
    STATE_CHECK_HELO = 5,
    STATE_SEND_MAIL_FROM = 6,
    STATE_CHECK_MAIL_FROM = 7,
    STATE_SEND_RCPT_TO = 8,
    STATE_CHECK_RCPT_TO = 9,
    STATE_SEND_DATA = 10,
    STATE_CHECK_DATA = 11,
    STATE_SEND_BODY = 12,
    STATE_CHECK_BODY_BLOCK = 13,
    STATE_SEND_END = 14,
    STATE_CHECK_END = 15,
    STATE_QUIT_DONE = 16
};

void SMTP_CloseConnection(CachedConnection *connection)
{
    NET_CloseKeptConnection(connection);
}

/* --- The reply reader and the writer. */

static int ReplyFailed(void *object)
{
    *((SmtpReplyParams *)object)->code = -1;
    return ASYNC_DONE;
}

/* A whole line has arrived: 1 when it is the reply's last. */
static int ReplyLineEnds(SmtpReplyParams *p, int kept)
{
    /* "250-..." lines go on to the "250 ..." one */
    if (kept >= 4 && p->line[3] == '-')
        return 0;
    *p->code = p->line[0] >= '0' && p->line[0] <= '9' ? atoi(p->line) : -1;
    return 1;
}

// Works off the complete lines already in the buffer before asking for more, since one read may
// bring several. The partial line and its length stay in the parameter block, so a reply split
// between reads is joined.
static int ReadReplyOn(void *object)
{
    SmtpReplyParams *p = (SmtpReplyParams *)object;
    int taken, kept;
    while ((taken = NET_TakeReplyLine(p->buffer, p->line, SMTP_LINE, &p->lineLength, &kept,
                                      &p->total, SMTP_MAX_REPLY, 0)) > 0) {
        // For "250-a" followed by "250 b" this goes round twice: the first line leaves the code
        // alone, the second sets 250.
        if (ReplyLineEnds(p, kept))
            return ASYNC_DONE;
    }
    if (taken < 0 || !NET_PushReadBlock(p->buffer, &p->status))
        return ReplyFailed(p);
    return NET_REPLY_READ;
}

static const NetReplyKind kSmtpReply = {ReadReplyOn, ReplyFailed};

int SMTP_ReadReply_Async(WindowRecord *window, int state, void **params)
{
    SmtpReplyParams *p = (SmtpReplyParams *)*params;
    if (state == ASYNC_INIT) {
        *p->code = -1;
        /* What came before the command answers nothing of it. */
        if (p->buffer)
            NET_RecvBufReset(p->buffer);
    }
    return NET_ReplyStep(p, &kSmtpReply, state, p->buffer, p->command, &p->status);
}

// Waits for no reply, as the server sends none between the blocks of a message. The code is
// changed only to -1, so after a good send the caller still finds the earlier one.
int SMTP_Write_Async(WindowRecord *window, int state, void **params)
{
    SmtpWriteParams *p = (SmtpWriteParams *)*params;
    if (state == ASYNC_INIT && NET_PushSend(p->socket, p->block, p->length, &p->status))
        return 1;
    if (state != 1 || p->status < 0)
        *p->code = -1;
    return ASYNC_DONE;
}

/* The session keeps the text while a step sends it. */
static void Keep(SmtpSession *session, char *text)
{
    // The step that used the previous text must have ended by now, as its bytes were not copied
    // for it.
    free(session->pending);
    session->pending = text;
}

// The command must come from malloc; null is accepted and answered with 0, so callers can pass an
// untested allocation. Keep runs first so that the session owns the command even when this fails.
int SMTP_SendCommand(SmtpSession *session, char *command)
{
    Keep(session, command);
    SmtpReplyParams *reply = (SmtpReplyParams *)calloc(1, sizeof(SmtpReplyParams));
    if (!command || !reply) {
        free(reply);
        return 0;
    }
    reply->buffer = session->buffer;
    reply->command = command;
    reply->code = &session->replyCode;
    // Preset to failure, so the code of the previous reply can't be taken for the answer to this
    // command.
    session->replyCode = -1;
    ASYNC_DoCall(SMTP_ReadReply_Async, reply);
    return 1;
}

int SMTP_SendBlock(SmtpSession *session, char *block, int length)
{
    Keep(session, block);
    SmtpWriteParams *write = (SmtpWriteParams *)calloc(1, sizeof(SmtpWriteParams));
    if (!block || !write) {
        free(write);
        return 0;
    }
    write->socket = session->socket;
    write->block = block;
    write->length = length;
    // Not preset as in SMTP_SendCommand: the 354 of the DATA reply has to survive each block that
    // goes out well.
    write->code = &session->replyCode;
    ASYNC_DoCall(SMTP_Write_Async, write);
    return 1;
}

// Carries atLineStart and afterCR from block to block, so it doesn't matter where the blocks are
// cut: a CR ending one and the LF opening the next stay one line end. At a line start, ".a" with a
// bare LF becomes "..a" with CR LF, 3 bytes in and 5 out.
char *SMTP_EncodeBlock(SmtpSession *session, const char *block, int length, int *outLength)
{
    // A byte grows to two at most, as a "." is doubled or a LF gains a CR, never both. The extra
    // byte holds the closing zero.
    char *out = (char *)malloc((size_t)length * 2 + 1);
    if (!out)
        return 0;
    int n = 0;
    for (int i = 0; i < length; i++) {
        char c = block[i];
        if (session->atLineStart && c == '.')
            out[n++] = '.';
        if (c == '\n' && !session->afterCR)
            out[n++] = '\r';
        out[n++] = c;
        session->afterCR = c == '\r';
        session->atLineStart = c == '\n';
    }
    out[n] = 0;
    *outLength = n;
    return out;
}

/* --- The transfer. */

static void CloseAttachment(SmtpSession *session)
{
    if (session->attachmentFile)
        fclose(session->attachmentFile);
    session->attachmentFile = 0;
}

MailWindows gMailWindows;

static void ShowStatus(HWND window, const char *text)
{
    if (gMailWindows.setStatus)
        gMailWindows.setStatus(window, text);
}

/* Releases everything the transfer holds and writes its result. */
static int End(SmtpSession *session, int result)
{
    ShowStatus(session->mailWindow, "");
    if (session->socket && session->socket != INVALID_SOCKET)
        NET_Close(session->socket);
    session->socket = 0;
    CloseAttachment(session);
    NET_RecvBufFree(session->buffer);
    session->buffer = 0;
    free(session->sender);
    free(session->server);
    free(session->messageText);
    free(session->attachment);
    free(session->pending);
    session->sender = session->server = session->messageText = session->attachment = 0;
    session->pending = 0;
    // Freed from the head kept in allRecipients, because recipients has moved past the accepted
    // ones.
    SMTP_FreeRecipients(session->allRecipients);
    session->allRecipients = session->recipients = 0;
    if (session->result) {
        *session->result = result;
        free(session->result);
        session->result = 0;
    }
    return ASYNC_DONE;
}

// Reports before ending, since the argument may be one of the session's strings, which End frees.
// An id of 0 ends without a message.
static int Fail(SmtpSession *session, int id, const char *argument)
{
    if (id)
        ERR_Report(0, id, argument, 0);
    return End(session, LOAD_FAILED);
}

static int NoMemory(SmtpSession *session)
{
    return Fail(session, IDS_NO_MEMORY, 0);
}

static void Status(SmtpSession *session, int id)
{
    ShowStatus(session->mailWindow, RES_GetString(id));
}

/* The command made of the format with the one text (or none); the next
 * state, or the end when memory ran out. */
static int Send(SmtpSession *session, const char *format, const char *argument, int next)
{
    size_t n = strlen(format) + (argument ? strlen(argument) : 0) + 1;
    char *command = (char *)malloc(n);
    if (command)
        snprintf(command, n, format, argument ? argument : "");
    if (!SMTP_SendCommand(session, command))
        return NoMemory(session);
    return next;
}

// Swaps the two bytes: 25 is 0x0019 and becomes 0x1900.
static unsigned short NetworkOrder(unsigned short port)
{
    return (unsigned short)((port >> 8) | (port << 8));
}

/* A sender or recipient address that can stand between "<" and ">". */
static int IsPlainAddress(const char *address)
{
    // Read as unsigned, or bytes above 0x7F would be negative where char is signed and fail the
    // comparison with the blank.
    for (const unsigned char *c = (const unsigned char *)address; *c; c++)
        if (*c <= ' ' || *c == 0x7F || *c == '<' || *c == '>')
            return 0;
    return 1;
}

// Moves the given fields into a zeroed record, so the thread's own fields start clean whatever the
// caller left in them. The strings change owner without being copied.
static int SMTP_Start(void **params)
{
    SmtpSession *given = (SmtpSession *)*params;
    SmtpSession *session = (SmtpSession *)calloc(1, sizeof(SmtpSession));
    if (!session) {
        /* The given record stays the frame's: its strings go with it. */
        ERR_Report(0, IDS_NO_MEMORY, 0, 0);
        SMTP_FreeRecipients(given->recipients);
        free(given->sender);
        free(given->server);
        free(given->messageText);
        free(given->attachment);
        if (given->result) {
            *given->result = LOAD_FAILED;
            free(given->result);
        }
        // The frame keeps this record, so it must not go on holding the pointers just freed.
        memset(given, 0, sizeof *given);
        return ASYNC_DONE;
    }
    session->result = given->result;
    session->sender = given->sender;
    session->server = given->server;
    session->messageText = given->messageText;
    session->recipients = session->allRecipients = given->recipients;
    session->attachment = given->attachment;
    session->mailWindow = given->mailWindow;
    // Nothing sent yet counts as a line start, so a "." that opens the message is doubled too.
    session->atLineStart = 1;
    // Only the record goes, since its strings now belong to the session. The frame's pointer must
    // then be switched, because the later states fetch the session from it.
    free(given);
    *params = session;
    if (!session->server || !session->server[0])
        return Fail(session, IDS_MAIL_NO_SERVER, 0);
    if (!session->sender || !IsPlainAddress(session->sender))
        return Fail(session, IDS_MAIL_BAD_SENDER, session->sender ? session->sender : "");
    session->port = NetworkOrder(25);
    if (!DNS_PushFindHost(&session->hostAddress, &session->port, session->server,
                          &session->stepStatus))
        return End(session, LOAD_FAILED);
    return STATE_CONNECT;
}

static int SMTP_Connect(SmtpSession *session)
{
    // The look-up's status has to be read before the connect is given the same field to write.
    if (session->stepStatus < 0)
        return End(session, LOAD_FAILED);
    Status(session, IDS_MAIL_CONNECTING);
    if (!NET_PushConnectAny(&session->socket, &session->hostAddress, session->port,
                            &session->stepStatus, &session->connectedAddress))
        return End(session, LOAD_FAILED);
    return STATE_READ_GREETING;
}

static int SMTP_ReadGreeting(SmtpSession *session)
{
    /* Said, or the user would not know why the window is still there. */
    if (session->stepStatus < 0)
        return Fail(session, IDS_MAIL_NO_CONNECTION, session->server);
    session->buffer = NET_RecvBufNew(session->socket);
    // The server speaks first, so this read has no command. SMTP_SendCommand can't serve here, as
    // it takes a null command for a lack of memory.
    SmtpReplyParams *reply = session->buffer ? (SmtpReplyParams *)calloc(1, sizeof(SmtpReplyParams)) : 0;
    if (!reply)
        return NoMemory(session);
    reply->buffer = session->buffer;
    reply->code = &session->replyCode;
    session->replyCode = -1;
    ASYNC_DoCall(SMTP_ReadReply_Async, reply);
    return STATE_CHECK_GREETING;
}

/* The next block of the message: the text once, then the attached file in
 * blocks; 0 when none is left. */
static int NextBlock(SmtpSession *session, char **block, int *length)
{
    *block = 0;
    // The flag gives the text exactly one turn. An empty or missing text still makes a block, of
    // length 0, so the attachment comes with the next call.
    if (!session->textSent) {
        session->textSent = 1;
        const char *text = session->messageText ? session->messageText : "";
        *block = SMTP_EncodeBlock(session, text, (int)strlen(text), length);
        free(session->messageText);
        session->messageText = 0;
        return *block ? 1 : -1;
    }
    if (!session->attachment || !session->attachment[0])
        return 0;
    if (!session->attachmentFile) {
        session->attachmentFile = fopen(session->attachment, "rb");
        if (!session->attachmentFile) {
            session->attachment[0] = 0;   /* skipped */
            return 0;
        }
    }
    // Being static, the 30000 bytes stay off the stack. Transfers can share the buffer because its
    // content is encoded into a new string before this returns.
    static char readBuffer[SMTP_BLOCK];
    size_t n = fread(readBuffer, 1, sizeof readBuffer, session->attachmentFile);
    if (n == 0) {
        CloseAttachment(session);
        session->attachment[0] = 0;
        return 0;
    }
    *block = SMTP_EncodeBlock(session, readBuffer, (int)n, length);
    return *block ? 1 : -1;
}

static int SMTP_SendBody(SmtpSession *session)
{
    char *block;
    int length = 0;
    int more = NextBlock(session, &block, &length);
    // Below 0 means no memory, 0 nothing left, and 1 a block, which SMTP_SendBlock hands over to
    // the session.
    if (more < 0)
        return NoMemory(session);
    if (more == 0)
        return STATE_SEND_END;
    if (!SMTP_SendBlock(session, block, length))
        return NoMemory(session);
    return STATE_CHECK_BODY_BLOCK;
}

// A text ending in a line end needs only the "." line; after one that stops in mid-line, the "."
// would join that line unless a CR LF went first.
static int SMTP_SendEnd(SmtpSession *session)
{
    /* The line the text ended with is the one before the ".". */
    return Send(session, session->atLineStart ? ".\r\n" : "\r\n.\r\n", 0, STATE_CHECK_END);
}

/* The server has taken the mail: the window goes; QUIT ends the dialogue
 * whatever its answer. */
static int SMTP_CheckEnd(SmtpSession *session)
{
    if (session->replyCode != 250)
        return Fail(session, IDS_MAIL_NO_CONNECTION, session->server);
    ShowStatus(session->mailWindow, "");
    if (session->result)
        *session->result = LOAD_DONE;
    if (gMailWindows.close)
        gMailWindows.close(session->mailWindow);
    // Cleared so that End, which runs later, doesn't pass the handle of a closed window to
    // setStatus.
    session->mailWindow = 0;
    // Without memory for QUIT the transfer still ends as done, since the server has already
    // accepted the mail.
    if (!SMTP_SendCommand(session, STR_Dup("QUIT\r\n")))
        return End(session, LOAD_DONE);
    return STATE_QUIT_DONE;
}

// A SEND state pushes a sub-call and names the CHECK state that judges replyCode; the CHECK states
// before the end push nothing and just name the next SEND state. Two pairs loop: RCPT TO over the
// recipients and the body over its blocks.
int SMTP_SendMail_Async(WindowRecord *window, int state, void **params)
{
    if (state == ASYNC_INIT)
        return SMTP_Start(params);
    SmtpSession *s = (SmtpSession *)*params;
    int code = s->replyCode;
    switch (state) {
    case ASYNC_ABORT:
        return End(s, LOAD_FAILED);
    case STATE_CONNECT:
        return SMTP_Connect(s);
    case STATE_READ_GREETING:
        return SMTP_ReadGreeting(s);
    case STATE_CHECK_GREETING:
        if (code != 220)
            return Fail(s, IDS_MAIL_BAD_SERVER, s->server);
        return STATE_SEND_HELO;
    case STATE_SEND_HELO:
        Status(s, IDS_MAIL_SENDING_GREETING);
        return Send(s, "HELO %s\r\n", DNS_LocalHostName(), STATE_CHECK_HELO);
    case STATE_CHECK_HELO:
        if (code != 220 && code != 250)
            return Fail(s, IDS_MAIL_NO_CONNECTION, s->server);
        return STATE_SEND_MAIL_FROM;
    case STATE_SEND_MAIL_FROM:
        Status(s, IDS_MAIL_SENDING_SENDER);
        return Send(s, "MAIL FROM:<%s>\r\n", s->sender, STATE_CHECK_MAIL_FROM);
    case STATE_CHECK_MAIL_FROM:
        if (code != 250)
            return Fail(s, IDS_MAIL_BAD_SENDER, s->sender);
        return STATE_SEND_RCPT_TO;
    case STATE_SEND_RCPT_TO:
        // With two recipients this state is entered three times; the third finds the list used up
        // and goes on to DATA.
        if (!s->recipients)
            return STATE_SEND_DATA;
        Status(s, IDS_MAIL_SENDING_RECIPIENT);
        return Send(s, "RCPT TO:<%s>\r\n", s->recipients->address, STATE_CHECK_RCPT_TO);
    case STATE_CHECK_RCPT_TO:
        if (code != 250 && code != 251)
            return Fail(s, IDS_MAIL_UNKNOWN_RECIPIENT, s->recipients->address);
        // Moved on only after acceptance, so the failure above can still name the refused address.
        s->recipients = s->recipients->next;
        return STATE_SEND_RCPT_TO;
    case STATE_SEND_DATA:
        Status(s, IDS_MAIL_SENDING_DATA);
        return Send(s, "DATA\r\n", 0, STATE_CHECK_DATA);
    case STATE_CHECK_DATA:
        if (code != 354)
            return Fail(s, IDS_MAIL_NO_CONNECTION, s->server);
        // Throughout the body, 354 means that no send has failed, as the writer changes the code
        // only to -1.
        s->replyCode = 354;
        return STATE_SEND_BODY;
    case STATE_SEND_BODY:
        return SMTP_SendBody(s);
    case STATE_CHECK_BODY_BLOCK:
        // No reply was read here, so another code can only come from a failed send.
        if (code != 354)
            return Fail(s, IDS_MAIL_NO_CONNECTION, s->server);
        return STATE_SEND_BODY;
    case STATE_SEND_END:
        return SMTP_SendEnd(s);
    case STATE_CHECK_END:
        return SMTP_CheckEnd(s);
    case STATE_QUIT_DONE:
        return End(s, LOAD_DONE);
    }
    return ASYNC_DONE;
}

/* --- "mailto:" addresses. */

int SMTP_LoadMailto(Request *request, WindowRecord *window)
{
    const char *address = request && request->address ? request->address->currentAddress : 0;
    if (address && strncmp(address, "mailto:", 7) == 0 && gMailWindows.open)
        gMailWindows.open(window, address + 7);
    return LOAD_DONE;
}
