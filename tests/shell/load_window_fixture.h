/* Browser windows of the tests that load over real sockets: a load run to
 * its end, closing the window when its threads are done, and a window whose
 * loads go to a scripted peer on 127.0.0.1 (tests/net/peer_fixture.h). */
#ifndef TESTS_SHELL_LOAD_WINDOW_FIXTURE_H
#define TESTS_SHELL_LOAD_WINDOW_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "../net/peer_fixture.h"

struct Document;
struct WindowRecord;

/* Loads the address into the window and runs its threads for at most ms;
 * 1 when they all ended. */
int TEST_LoadInWindow(WindowRecord *w, const std::string &url, DWORD ms);
/* Pumps until the window's document shows the text, at most ms; whether it
 * does. */
bool TEST_WaitForShownText(WindowRecord *w, const char *text, DWORD ms);
/* Closes the window (and first its Errors window, when asked), if there is
 * one, and gives the threads left time to end. */
void TEST_CloseLoadWindow(WindowRecord *w, bool closeErrors);

/* Its Errors window and the window are closed and the peer stopped at the
 * end. */
struct PeerWindow : testing::Test {
    WindowRecord *w = 0;
    TestPeer peer;

    void SetUp() override;
    void TearDown() override;
    /* The settings that send the protocol's loads to the peer. */
    virtual void PointAtPeer() = 0;
    /* Loads the address into the window; the document shown then. */
    Document *Show(const std::string &url, DWORD ms = 10000);
    /* Whether the Errors window says the load of the address failed. */
    bool Failed(const std::string &url);
};

#endif
