/* What an HTTP status means for a load, and the message it puts in the
 * Errors window of the browser window that asked. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "../net/http_fixture.h"
#include "../net/net_fixture.h"
#include "core/prefs.h"
#include "core/window.h"
#include "lumeret_shell_ids.h"
#include "net/http.h"
#include "net/httpeval.h"
#include "net/httpmsg.h"
#include "net/recvbuf.h"
#include "net/request.h"
#include "shell/errorwin.h"
#include "shell_fixture.h"

namespace {

/* A browser window with a frame, whose Errors window shows what was
 * reported for it. */
struct ShownWindow : FramedWindow {
    /* The text shown since the last call. */
    std::string Taken()
    {
        char text[4096] = "";
        if (record->errorsWindow) {
            GetDlgItemTextA(record->errorsWindow, IDC_ERRORS_TEXT, text, sizeof text);
            SendMessageA(record->errorsWindow, WM_CLOSE, 0, 0);
        }
        return text;
    }
};

TEST(HttpStatus, TableWithAndWithoutServerErrors)
{
    struct Case {
        long status;
        int result;       /* without Show Server Errors */
        const char *shown;
    } cases[] = {
        {200, 0, ""},
        {206, 0, ""},
        {204, LOAD_DONE, "The link 'http://h/a' does not go anywhere.\r\n"},
        {301, LOAD_MOVED, ""},
        {304, LOAD_MOVED, ""},
        {400, LOAD_DONE, "The server considered the request for 'http://h/a' an invalid request.\r\n"},
        {401, LOAD_NEED_AUTH, ""},
        {402, LOAD_NEED_PAYMENT, ""},
        {403, LOAD_DONE, "You are not allowed to access 'http://h/a'.\r\n"},
        {404, LOAD_DONE, "The server could not find 'http://h/a'.\r\n"},
        {410, LOAD_DONE,
         "The server sent an unexpected response to the program.  As a result, 'http://h/a' was not "
         "loaded.\r\n"},
        {503, LOAD_DONE,
         "There was an internal server problem.  As a result, it could not send 'http://h/a'.\r\n"},
        {999, LOAD_DONE,
         "The server sent an unexpected response to the program.  As a result, 'http://h/a' was not "
         "loaded.\r\n"},
        {42, LOAD_DONE,
         "The server sent an unexpected response to the program.  As a result, 'http://h/a' was not "
         "loaded.\r\n"},
    };
    ShownWindow window;
    ERRWIN_FlushPending(window.record);
    window.Taken();
    /* A download has no window for the server's page: a refusal fails it
     * with the message, whatever the setting. */
    for (int download = 0; download <= 1; download++) {
        for (int show = 0; show <= 1; show++) {
            gPrefs.Show_Server_Errors = show;
            for (const Case &c : cases) {
                Evaluated e("http://h/a#frag", "");
                if (download)
                    e.request->outputFormat = ATOM_For("www/unknown");
                /* The requested address is named, not one a redirect made. */
                URLREC_SetAddress(e.request->address, "http://elsewhere/");
                int refused = download && c.result == LOAD_DONE && c.status != 204;
                int expected = refused ? LOAD_FAILED : show && c.result == LOAD_DONE ? 0 : c.result;
                std::string what = std::to_string(c.status) + (download ? " download" : "");
                EXPECT_EQ(HTTP_MapStatus(window.record, c.status, &e.load), expected) << what;
                EXPECT_EQ(e.load.moved, c.result == LOAD_MOVED) << what;
                EXPECT_EQ(window.Taken(), show && !refused ? "" : c.shown) << what;
            }
        }
    }
    /* A HEAD request keeps the head of any answer. */
    Evaluated head("http://h/a", "");
    head.request->outputFormat = ATOM_For("www/unknown");
    head.request->method = METHOD_HEAD;
    gPrefs.Show_Server_Errors = 1;
    EXPECT_EQ(HTTP_MapStatus(window.record, 404, &head.load), 0);
    gPrefs.Show_Server_Errors = 0;
}

}  // namespace
