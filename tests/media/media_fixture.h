/* The media tests' fixture: default settings (those found are put back at
 * the end, for the program's other tests), a clean image cache and the
 * records a picture load works on (a cached record, a request for its
 * address, a window without windows). */
#ifndef TESTS_MEDIA_MEDIA_FIXTURE_H
#define TESTS_MEDIA_MEDIA_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "core/prefs.h"

struct ImageInfo;
struct Request;
struct WindowRecord;

class MediaFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* The cached record of the address (one use, no user). */
    ImageInfo *CachedRecord(const char *address);
    /* A request for "www/inline_image" whose address is the given one. */
    Request *ImageRequest(const char *address);
    void FreeImageRequest(Request *request);
    /* A zeroed browser window record without windows, freed at the end. */
    WindowRecord *TestWindow();

    std::vector<WindowRecord *> windows;
    int savedDepth = 0;
    Preferences savedPrefs;
};

#endif
