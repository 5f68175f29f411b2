// Maps written by the editor, served by a real web server's image-map
// module (tests/servers/apache.sh): for the kinds a server reads, the
// server and the areas' own hit test (what the Test Map window answers
// with) send a click to the same URL; and a map written by hand reads back
// and is saved again so that the server answers every click as before.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_answerer.h"
#include "map_test_util.h"
#include "mapeditor/test_map_dlg.h"
#include "test_pictures.h"

namespace {

std::string ServerDir()
{
    const char* dir = getenv("TEST_BINARY_DIR");
    return std::string("Z:") + (dir ? dir : ".") + "/servers/apache/";
}

int ServerPort()
{
    std::string ports = ReadWholeFile(ServerDir() + "ports");
    size_t at = ports.find("http=");
    return at == std::string::npos ? 0 : atoi(ports.c_str() + at + 5);
}

// The Location the server answers "GET <path>" with; "" when none.
std::string Redirect(int port, const std::string& path)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return "";
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((u_short)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(s, (sockaddr*)&addr, sizeof(addr)) == 0) {
        std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        send(s, request.data(), (int)request.size(), 0);
        char buf[2048];
        int n;
        while ((n = recv(s, buf, sizeof(buf), 0)) > 0)
            reply.append(buf, n);
    }
    closesocket(s);
    size_t at = reply.find("\r\nLocation: ");
    if (at == std::string::npos)
        return "";
    at += 12;
    return reply.substr(at, reply.find("\r\n", at) - at);
}

std::string Ask(int port, const char* file, int x, int y)
{
    return Redirect(port, "/" + std::string(file) + "?" + std::to_string(x) + "," + std::to_string(y));
}

struct Probe {
    int x, y;
    const char* what;
};

struct Server {
    int port = 0;
    Server()
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        port = ServerPort();
    }
    ~Server() { WSACleanup(); }
};

}  // namespace

// The area hit test answers over an area's bounding box and its handles,
// and a point area only over its own small box, where the server measures
// circles to their rim, takes edges as inside and sends a click outside
// every other area to the nearest point.  The probes lie where both rules
// hold the same answer: well inside or well outside the shapes, and inside
// a point's box.
TEST(ImageMapServer, ServerAndTheAreaHitTestAgree)
{
    Server server;
    ASSERT_GT(server.port, 0) << "the image-map server is not running";

    // Map 1: the kinds that hold an inside, overlapping so that order counts.
    CTessaryDoc shapes;
    shapes.m_mapInfo.defaultURL = "http://example.invalid/default";
    AddRect(shapes, areaRect, 10, 10, 50, 40, "http://example.invalid/rect");
    AddRect(shapes, areaCircle, 80, 80, 120, 120, "http://example.invalid/circle");
    AddRect(shapes, areaCircle, 200, 200, 231, 221, "http://example.invalid/odd-circle");
    AddPolygon(shapes, { { 150, 10 }, { 200, 10 }, { 175, 60 } }, "http://example.invalid/triangle");
    AddPolygon(shapes, { { 300, 10 }, { 360, 10 }, { 360, 70 }, { 330, 40 }, { 300, 70 } },
               "http://example.invalid/notched");
    AddRect(shapes, areaRect, 40, 30, 90, 90, "http://example.invalid/under");
    const Probe shapeProbes[] = {
        { 30, 25, "rect inside" },        { 45, 35, "rect over under" },  { 60, 50, "under only" },
        { 100, 100, "circle centre" },    { 110, 108, "circle inside" },   { 88, 88, "circle over under" },
        { 215, 210, "odd circle centre" }, { 175, 30, "triangle inside" }, { 165, 15, "triangle near top" },
        { 310, 50, "notched left" },      { 350, 50, "notched right" },    { 330, 62, "in the notch" },
        { 250, 150, "between areas" },    { 500, 500, "nowhere" },
    };

    // Map 2: points, and a rectangle that wins over them where it lies.
    CTessaryDoc points;
    points.m_mapInfo.defaultURL = "http://example.invalid/default";
    AddRect(points, areaPoint, 95, 75, 106, 86, "http://example.invalid/point-a");
    AddRect(points, areaPoint, 295, 295, 306, 306, "http://example.invalid/point-b");
    AddRect(points, areaRect, 150, 150, 170, 170, "http://example.invalid/rect");
    const Probe pointProbes[] = {
        { 100, 80, "on point a" }, { 103, 77, "in point a's box" }, { 300, 300, "on point b" },
        { 297, 303, "in point b's box" }, { 160, 160, "in the rectangle" },
    };

    struct Map {
        const char* file;
        CTessaryDoc* doc;
        const Probe* probes;
        size_t count;
    };
    const Map maps[] = {
        { "shapes.map", &shapes, shapeProbes, sizeof(shapeProbes) / sizeof(shapeProbes[0]) },
        { "points.map", &points, pointProbes, sizeof(pointProbes) / sizeof(pointProbes[0]) },
    };
    for (const Map& m : maps) {
        SCOPED_TRACE(m.file);
        ASSERT_TRUE(SaveMap(*m.doc, (ServerDir() + "www/" + m.file).c_str(), FALSE));
        for (size_t i = 0; i < m.count; i++) {
            const Probe& p = m.probes[i];
            SCOPED_TRACE(p.what);
            int index = CTestMapDlg::AreaAt(m.doc->m_pAreas, m.doc->m_nAreaCount, p.x, p.y);
            std::string editor = index >= 0 ? (LPCSTR)m.doc->m_pAreas[index]->m_strURL
                                            : (LPCSTR)m.doc->m_mapInfo.defaultURL;
            EXPECT_EQ(Ask(server.port, m.file, p.x, p.y), editor) << "at " << p.x << "," << p.y;
        }
    }
}

