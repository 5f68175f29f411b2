// Window records, their numbering and each window's document cache: keys,
// eviction, and what happens to documents that stop being shown.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/prefs.h"
#include "core/window.h"
#include "docdump.h"
#include "document/doccache.h"
#include "document/document.h"
#include "document/element.h"
#include "document/windoc.h"
#include "net/winrecord.h"

namespace {

// Copies the finished key out of the local buffer into a string, so two keys can be compared by
// value inside one expectation.
std::string Key(const char *url, int isPost, const char *data)
{
    char buffer[DOCCACHE_KEY_SIZE];
    DOCCACHE_MakeKey(buffer, url, isPost, data);
    return buffer;
}

TEST(DocCacheKey, MethodLengthAndChecksum)
{
    // The fields are address, method, data length and XOR checksum. Without data the key ends
    // after the checksum, and a null body and an empty one give the same key. With data another
    // colon and more text follow, so the later checks compare only the start of the key.
    EXPECT_EQ("http://a/:GET:0:0x0", Key("http://a/", 0, 0));
    EXPECT_EQ("http://a/:POST:0:0x0", Key("http://a/", 1, 0));
    EXPECT_EQ("http://a/:POST:0:0x0", Key("http://a/", 1, ""));
    // "AB": 0x41 ^ 0x42 = 0x03
    EXPECT_EQ(0u, Key("u", 1, "AB").find("u:POST:2:0x3:"));
    // a checksum of 0x80 or more is a negative byte, printed sign-extended
    EXPECT_EQ(0u, Key("u", 1, "\xC1").find("u:POST:1:0xffffffc1:"));
    // Only the method differs here, so a posted page can't be answered with the one fetched by
    // GET.
    EXPECT_NE(Key("u", 0, 0), Key("u", 1, 0));
}

TEST(DocCacheKey, SameDataSameKeyDifferentDataApart)
{
    EXPECT_EQ(Key("u", 1, "q=1&r=2"), Key("u", 1, "q=1&r=2"));
    // same length and same XOR, different bodies: different result pages
    EXPECT_NE(Key("u", 1, "ab"), Key("u", 1, "ba"));
}

TEST(DocCacheKey, LongAddressStaysInTheBuffer)
{
    std::string url(5000, 'x');
    char buffer[DOCCACHE_KEY_SIZE + 16];
    // The pattern fills the 16 spare bytes too. A key cut to fit has its terminator in the last
    // byte of DOCCACHE_KEY_SIZE, and the byte just past it must still hold 0x55.
    memset(buffer, 0x55, sizeof buffer);
    DOCCACHE_MakeKey(buffer, url.c_str(), 0, 0);
    EXPECT_EQ(DOCCACHE_KEY_SIZE - 1, (int)strlen(buffer));
    EXPECT_EQ(0x55, (unsigned char)buffer[DOCCACHE_KEY_SIZE]);
}

class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        gPrefs.Document_Caching_Number = 4;
        gPrefs.Anchor_Visitation_Horizon = 1;
    }
    void TearDown() override
    {
        // TestWindowFree takes the window off the list, so the head moves on until the list is
        // empty. Tests can therefore leave their windows open.
        while (gWindowList)
            TestWindowFree(gWindowList);
    }
    // Makes a zeroed document and hands it to the window's cache. No test frees it afterwards. The
    // add is checked with EXPECT, since ASSERT can't be used in a function that returns a value.
    static Document *Doc(WindowRecord *w, const char *url, int complete = 1)
    {
        Document *d = (Document *)calloc(1, sizeof(Document));
        d->url = strdup(url);
        d->complete = complete;
        EXPECT_EQ(0, DOCCACHE_Add(w, url, 0, 0, d));
        return d;
    }
    // Searches by the document's pointer, not by its key, and answers its place counted from the
    // oldest entry, or -1 if it isn't cached.
    static int IndexOf(WindowRecord *w, Document *d)
    {
        return HLIST_FindByData(&w->docCache, 0, 0, (uintptr_t)d);
    }
};

TEST_F(Records, WindowNumbersRiseAndJobsGetNone)
{
    WindowRecord *a = WIN_New(WINDOW_BROWSER);
    WindowRecord *job = WIN_New(WINDOW_JOB);
    WindowRecord *b = WIN_New(WINDOW_BROWSER);
    ASSERT_TRUE(a && job && b);
    EXPECT_EQ(0u, job->windowId);
    EXPECT_EQ(a->windowId + 1, b->windowId);
    EXPECT_EQ(b, gWindowList);               // newest first
    EXPECT_EQ(job, b->next);
    // Copied now, because the record can't be read once it is freed. WIN_IsListed below uses the
    // old pointer only as a value to look for.
    unsigned last = b->windowId;
    TestWindowFree(b);
    EXPECT_FALSE(WIN_IsListed(b));
    WindowRecord *c = WIN_New(WINDOW_BROWSER);
    EXPECT_EQ(last + 1, c->windowId);        // never reused
    EXPECT_TRUE(WIN_IsListed(c));
    EXPECT_EQ(c, WIN_FindById(c->windowId));
    ASSERT_TRUE(a->pageRequest && a->postRequest && a->imageRequest && a->history);
    // Job windows carry number 0, so looking up 0 finds the job, not a browser window.
    EXPECT_EQ(job, WIN_FindById(0));
}

