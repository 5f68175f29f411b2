// Maps written by the editor, served by a real web server's image-map
// module (tests/servers/apache.sh): for every area kind, points inside, on
// the edge and outside lead the server to the same URL as the Test Map
// window's hit test.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "map_test_util.h"
#include "mapeditor/test_map_dlg.h"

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

struct Probe {
    int x, y;
    const char* what;
};

}  // namespace

TEST(ImageMapServer, ServerAndTestMapAgreeOnEveryAreaKind)
{
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &wsa), 0);
    int port = ServerPort();
    ASSERT_GT(port, 0) << "the image-map server is not running";

    // Map 1: the kinds that hold an inside, overlapping so that order counts.
    CTessaryDoc shapes;
    shapes.m_mapInfo.defaultURL = "http://example.invalid/default";
    AddRect(shapes, areaRect, 10, 10, 50, 40, "http://example.invalid/rect");
    AddRect(shapes, areaCircle, 80, 80, 120, 120, "http://example.invalid/circle");
    AddRect(shapes, areaCircle, 200, 200, 231, 221, "http://example.invalid/odd-circle");
    AddPolygon(shapes, { { 150, 10 }, { 200, 10 }, { 175, 60 } }, "http://example.invalid/triangle");
    AddPolygon(shapes, { { 300, 10 }, { 360, 10 }, { 360, 70 }, { 330, 40 }, { 300, 70 } },
               "http://example.invalid/notched");
    AddRect(shapes, areaEllipse, 10, 100, 70, 140, "http://example.invalid/ellipse");
    AddRect(shapes, areaRect, 40, 30, 90, 90, "http://example.invalid/under");
    const Probe shapeProbes[] = {
        { 30, 25, "rect inside" },       { 10, 10, "rect corner" },      { 50, 40, "rect far corner" },
        { 50, 20, "rect right edge" },   { 51, 20, "rect just right" },  { 30, 9, "rect just above" },
        { 45, 35, "rect over under" },   { 60, 50, "under only" },
        { 100, 100, "circle centre" },   { 120, 100, "circle edge" },    { 100, 80, "circle top" },
        { 112, 116, "circle on rim" },   { 121, 100, "circle just out" }, { 118, 118, "circle box corner" },
        { 85, 85, "circle over under" }, { 215, 210, "odd circle" },     { 231, 221, "odd circle corner" },
        { 230, 210, "odd circle edge" }, { 175, 30, "triangle inside" }, { 150, 10, "triangle vertex" },
        { 175, 10, "triangle top edge" }, { 160, 30, "triangle slanted edge" }, { 175, 61, "triangle below" },
        { 151, 40, "triangle outside" }, { 330, 60, "notch" },          { 310, 50, "notched left" },
        { 330, 40, "notch vertex" },     { 40, 120, "ellipse inside" },  { 500, 500, "nowhere" },
    };

    // Map 2: points, which take every click no other area takes.
    CTessaryDoc points;
    points.m_mapInfo.defaultURL = "http://example.invalid/default";
    AddRect(points, areaPoint, 95, 75, 106, 86, "http://example.invalid/point-a");
    AddRect(points, areaPoint, 295, 295, 306, 306, "http://example.invalid/point-b");
    AddRect(points, areaRect, 150, 150, 170, 170, "http://example.invalid/rect");
    const Probe pointProbes[] = {
        { 100, 80, "on point a" }, { 300, 300, "on point b" }, { 160, 160, "in the rectangle" },
        { 10, 10, "near a" },      { 400, 380, "near b" },     { 200, 190, "halfway, nearer b" },
        { 200, 189, "halfway, nearer a" },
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
            int index = CTestMapDlg::AreaAt(m.doc->m_pAreas, m.doc->m_nAreaCount, p.x, p.y, mapFormatNcsa);
            std::string editor = index >= 0 ? (LPCSTR)m.doc->m_pAreas[index]->m_strURL
                                            : (LPCSTR)m.doc->m_mapInfo.defaultURL;
            std::string server =
                Redirect(port, "/" + std::string(m.file) + "?" + std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_EQ(server, editor) << "at " << p.x << "," << p.y;
        }
    }
    WSACleanup();
}
