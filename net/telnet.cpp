/* The telnet hand-off (see telnet.h).
 *
 * Host and user come from any page's links (and from Gopher menus), so
 * they reach the command line only as plain names, each one argument;
 * anything else is answered with the message that names the host. */
#include "net/telnet.h"

#include <stdlib.h>
#include <string.h>

#include "core/error.h"
#include "core/prefs.h"
#include "core/program.h"
#include "core/strutil.h"
#include "core/url.h"
#include "lumeret_net_ids.h"
#include "net/request.h"

static int IsNameChar(char c, const char *extra)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c && strchr(extra, c));
}

int TELNET_IsPlainHost(const char *host)
{
    const char *p = host;
    if (!p || !IsNameChar(*p, ".-") || *p == '-')
        return 0;
    while (IsNameChar(*p, ".-"))
        p++;
    if (*p == ':') {
        p++;
        if (*p < '0' || *p > '9')
            return 0;
        while (*p >= '0' && *p <= '9')
            p++;
    }
    return *p == 0;
}

int TELNET_IsPlainUser(const char *user)
{
    if (!user)
        return 1;
    if (*user == '-')
        return 0;   /* would read as an option of the program */
    for (const char *p = user; *p; p++)
        if (!IsNameChar(*p, "._-"))
            return 0;
    return 1;
}

int TELNET_Launch(const char *scheme, const char *hostPart)
{
    (void)scheme;   /* the three schemes are handed on alike */
    char *host = STR_Dup(hostPart ? hostPart : "");
    if (!host)
        return LOAD_DONE;
    size_t n = strlen(host);
    if (n > 0 && host[n - 1] == '/')
        host[n - 1] = 0;
    const char *user = 0;
    const char *where = host;
    char *at = strchr(host, '@');
    if (at) {
        *at = 0;
        user = host;
        where = at + 1;
    }
    const char *program = gPrefs.telnet;
    if (program[0] && TELNET_IsPlainHost(where) && TELNET_IsPlainUser(user)) {
        const char *args[2] = {where, user ? user : ""};
        APP_RunProgramWith(program, args, 2);
    } else if (user) {
        ERR_Report(0, IDS_TELNET_HOST_USER, where, user);
    } else {
        ERR_Report(0, IDS_TELNET_HOST, where, 0);
    }
    free(host);
    return LOAD_DONE;
}

int TELNET_Load(Request *request, WindowRecord *window)
{
    (void)window;
    const char *address =
        request && request->address && request->address->currentAddress
            ? request->address->currentAddress
            : "";
    char *scheme = URL_Parse(address, "", URLPART_ACCESS);
    char *host = URL_Parse(address, "", URLPART_HOST);
    TELNET_Launch(scheme ? scheme : "", host ? host : "");
    free(scheme);
    free(host);
    return LOAD_DONE;
}