TEST_F(Records, FullCacheEvictsTheOldestUnshownDocument)
{
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    Document *d1 = Doc(w, "http://a/1");
    Document *d2 = Doc(w, "http://a/2");
    Document *d3 = Doc(w, "http://a/3");
    Document *d4 = Doc(w, "http://a/4");
    d1->shownBy = 1;                          // the oldest is shown
    // The limit is 4, so the fifth add must evict. d1 at index 0 is shown and is passed over, and
    // d2 is the next oldest. What stays is d1, d3, d4, d5 at indexes 0 to 3.
    Document *d5 = Doc(w, "http://a/5");
    EXPECT_EQ(4, HLIST_Count(&w->docCache));
    EXPECT_EQ(0, IndexOf(w, d1));
    EXPECT_EQ(1, IndexOf(w, d3));             // d2 went, later entries moved down
    EXPECT_EQ(3, IndexOf(w, d5));
    (void)d2;
    // The count was raised by hand with no window showing the document, so it is taken back by
    // hand before TearDown closes the window.
    d1->shownBy = 0;
    (void)d4;
}

TEST_F(Records, CacheOfShownDocumentsGrows)
{
    gPrefs.Document_Caching_Number = 2;
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    Document *d[3];
    for (int i = 0; i < 3; i++) {
        char url[32];
        sprintf(url, "http://a/%d", i);
        d[i] = Doc(w, url);
        // Set after each add, so when the third document arrives both cached ones are shown and
        // neither can be evicted. The cache then holds 3 with a limit of 2.
        d[i]->shownBy = 1;
    }
    EXPECT_EQ(3, HLIST_Count(&w->docCache));
    for (auto *x : d)
        x->shownBy = 0;
}

TEST_F(Records, ReleasingAnIncompleteDocumentDropsIt)
{
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    Document *loading = Doc(w, "http://a/loading", 0);
    Document *done = Doc(w, "http://a/done", 1);
    WIN_SetCurrentDoc(done, w);
    EXPECT_EQ(1, done->shownBy);
    w->scrollY = 120;
    WIN_ReleaseCurrentDoc(done, w);
    EXPECT_EQ(0, done->shownBy);
    EXPECT_EQ(120, done->savedScrollY);
    EXPECT_EQ(nullptr, w->currentDoc);
    EXPECT_EQ(1, IndexOf(w, done));          // complete: stays cached

    // The incomplete document sits at index 0. Its release removes the entry, and the complete one
    // moves from index 1 to 0.
    WIN_SetCurrentDoc(loading, w);
    WIN_ReleaseCurrentDoc(loading, w);
    EXPECT_EQ(1, HLIST_Count(&w->docCache)); // incomplete: gone
    EXPECT_EQ(0, IndexOf(w, done));
}

TEST_F(Records, ALoadUnderAKeyAlreadyCachedReplacesTheOlderDocument)
{
    WindowRecord *w = WIN_New(WINDOW_BROWSER);
    Document *first = Doc(w, "http://a/same");
    Document *second = Doc(w, "http://a/same");   // not shown: the first goes
    EXPECT_EQ(1, HLIST_Count(&w->docCache));
    EXPECT_EQ(0, IndexOf(w, second));
    (void)first;

    // Two addresses alike beyond the key's length meet the same key.
    std::string longer(DOCCACHE_KEY_SIZE + 10, 'x');
    std::string a = "http://a/" + longer + "1", b = "http://a/" + longer + "2";
    Document *shown = Doc(w, a.c_str());
    WIN_SetCurrentDoc(shown, w);
    // Both addresses are cut before their last digit, so this add meets the key of the shown
    // document. That one leaves the list but must outlive it, because the window still uses it.
    // The new one takes index 1, behind the entry left from the first half.
    Document *next = Doc(w, b.c_str());
    EXPECT_EQ(-1, IndexOf(w, shown));             // out of the cache, still shown
    EXPECT_EQ(1, shown->shownBy);
    EXPECT_EQ(1, IndexOf(w, next));
    WIN_ReleaseCurrentDoc(shown, w);              // and freed on release
    EXPECT_EQ(nullptr, w->currentDoc);
    EXPECT_EQ(2, HLIST_Count(&w->docCache));
}

}  // namespace
