/* File writers of the tests: a browser window and a request for
 * "http://h/dir/file.txt", files in a scratch directory of the suite, and
 * a completion function that keeps what it was told. */
#ifndef TESTS_NET_FILEWRITER_FIXTURE_H
#define TESTS_NET_FILEWRITER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

struct Request;
struct Stream;
struct WindowRecord;

/* What a completion function was told. */
struct Told {
    int calls;
    int failed;
    std::string address;
};
/* A completion function; the context is a Told. */
void Completed(void *context, const char *address, int failed);

/* CloseWindow closes the window as the test's layer can. */
class WriterFixture : public ::testing::Test {
protected:
    static std::string dir;
    WindowRecord *w = 0;
    Request *request = 0;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    virtual void CloseWindow(WindowRecord *window);
    /* Writes the bytes through the stream and frees it. */
    void Feed(Stream *s, const char *bytes);
};

#endif
