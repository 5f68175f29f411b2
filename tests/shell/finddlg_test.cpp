// The Find dialog on a real page in a browser window: OK only with a text,
// Start From Top checked at every opening, searching on from the selection
// or from the top, with and without case, the match selected and scrolled
// to, a miss that keeps the selection, and Find Again after Cancel.
#include <gtest/gtest.h>

#include <string.h>
#include <windows.h>

#include <string>

#include "core/async.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "lumeret_document_ids.h"
#include "lumeret_shell_ids.h"
#include "net/load_fixture.h"
#include "prefdlg_fixture.h"
#include "shell/finddlg.h"
#include "shell/frame.h"
#include "shell_fixture.h"
#include "view_recorder.h"

namespace {

// Loads the same page into a new window for each test. Tests change the remembered search through
// the dialog or directly in the window record, and closing the window after each test keeps that
// from reaching the next.
class FindDialog : public ::testing::Test {
protected:
    static std::string dir;
    WindowRecord *w = 0;

    static void SetUpTestSuite()
    {
        TEST_StartShell();
        dir = TEST_ScratchDir("lumeret-find");
        // The searches depend on this layout: "alpha" is in the first and the last paragraph,
        // "Beta" only in the first and "beta" only in the last. The 120 lines between them put the
        // last one far below the first.
        std::string page = "<TITLE>Find</TITLE><P>first alpha Beta";
        for (int i = 0; i < 120; i++)
            page += "<P>filler line " + std::to_string(i);
        page += "<P>second alpha beta";
        TEST_WriteFile(dir + "find.htm", page);
    }
    static void TearDownTestSuite()
    {
        TEST_StopShell();
        TEST_RemoveTree(dir);
    }
    void SetUp() override
    {
        ASYNC_Init();
        FRAME_OpenNewWindow(TEST_FileURL(dir + "find.htm").c_str(), 0, 0, 0, 0, 0, 0);
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
        ASSERT_EQ(1, TEST_RunUntilIdle());
        ASSERT_TRUE(w->currentDoc);
        // Paints the view now instead of leaving it to a later message, so that the tests start
        // from a page already drawn.
        UpdateWindow(w->viewWindow);
        // Started after the load, so only what the test itself causes is recorded.
        gRecorder.Start();
    }
    void TearDown() override
    {
        gRecorder.Stop();
        TEST_CloseAllWindows();
    }
    // Opens the dialog, types the text, sets the boxes and confirms.
    HWND Search(const char *text, bool matchCase, bool fromTop)
    {
        HWND dialog = DLG_FindOpen(w);
        EXPECT_TRUE(dialog);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failed case is
        // left by hand.
        if (!dialog)
            return 0;
        SetDlgItemTextA(dialog, IDC_FIND_TEXT, text);
        CheckDlgButton(dialog, IDC_FIND_MATCH_CASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_FIND_FROM_TOP, fromTop ? BST_CHECKED : BST_UNCHECKED);
        PressButton(dialog, IDOK);
        EXPECT_FALSE(IsWindow(dialog));
        // The dialog is closed by now: the handle only tells that it had been opened and no longer
        // names a window.
        return dialog;
    }
    // The selected text, in one run.
    std::string Selected()
    {
        Document *d = w->currentDoc;
        TextPosition a = d->highlightStart, b = d->highlightEnd;
        if (a.element < 0 || a.element != b.element)
            return "<none>";
        const DocElement *e = &d->elements[a.element];
        // Offsets count from the start of the run and the end is exclusive: "alpha" in "first
        // alpha Beta" is 6 to 11, five characters.
        return std::string(TXT_At(&d->text, e->textOffset) + a.offset, b.offset - a.offset);
    }
    // The text of the run that holds the selection's start.
    std::string SelectedRun()
    {
        // Needs a selection, since the element index is used without a check. Callers search for a
        // text that is on the page first.
        Document *d = w->currentDoc;
        const DocElement *e = &d->elements[d->highlightStart.element];
        return std::string(TXT_At(&d->text, e->textOffset), e->textLength);
    }
};
std::string FindDialog::dir;

TEST_F(FindDialog, OpensWithTheRememberedChoicesAndOkOnlyWithText)
{
    // The choice is remembered in the window record and shown in the box at the next opening.
    w->matchCase = 1;
    HWND dialog = DLG_FindOpen(w);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(Enabled(dialog, IDOK));
    EXPECT_TRUE(Checked(dialog, IDC_FIND_MATCH_CASE));
    EXPECT_TRUE(Checked(dialog, IDC_FIND_FROM_TOP));
    EXPECT_FALSE(IsWindowEnabled(w->frameWindow));
    SetDlgItemTextA(dialog, IDC_FIND_TEXT, "a");
    EXPECT_TRUE(Enabled(dialog, IDOK));
    // Emptying the field takes OK away again, so it follows every change and not just the first
    // character.
    SetDlgItemTextA(dialog, IDC_FIND_TEXT, "");
    EXPECT_FALSE(Enabled(dialog, IDOK));
    // Unchecked before Cancel, to show further down that this box is not remembered as the case
    // box is.
    CheckDlgButton(dialog, IDC_FIND_FROM_TOP, BST_UNCHECKED);
    PressButton(dialog, IDCANCEL);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));

    strcpy(w->searchText, "alpha");
    w->matchCase = 0;
    dialog = DLG_FindOpen(w);
    EXPECT_EQ("alpha", ControlText(dialog, IDC_FIND_TEXT));
    EXPECT_TRUE(Enabled(dialog, IDOK));
    EXPECT_FALSE(Checked(dialog, IDC_FIND_MATCH_CASE));
    EXPECT_TRUE(Checked(dialog, IDC_FIND_FROM_TOP));   // whatever was chosen before
    PressButton(dialog, IDCANCEL);
}

