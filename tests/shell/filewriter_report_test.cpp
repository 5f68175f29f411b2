/* File writers whose target cannot be opened or written: the report in the
 * Errors window, once, and no partial file left. */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../net/filewriter_fixture.h"
#include "../net/load_fixture.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/tempfile.h"
#include "core/window.h"
#include "net/filewriter.h"
#include "net/loadurl.h"
#include "net/mime.h"
#include "net/request.h"
#include "net/stream.h"
#include "net/winrecord.h"
#include "shell/frame.h"

namespace {

/* The shell's windows are closed as the user closes them. */
class Writers : public WriterFixture {
protected:
    void CloseWindow(WindowRecord *window) override { Plan_close(window); }
};

TEST_F(Writers, TargetThatCannotBeOpenedIsReported)
{
    std::string target = dir + "no such folder\\x.bin";
    request->targetFile = (char *)target.c_str();
    EXPECT_EQ(nullptr, FW_CreateUnknown(w, request, 0, ATOM_For("text/plain"), 0, 0));
    EXPECT_EQ("Unable to save '" + target + "'.  Disk may be full.\r\n", TEST_ErrorsText(w));
    request->targetFile = 0;
}

// A download into the very file the load reads would empty it first.
TEST_F(Writers, FailedWriteDeletesThePartialFileAndIsReportedOnce)
{
    std::string target = dir + "partial.bin";
    request->targetFile = (char *)target.c_str();
    Told told = {};
    Stream *s = FW_CreateToFile(w, request, &told, ATOM_For("image/gif"), Completed);
    ASSERT_TRUE(s);
    FileWriter *writer = (FileWriter *)s;
    char data[] = "GIF89a";
    EXPECT_EQ(1, s->cls->write(s, data, 6));
    // the disk fills up: the file can no longer be written
    fclose(writer->file);
    writer->file = fopen(target.c_str(), "rb");
    EXPECT_EQ(0, s->cls->write(s, data, 6));
    EXPECT_EQ(0, s->cls->write(s, data, 6));
    s->cls->free(s);
    EXPECT_FALSE(TEST_FileExists(target));
    EXPECT_EQ("Unable to save '" + target + "'.  Disk may be full.\r\n", TEST_ErrorsText(w));
    EXPECT_EQ(1, told.calls);
    EXPECT_EQ(1, told.failed);
    request->targetFile = 0;
}

// Files for helpers are new files of the temporary directory: a file of
// the same name there (the user's, or an earlier download's that a helper
// may still read) is neither written nor deleted at exit; only the files
// the writer made, and did not delete itself, are deleted then.
}  // namespace
