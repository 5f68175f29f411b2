// Links of a document that the global history holds a recent visit of
// show as visited.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/prefs.h"
#include "document/document.h"
#include "document/element.h"
#include "document/textpool.h"
#include "shell/globhist.h"

namespace {

// Checks link visited state by loading the global history, adding visits of known age, building a
// document by hand and asking DOC_IsLinkVisited about each link. SetUp puts the global preferences
// back before a test, which matters because the test changes the horizon.
class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        gPrefs.Document_Caching_Number = 4;
        gPrefs.Anchor_Visitation_Horizon = 1;
    }
};

TEST_F(Records, VisitedLinks)
{
    GH_Load();
    time_t now = time(0);
    // The two ages straddle the horizon of 1, taken as one day: 23 hours falls inside it, 25 hours
    // outside.
    GH_AddVisit("http://x/recent", 0, now - 23 * 3600);
    GH_AddVisit("http://x/old", 0, now - 25 * 3600);

    Document d;
    memset(&d, 0, sizeof d);
    ASSERT_EQ(0, TXT_Init(&d.text, 0));
    d.elementCapacity = 8;
    d.elements = (DocElement *)calloc(8, sizeof(DocElement));
    // A bare fragment counts as visited without any history entry, and a fragment after a URL is
    // ignored in the lookup. Image map links stay unvisited even though their URL is recent.
    struct {
        const char *href;
        int flags;
        int kind;
        int visited;
    } cases[] = {
        {"#part", 0, ELEM_TEXT, 1},
        {"http://x/recent#frag", 0, ELEM_TEXT, 1},
        {"http://x/old", 0, ELEM_TEXT, 0},
        {"http://x/never", 0, ELEM_TEXT, 0},
        {"http://x/recent", EF_ISMAP, ELEM_IMAGE, 0},
        {"http://x/recent", EF_USEMAP, ELEM_IMAGE, 0},
    };
    int i = 0;
    for (auto &c : cases) {
        DocElement &e = d.elements[i];
        e.kind = (uint8_t)c.kind;
        e.flags = c.flags;
        // Must be read before the append, while the used size is still where this href will start.
        e.hrefOffset = TXT_Used(&d.text);
        e.hrefLength = (uint16_t)strlen(c.href);
        d.text.ops->append(&d.text, c.href, 0, 0);
        EXPECT_EQ(c.visited, DOC_IsLinkVisited(&d, i)) << c.href;
        i++;
    }
    gPrefs.Anchor_Visitation_Horizon = 0;
    EXPECT_EQ(0, DOC_IsLinkVisited(&d, 0));   // horizon 0: never visited
    free(d.elements);
    TXT_Free(&d.text);
    GH_Destroy();
}

}  // namespace
