// The floor under the browser's page of many pictures: the same requests
// made by a plain blocking Winsock loop over one kept-alive connection, with
// no window, no parsing and no pictures decoded.
#include <winsock2.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "bench/clock.h"
#include "bench/plainloop.h"

// Reads one whole reply (headers and a body of its Content-Length); false
// when the connection ends first or the reply has no length.
static bool ReadReply(SOCKET s, std::string *reply)
{
    reply->clear();
    size_t need = std::string::npos;
    char block[65536];
    while (need == std::string::npos || reply->size() < need) {
        int n = recv(s, block, sizeof block, 0);
        if (n <= 0)
            return false;
        reply->append(block, (size_t)n);
        if (need == std::string::npos) {
            size_t end = reply->find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            size_t field = reply->find("Content-Length:");
            if (field == std::string::npos || field > end)
                return false;
            need = end + 4 + (size_t)strtoul(reply->c_str() + field + 15, 0, 10);
        }
    }
    return true;
}

int PLAIN_Loop(int port, int count, char **paths)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return 1;
    double start = BENCH_Now();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons((u_short)port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s == INVALID_SOCKET || connect(s, (sockaddr *)&to, sizeof to) != 0) {
        fprintf(stderr, "netbench: cannot connect to port %d\n", port);
        return 1;
    }
    std::string reply;
    int done = 0;
    for (int i = 0; i < count; i++) {
        std::string request = std::string("GET ") + paths[i] +
                              " HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n";
        if (send(s, request.data(), (int)request.size(), 0) != (int)request.size() ||
            !ReadReply(s, &reply))
            break;
        done++;
    }
    double took = BENCH_Now() - start;
    closesocket(s);
    WSACleanup();
    printf("plain %.4f %d\n", took, done);
    return done == count ? 0 : 1;
}
