/* The network's tables as the layers above fill them at start-up: the
 * built-in viewers of the MIME type table and the standard conversions,
 * each also without the layers above. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/atom.h"
#include "core/hashlist.h"
#include "core/list.h"
#include "core/prefs.h"
#include "document/clientmap.h"
#include "document/htmlstream.h"
#include "media/gifstream.h"
#include "media/jpegstream.h"
#include "media/xbmstream.h"
#include "net/converter.h"
#include "net/filewriter.h"
#include "../net/mime_fixture.h"
#include "net/mime.h"
#include "net/present.h"
#include "net/request.h"
#include "shell/globhist.h"
#include "shell/hotlist.h"
#include "shell/sound.h"
#include "shell/viewer.h"

namespace {

// Checks two tables that are filled with the help of gConverterMakers: the MIME rows in
// gPrefs.mimeTypes and the list of stream conversions. Each test fills its table once with the
// makers as served and once with an empty ConverterMakers, and compares the result with literal
// rows. gConverterMakers belongs to the whole process, so the tests save it, clear it around the
// call that fills the table and put it back afterwards.
class StreamChoice : public ::testing::Test {};

TEST_F(MimeTest, BuiltInRowsInOrder)
{
    /* The viewers are those the layers above hand in at start-up. */
    struct {
        // Each suffix ends in a space, the last one too, and count is the number of suffixes:
        // ".htm .html " gives 2.
        const char *type, *description, *suffixes, *encoding;
        int count;
        Converter viewer;
    } rows[] = {
        {"text/html", "HTML Documents", ".htm .html ", "8bit", 2, HTML_ToPresent},
        {"text/plain", "Text Files", ".txt .c .h .ini ", "7bit", 4, HTML_NewPlainTextStream},
        {"image/jpeg", "JPEG Images", ".jpeg .jpg ", "binary", 2, VIEWER_HandleDownload},
        {"image/gif", "GIF Images", ".gif ", "binary", 1, VIEWER_HandleDownload},
        {"audio/basic", "Audio Files", ".au ", "binary", 1, SND_Present},
        {"audio/x-aiff", "AIFF Files", ".aiff ", "binary", 1, SND_Present},
    };
    // An assertion and not an expectation, because the loop below takes for granted that row i of
    // the literals has a partner in the table.
    ASSERT_EQ(6, HLIST_Count(gPrefs.mimeTypes));
    for (int i = 0; i < 6; i++) {
        const char *key;
        uintptr_t data;
        ASSERT_EQ(0, HLIST_GetAt(gPrefs.mimeTypes, i, &key, 0, &data));
        const MimeType *row = (const MimeType *)data;
        EXPECT_STREQ(rows[i].type, key);
        // The atoms in type and encoding are compared by their text, so the row's own type has to
        // agree with the key it is filed under.
        EXPECT_EQ(rows[i].type, typeName(row->type));
        EXPECT_STREQ(rows[i].description, row->description);
        EXPECT_STREQ(rows[i].suffixes, row->suffixes);
        EXPECT_EQ(rows[i].count, row->suffixCount);
        EXPECT_EQ(rows[i].encoding, typeName(row->encoding));
        EXPECT_STREQ("", row->helperCommand);
        EXPECT_STREQ("", row->ddeService);
        EXPECT_EQ(rows[i].viewer, row->builtinViewer);
    }

    /* A program without those viewers keeps the rows, each without one. */
    ConverterMakers served = gConverterMakers;
    // The makers are read while MIME_InitDefaults runs, so they are cleared before it and restored
    // right after it. A failed assertion further down then cannot leave later tests without
    // viewers.
    gConverterMakers = ConverterMakers();
    MIME_InitDefaults();
    gConverterMakers = served;
    ASSERT_EQ(6, HLIST_Count(gPrefs.mimeTypes));
    for (int i = 0; i < 6; i++) {
        uintptr_t data;
        ASSERT_EQ(0, HLIST_GetAt(gPrefs.mimeTypes, i, 0, 0, &data));
        EXPECT_EQ(nullptr, ((const MimeType *)data)->builtinViewer) << rows[i].type;
    }
}

TEST_F(StreamChoice, StandardConversionsKeepTheirOrder)
{
    struct Row {
        const char *in, *out;
        Converter converter;
        float quality;
        // True where the converter is the network's own, MIME_Present or FW_CreateUnknown. These
        // rows are expected even when no makers are served.
        bool network;
    };
    // Rows stand in the order of registration, which matters because the list is checked by
    // position and not just by content.
    const std::vector<Row> table = {
        {"image/gif", "www/inline_image", GIF_NewStream, 1.0f, false},
        {"image/jpeg", "www/inline_image", JPG_NewStream, 1.0f, false},
        {"image/x-xbitmap", "www/inline_image", XBM_NewStream, 0.8f, false},
        {"text/html", "www/present", MIME_Present, 1.0f, true},
        {"text/plain", "www/present", MIME_Present, 1.0f, true},
        {"image/gif", "www/present", MIME_Present, 1.0f, true},
        {"image/jpeg", "www/present", MIME_Present, 1.0f, true},
        {"audio/basic", "www/present", MIME_Present, 1.0f, true},
        {"audio/x-aiff", "www/present", MIME_Present, 1.0f, true},
        {"text/html", "www/hotlist", HOT_NewHTMLToHotList, 1.0f, false},
        {"text/html", "www/global_history", GH_NewHTMLToGlobalHistory, 1.0f, false},
        {"text/html", "www/map", MAP_NewHTMLToMap, 1.0f, false},
        {"*/*", "www/present", MIME_Present, 0.3f, true},
        {"*/*", "www/unknown", FW_CreateUnknown, 0.3f, true},
    };
    for (bool served : {true, false}) {
        SCOPED_TRACE(served ? "served" : "without the layers above");
        ConverterMakers kept = gConverterMakers;
        if (!served)
            gConverterMakers = ConverterMakers();
        List *list = LIST_Create();
        ASSERT_EQ(FMT_RegisterStandardConversions(list), 0);
        gConverterMakers = kept;

        /* The list is newest first: the table read backwards. */
        std::vector<Row> expected;
        for (auto row = table.rbegin(); row != table.rend(); ++row)
            if (served || row->network)
                expected.push_back(*row);
        ASSERT_EQ((int)expected.size(), LIST_Count(list));
        size_t i = 0;
        // The list's own node is the head and carries no entry, so the walk starts at its
        // successor. The count asserted above keeps i within expected.
        for (ListNode *node = list->next; node; node = node->next, i++) {
            const ConverterEntry *entry = (const ConverterEntry *)node->object;
            SCOPED_TRACE(std::string(expected[i].in) + " -> " + expected[i].out);
            EXPECT_EQ(ATOM_For(expected[i].in), entry->inputType);
            EXPECT_EQ(ATOM_For(expected[i].out), entry->outputFormat);
            EXPECT_EQ(expected[i].converter, entry->converter);
            EXPECT_FLOAT_EQ(expected[i].quality, entry->quality);
        }
        // Each pass builds and frees its own list, so the second count is not mixed with entries
        // of the first.
        FMT_FreeConversions(list);
    }
}

}  // namespace
