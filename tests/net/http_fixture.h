/* An HTTP load whose response was read from header lines, for the tests
 * of what a status and the header fields mean. */
#ifndef TESTS_NET_HTTP_FIXTURE_H
#define TESTS_NET_HTTP_FIXTURE_H

#include "net/http.h"

struct Request;

/* A load of the address whose response holds the header lines. */
struct Evaluated {
    Request *request;
    HttpLoad load = {};
    Evaluated(const char *address, const char *headers);
    ~Evaluated();
};

#endif