// A map another program wrote: circles whose edge point is not the box
// corner (the radius is its distance), a circle of radius 2.  Opened in
// the editor without a word and saved again, every click the server is
// asked about goes where it went before.
TEST(ImageMapServer, AHandWrittenMapSavedAgainAnswersAsBefore)
{
    Server server;
    ASSERT_GT(server.port, 0) << "the image-map server is not running";
    std::string www = ServerDir() + "www/";
    ASSERT_TRUE(WriteTempFile(www + "hand.gif", MakeGif(400, 300, 4, PatternPixels(400, 300, 16))));
    ASSERT_TRUE(WriteText(www + "hand.map", "#$GIF:hand.gif\n"
                                            "default http://example.invalid/default\n"
                                            "circle http://example.invalid/big 330,120 360,160\n"
                                            "circle http://example.invalid/small 100,100 102,100\n"
                                            "circle http://example.invalid/tall 250,250 250,280\n"
                                            "rect http://example.invalid/rect 10,10 50,40\n"
                                            "poly http://example.invalid/tri 150,10 200,10 175,60 150,10\n"));
    {
        DialogAnswerer answers;
        CTessaryDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument((www + "hand.map").c_str()));
        ASSERT_TRUE(doc.OnSaveDocument((www + "again.map").c_str()));
        EXPECT_TRUE(answers.Texts().empty()) << "nothing of this map is changed on reading";
    }
    struct Region {
        int left, top, right, bottom, step;
    };
    const Region regions[] = {
        { 274, 64, 386, 176, 4 },   // around the big circle's rim
        { 96, 96, 104, 104, 1 },    // the small circle
        { 216, 216, 284, 284, 4 },  // the tall circle
        { 6, 6, 54, 44, 6 },        { 146, 6, 204, 64, 6 },
    };
    int asked = 0, differ = 0;
    for (const Region& r : regions) {
        for (int y = r.top; y <= r.bottom; y += r.step) {
            for (int x = r.left; x <= r.right; x += r.step) {
                std::string before = Ask(server.port, "hand.map", x, y);
                std::string after = Ask(server.port, "again.map", x, y);
                asked++;
                if (before != after && differ++ < 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << before << " became " << after;
            }
        }
    }
    EXPECT_EQ(differ, 0) << "of " << asked << " clicks";
    EXPECT_EQ(Ask(server.port, "again.map", 100, 100), "http://example.invalid/small");
}
