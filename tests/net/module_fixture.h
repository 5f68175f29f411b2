/* A security module built into the tests of HTTP loads: it claims
 * "WWW-Authenticate: Test ..." and answers as the test sets it. */
#ifndef TESTS_NET_MODULE_FIXTURE_H
#define TESTS_NET_MODULE_FIXTURE_H

#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "net/spm.h"
#include "server_fixture.h"

struct TestModule {
    uint32_t preprocessFirst = SPM_ANS_NONE;  /* answer to the first offer */
    uint32_t preprocessDialog = SPM_ANS_NONE; /* answer inside the modal call */
    const char *retargetTo = 0;               /* inside the modal call */
    uint32_t response = SPM_ANS_NONE;         /* answer to a 401 */
    const char *authorization = 0;            /* header of a replacement */
    int listed = 0, preprocessed = 0, dialogs = 0, responses = 0;
};
extern TestModule gModule;
extern SpmInfo gModuleInfo;

/* Makes the module fresh and the only one loaded, with its scheme. */
void TEST_InstallModule(void);
/* Unloads it and its schemes. */
void TEST_RemoveModule(void);

/* The module around the loads of a server fixture (Server::SetUp and
 * TearDown open and close them). */
template <class Server>
struct ModuleLoads : Server {
    void SetUp() override
    {
        Server::SetUp();
        TEST_InstallModule();
    }
    void TearDown() override
    {
        TEST_RemoveModule();
        Server::TearDown();
    }
    /* How many times the server's log holds the request line. */
    int Requests(const char *requestLine)
    {
        std::string entry = TEST_ServerLogEntry(requestLine);
        return atoi(entry.c_str() + entry.find(' ') + 1);
    }
};

#endif