TEST_F(FindDialog, SearchesFromTheTopOrOnFromTheSelectionAndScrollsToTheMatch)
{
    // Capitals find the lower-case word because case is off, while the remembered text keeps the
    // spelling typed.
    Search("ALPHA", false, true);
    EXPECT_EQ("alpha", Selected());
    EXPECT_NE(std::string::npos, SelectedRun().find("first"));
    EXPECT_STREQ("ALPHA", w->searchText);
    int top = w->scrollY;

    Search("alpha", false, false);   // on from the selection
    EXPECT_EQ("alpha", Selected());
    EXPECT_NE(std::string::npos, SelectedRun().find("second"));
    // The match lies behind 120 filler lines, so a view that had only moved its selection would
    // fail here.
    EXPECT_GT(w->scrollY, top + 500);   // scrolled down to it

    Search("alpha", false, true);   // back to the first from the top
    EXPECT_NE(std::string::npos, SelectedRun().find("first"));
    // All three searches found their text, so nothing was reported.
    EXPECT_TRUE(gRecorder.Of("report").empty());
}

TEST_F(FindDialog, MatchCaseSkipsOtherCases)
{
    // Passes over "Beta" in the first paragraph, although the search starts at the top, and stops
    // at the last one.
    Search("beta", true, true);
    EXPECT_EQ("beta", Selected());
    EXPECT_NE(std::string::npos, SelectedRun().find("second"));
    EXPECT_EQ(1, w->matchCase);
    Search("beta", false, true);
    // The selected text has the page's spelling, not the one typed: without case the first match
    // is "Beta".
    EXPECT_EQ("Beta", Selected());
    EXPECT_EQ(0, w->matchCase);
}

TEST_F(FindDialog, AMissReportsAndKeepsTheSelection)
{
    // Makes a selection first, so that there is something for the miss to keep.
    Search("second", false, true);
    TextPosition start = w->currentDoc->highlightStart, end = w->currentDoc->highlightEnd;
    Search("nowhere", false, true);
    auto reports = gRecorder.Of("report");
    // Stops the test if there is no report, as reports[0] is read next. The recorder holds the
    // message id in a and the text searched for in url.
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(IDS_TEXT_NOT_FOUND, reports[0].a);
    EXPECT_EQ("nowhere", reports[0].url);
    EXPECT_EQ(start.element, w->currentDoc->highlightStart.element);
    EXPECT_EQ(start.offset, w->currentDoc->highlightStart.offset);
    EXPECT_EQ(end.offset, w->currentDoc->highlightEnd.offset);
}

TEST_F(FindDialog, CancelKeepsTheLastAcceptedTextForFindAgain)
{
    Search("alpha", false, true);
    HWND dialog = DLG_FindOpen(w);
    SetDlgItemTextA(dialog, IDC_FIND_TEXT, "filler");
    CheckDlgButton(dialog, IDC_FIND_MATCH_CASE, BST_CHECKED);
    PressButton(dialog, IDCANCEL);
    EXPECT_STREQ("alpha", w->searchText);
    EXPECT_EQ(0, w->matchCase);
    // Goes on from the first "alpha" to the second. Had the cancelled "filler" been taken over,
    // the selected run would be one of the filler lines.
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_FIND_AGAIN, 0);
    PumpMessages();
    EXPECT_NE(std::string::npos, SelectedRun().find("second"));
}

TEST_F(FindDialog, ClosingTheWindowWithTheDialogOpenSearchesNothing)
{
    HWND dialog = DLG_FindOpen(w);
    SetDlgItemTextA(dialog, IDC_FIND_TEXT, "alpha");
    // Closes the frame under the open dialog, which has to go with it without searching. TearDown
    // calls this again and then finds no window left.
    TEST_CloseAllWindows();
    EXPECT_FALSE(IsWindow(dialog));
}

}  // namespace
