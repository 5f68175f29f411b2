/* File writers of the tests. */
#include "filewriter_fixture.h"

#include "core/async.h"
#include "core/window.h"
#include "load_fixture.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "net_fixture.h"

// Gives each writer test its own browser window and request, with one scratch directory shared by
// the suite. A test passes Completed with a Told as context, then reads the call count, failure
// flag and address from it. The address record is freed apart from the request, so a test that
// replaces it must free the old one first.
void Completed(void *context, const char *address, int failed)
{
    Told *told = (Told *)context;
    told->calls++;
    told->failed = failed;
    told->address = address;
}

std::string WriterFixture::dir;

void WriterFixture::SetUpTestSuite()
{
    TEST_LoadSettings();
    dir = TEST_ScratchDir("lumeret-writer");
}

void WriterFixture::TearDownTestSuite()
{
    TEST_RemoveTree(dir);
}

void WriterFixture::SetUp()
{
    ASYNC_Init();
    w = WIN_New(WINDOW_BROWSER);
    request = REQ_New();
    request->address = URLREC_New("http://h/dir/file.txt");
}

void WriterFixture::TearDown()
{
    URLREC_Free(request->address);
    REQ_Free(request);
    CloseWindow(w);
}

void WriterFixture::CloseWindow(WindowRecord *window)
{
    TEST_CloseWindow(window);
}

void WriterFixture::Feed(Stream *s, const char *bytes)
{
    // write gets a mutable buffer, so the constant bytes go in through a copy.
    std::string copy = bytes;
    EXPECT_EQ(1, s->cls->write(s, &copy[0], (int)copy.size()));
    s->cls->free(s);
}
