// Printing through Wine's PostScript driver into a file, read back with
// Ghostscript: every word of the page in order over the pages, as many
// pages as the page size and margins give, headers and footers with their
// codes expanded, a page range, Cancel in the print dialog and in the
// abort dialog, and a printer that fails in the middle of the job.
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/async.h"
#include "core/prefs.h"
#include "core/window.h"
#include "document/document.h"
#include "document/element.h"
#include "document/forms.h"
#include "document/stylesheet.h"
#include "lumeret_shell_ids.h"
#include "net/load_fixture.h"
#include "prefdlg_fixture.h"
#include "shell/frame.h"
#include "shell/print.h"
#include "shell/printlayout.h"
#include "shell/winmenu.h"
#include "shell_fixture.h"
#include "view_recorder.h"

namespace {

// EnsurePrinter looks the printer up, adds it and makes it the default under this one name, and
// the test without a printer opens it by the same name to delete it.
const char kPrinter[] = "Lumeret Test PostScript";

// The tail is appended as it stands, so it has to bring its own leading slash. With the variable
// unset the path starts at the current directory.
std::string UnixDir(const char *variable, const char *tail)
{
    const char *dir = getenv(variable);
    return std::string(dir ? dir : ".") + tail;
}

// Wine maps drive Z: to the root of the Unix file system, so the same file can be named to
// Ghostscript by its Unix path and to Win32 calls by this one. The forward slashes may stay.
std::string WinName(const std::string &unixPath)
{
    return "Z:" + unixPath;
}

// True for a directory as well as for a file, and for a file that is still empty.
bool FileThere(const std::string &unixPath)
{
    return GetFileAttributesA(WinName(unixPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The test printer: Wine's PostScript driver with a small PPD on the FILE:
// port, registered once in the prefix and made the default.
bool EnsurePrinter()
{
    DWORD need = 0, count = 0;
    // The first call passes no buffer and only learns the size in need. It fails when there are
    // printers to list, which is expected, so its result is not looked at.
    EnumPrintersA(PRINTER_ENUM_LOCAL, 0, 2, 0, 0, &need, &count);
    // One byte more than needed keeps the vector non-empty, so data() is a real address even when
    // no printer is listed.
    std::vector<BYTE> list(need + 1);
    if (need && EnumPrintersA(PRINTER_ENUM_LOCAL, 0, 2, list.data(), need, &need, &count))
        for (DWORD i = 0; i < count; i++)
            if (!strcmp(((PRINTER_INFO_2A *)list.data())[i].pPrinterName, kPrinter))
                return SetDefaultPrinterA(kPrinter) != 0;
    char dir[MAX_PATH];
    if (!GetPrinterDriverDirectoryA(0, 0, 1, (BYTE *)dir, sizeof dir, &need))
        return false;
    // The driver reads its page description from the driver directory, so the PPD of the source
    // tree is copied there first. FALSE lets the copy replace one left by an earlier run.
    std::string ppd = std::string(dir) + "\\lumeret-testps.ppd";
    std::string source = WinName(UnixDir("TEST_SOURCE_DIR", "/tests/shell/print/testps.ppd"));
    if (!CopyFileA(source.c_str(), ppd.c_str(), FALSE))
        return false;
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = (LPSTR) "Wine PostScript Driver";
    driver.pDriverPath = driver.pConfigFile = (LPSTR) "wineps.drv";
    driver.pDataFile = (LPSTR)ppd.c_str();
    AddPrinterDriverExA(0, 3, (BYTE *)&driver, APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY);
    PRINTER_INFO_2A printer = {};
    printer.pPrinterName = (LPSTR)kPrinter;
    printer.pPortName = (LPSTR) "FILE:";
    printer.pDriverName = (LPSTR) "Wine PostScript Driver";
    printer.pPrintProcessor = (LPSTR) "WinPrint";
    printer.pDatatype = (LPSTR) "RAW";
    HANDLE h = AddPrinterA(0, 2, (BYTE *)&printer);
    if (!h)
        return false;
    // The handle is only proof that the printer was added. The printer stays registered after it
    // is closed, and a later call finds it in the list above.
    ClosePrinter(h);
    return SetDefaultPrinterA(kPrinter) != 0;
}

// Runs a command of the machine (Ghostscript) and waits for it: a program
// of the machine started from Wine cannot be waited for, so the shell
// leaves a mark when it is done.
std::string RunUnix(const std::string &command, const std::string &outUnix)
{
    std::string done = outUnix + ".done";
    // A mark left by an earlier run would end the wait below at once, and the output would be read
    // before the command had written it.
    DeleteFileA(WinName(done).c_str());
    // The double quotes hold the whole script together for /bin/sh, so the command may use single
    // quotes but no double ones. The semicolon before touch sets the mark even when the command
    // fails, so a failure doesn't have to wait for the time limit.
    std::string line = "/bin/sh -c \"" + command + " >'" + outUnix + "' 2>&1; touch '" + done + "'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(0, &line[0], 0, 0, FALSE, 0, 0, 0, &si, &pi))
        return "<cannot start>";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // At most 600 waits of 50 ms, about 30 seconds. After that the output is read as far as it has
    // come, and the caller's own checks decide.
    for (int i = 0; i < 600 && !FileThere(done); i++)
        Sleep(50);
    return TEST_ReadFile(WinName(outUnix));
}

// The text of each page of a PostScript file.
std::vector<std::string> PageTexts(const std::string &psUnix)
{
    std::string stem = psUnix + ".page";
    // The loop that collects pages goes by which files exist. If an earlier print had five pages
    // and this one has three, the old fourth and fifth would be counted too, so they are deleted
    // before Ghostscript runs.
    for (int k = 1; k < 100 && FileThere(stem + std::to_string(k)); k++)
        DeleteFileA(WinName(stem + std::to_string(k)).c_str());
    // Ghostscript puts the page number, starting at 1, in place of %d, which gives the names the
    // loop below asks for. Its messages go to the log and are not evaluated.
    RunUnix("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile='" + stem + "%d' '" +
                psUnix + "'",
            psUnix + ".log");
    std::vector<std::string> pages;
    for (int k = 1; FileThere(stem + std::to_string(k)); k++)
    {
        // the font's blank and hyphen come back as no-break space and
        // soft hyphen
        std::string text = TEST_ReadFile(WinName(stem + std::to_string(k)));
        // The two UTF-8 bytes become one blank, so each round leaves one match fewer and the
        // search from the start comes to an end.
        for (size_t at; (at = text.find("\xC2\xA0")) != std::string::npos;)
            text.replace(at, 2, " ");
        for (size_t at; (at = text.find("\xC2\xAD")) != std::string::npos;)
            text.replace(at, 2, "-");
        pages.push_back(text);
    }
    return pages;
}

// Answers the print dialog when it shows (OK, optionally with a page
// range, or Cancel), and presses Cancel in the abort dialog once it shows
// a given page.
struct Answerer {
    // The timer callback gets no pointer to its owner, so the settings and results are static.
    // This allows one Answerer at a time. A from of 0 leaves the dialog's own choice of pages
    // alone.
    static inline int from = 0, to = 0;
    static inline bool cancelDialog = false;
    static inline int cancelAtPage = 0;
    static inline int dialogsAnswered = 0;
    // The page the abort dialog showed when Cancel was pressed. It can be later than cancelAtPage,
    // because the timer may miss a page.
    static inline int cancelledAt = 0;
    static inline std::string message;
    // The different texts of the abort dialog in the order seen. A text that stays the same over
    // several ticks is kept once.
    static inline std::vector<std::string> pageTexts;
    UINT_PTR timer;
    // Carries the wanted caption into the window enumeration and the match back out of it.
    struct Find {
        const char *caption;
        HWND found;
    };
    // Returning FALSE ends the enumeration at the first match. #32770 is the window class of
    // Windows dialogs; together with the caption and visibility it keeps ordinary windows and
    // dialogs not yet shown from being taken for the one wanted.
    static BOOL CALLBACK Match(HWND h, LPARAM p)
    {
        Find *f = (Find *)p;
        char text[64] = "", cls[16] = "";
        GetWindowTextA(h, text, sizeof text);
        GetClassNameA(h, cls, sizeof cls);
        if (IsWindowVisible(h) && !strcmp(cls, "#32770") && !strcmp(text, f->caption)) {
            f->found = h;
            return FALSE;
        }
        return TRUE;
    }
    // Looks only at top-level windows of the calling thread. Null means that no such dialog is
    // showing, which the tests also use to check that the abort dialog is gone.
    static HWND ThreadDialog(const char *caption)
    {
        Find f = {caption, 0};
        EnumThreadWindows(GetCurrentThreadId(), Match, (LPARAM)&f);
        return f.found;
    }
    // Runs when a message loop of this thread dispatches the timer, so it gets its turn inside the
    // dialogs' own loops while the test is still waiting in the print call.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (HWND print = ThreadDialog("Print")) {
            dialogsAnswered++;
            message = ControlText(print, 0xFFFF);   // the dialog's own message, if any
            if (cancelDialog) {
                // Posted, not sent, so the callback returns before the dialog begins to close.
                // Posted messages are taken before timer messages, so the dialog handles this one
                // before another tick could count it a second time.
                PostMessageA(print, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            if (from) {
                // CheckRadioButton changes the marks but sends no notification, so the click is
                // reported to the dialog by hand in the next call.
                CheckRadioButton(print, 0x420, 0x422, 0x422);   // Pages
                SendMessageA(print, WM_COMMAND, MAKEWPARAM(0x422, BN_CLICKED),
                             (LPARAM)GetDlgItem(print, 0x422));
                SetDlgItemInt(print, 0x480, from, FALSE);
                SetDlgItemInt(print, 0x481, to, FALSE);
            }
            PostMessageA(print, WM_COMMAND, IDOK, 0);
            return;
        }
        if (HWND abort = ThreadDialog("Printing")) {
            std::string text = ControlText(abort, IDC_ABORT_PAGE);
            // The emptiness test comes first because back() on an empty vector is undefined.
            if (pageTexts.empty() || pageTexts.back() != text)
                pageTexts.push_back(text);
            // In "Page 2 of 3..." the number starts after five characters, so atoi reads 2. The
            // dialog's text can be empty before the first page, and then an offset of 5 would lie
            // beyond its end. The comparison is >= because the timer may not see the exact page.
            if (cancelAtPage && !text.empty() && atoi(text.c_str() + 5) >= cancelAtPage) {
                cancelledAt = atoi(text.c_str() + 5);
                SendMessageA(GetDlgItem(abort, IDCANCEL), BM_CLICK, 0, 0);
            }
        }
    }
    Answerer()
    {
        // The statics still hold what the previous Answerer left. Because they are cleared here, a
        // test has to set its range or its Cancel after constructing the object, not before.
        from = to = 0;
        cancelDialog = false;
        cancelAtPage = 0;
        dialogsAnswered = cancelledAt = 0;
        message.clear();
        pageTexts.clear();
        // With no window given, the system picks the timer's number and returns it, and the
        // destructor needs that number to stop the timer.
        timer = SetTimer(0, 0, USER_TIMER_MINIMUM, Tick);
    }
    ~Answerer() { KillTimer(0, timer); }
};

// The numbers of the document lines on a page, in the order printed.
std::vector<int> Printing_Numbers(const std::string &page)
{
    std::vector<int> numbers;
    for (size_t at = page.find("line1"); at != std::string::npos; at = page.find("line1", at + 1))
        numbers.push_back(atoi(page.c_str() + at + 4) - 1000);
    return numbers;
}

// The shell, the style sheets, the printer and the pages are set up once for the suite, while each
// test gets its own window with the page loaded. A derived fixture inherits the suite functions,
// so its suite starts and stops the shell again.
class Printing : public ::testing::Test {
protected:
    static inline std::string dir, out;
    static inline bool printer = false;
    WindowRecord *w = 0;
    PageSetupRecord savedSetup;
    // The page of the scratch directory that SetUp loads. It is virtual so that a derived fixture
    // can test another page with the same set-up.
    virtual const char *PageName() { return "print.htm"; }

    static void SetUpTestSuite()
    {
        TEST_StartShell();
        STY_Init();
        // The result is kept and not asserted here, so that each test reports it in its own SetUp.
        printer = EnsurePrinter();
        dir = TEST_ScratchDir("lumeret-print");
        out = UnixDir("TEST_BINARY_DIR", "/print-out/");
        CreateDirectoryA(WinName(out).c_str(), 0);
        // 200 numbered lines of the same height: words in order are easy
        // to check, and so is the number of lines a page holds.
        std::string page = "<TITLE>Print %s%n%d &amp;p</TITLE><PRE>";
        // Adding 1000 gives every number four digits, so all lines are equally long and no number
        // is the beginning of another.
        for (int i = 1; i <= 200; i++)
            page += "line" + std::to_string(1000 + i) + " of the printed page\n";
        page += "</PRE>";
        TEST_WriteFile(dir + "print.htm", page);
        TEST_WriteFile(dir + "form.htm",
                       "<TITLE>Form</TITLE><FORM>before <INPUT NAME=a VALUE=x> middle "
                       "<INPUT TYPE=password NAME=b> then <INPUT TYPE=submit VALUE=Send> after</FORM>");
    }
    static void TearDownTestSuite()
    {
        STY_Destroy();
        TEST_StopShell();
        // Only the pages written for the suite are removed. The PostScript, page texts and logs
        // under out remain for a look after a failure.
        TEST_RemoveTree(dir);
    }
    void SetUp() override
    {
        ASSERT_TRUE(printer) << "the test printer could not be set up";
        // Tests write their margins and texts straight into the global preferences, and TearDown
        // puts this copy back so that the next test starts from the same setup.
        savedSetup = gPrefs.pageSetup;
        UseScratchIni("lumeret-print.ini");
        ASYNC_Init();
        FRAME_OpenNewWindow(TEST_FileURL(dir + PageName()).c_str(), 0, 0, 0, 0, 0, 0);
        w = gWindowList;
        ASSERT_TRUE(w && w->frameWindow);
        // The page is loaded asynchronously. Printing needs the finished document, so the queue is
        // run until idle before currentDoc is checked.
        ASSERT_EQ(1, TEST_RunUntilIdle());
        ASSERT_TRUE(w->currentDoc);
        // Recording starts after the load, so the reports the tests count come from printing.
        gRecorder.Start();
    }
    void TearDown() override
    {
        gRecorder.Stop();
        PRINT_SetOutputName(0);
        gPrefs.pageSetup = savedSetup;
        TEST_CloseAllWindows();
    }
    // Prints the window's document into a new file; its page texts.
    std::vector<std::string> Print(const char *name, int *result = 0)
    {
        std::string ps = out + name + ".ps";
        // With the old file gone, a file that exists afterwards was written by this print.
        DeleteFileA(WinName(ps).c_str());
        PRINT_SetOutputName(WinName(ps).c_str());
        int r = PRINT_Document(w, PRINT_Pages);
        if (result)
            *result = r;
        // A print that was cancelled before it began leaves no file. That gives an empty list,
        // which the tests read as nothing printed.
        if (!FileThere(ps))
            return {};
        return PageTexts(ps);
    }
    static std::vector<std::string> Lines(const std::string &text)
    {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < text.size()) {
            // The last line may lack its newline. Then end is the size of the text, and at moves
            // one past it, which ends the loop.
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(at, end - at);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            // A line of nothing but blanks is dropped, so the first entry is the header and the
            // last the footer, however much white space Ghostscript puts around them. Blanks on
            // the left go too, which lets the tests expect a text at position 0.
            size_t lead = line.find_first_not_of(' ');
            if (lead != std::string::npos)
                lines.push_back(line.substr(lead));
            at = end + 1;
        }
        return lines;
    }
};

// Today's date as the footer code &D writes it.
std::string TodayDMY()
{
    // A table of its own keeps the English names whatever the locale is.
    static const char *const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t now = time(0);
    struct tm t = *localtime(&now);
    char text[32];
    // Day and year are padded with zeros, so the text has 11 characters on every day. The tests
    // cut the date out by position and rely on this.
    snprintf(text, sizeof text, "%02d %s %04d", t.tm_mday, months[t.tm_mon], t.tm_year + 1900);
    return text;
}

// The number of document lines on each page, checking on the way that the
// pages hold every line once and in order.
std::vector<int> LinesPerPage(const std::vector<std::string> &pages, int first = 1)
{
    std::vector<int> perPage;
    // Counts on over all pages, so a line repeated or lost at a page break shows as a wrong
    // number. Lines missing at the very end leave no number to compare, so tests that need all 200
    // also add up the counts.
    int next = first;
    for (const std::string &page : pages) {
        std::vector<int> numbers = Printing_Numbers(page);
        for (int n : numbers)
            EXPECT_EQ(next++, n) << "page " << perPage.size() + 1;
        perPage.push_back((int)numbers.size());
    }
    return perPage;
}

TEST_F(Printing, EveryLineOnceInOrderWithTheDefaultHeaderAndFooter)
{
    // Has to be alive while the print runs, as it is what answers the print dialog. Without it the
    // dialog would wait for a user.
    Answerer answer;
    int result = 0;
    std::vector<std::string> pages = Print("default", &result);
    EXPECT_EQ(1, result);
    ASSERT_EQ(3u, pages.size());
    std::vector<int> perPage = LinesPerPage(pages);
    EXPECT_EQ(200, perPage[0] + perPage[1] + perPage[2]);
    // A whole page is 9.5 inches of lines; the first also holds the
    // document's own top margin.
    EXPECT_GT(perPage[1], perPage[0]);
    for (size_t k = 0; k < pages.size(); k++) {
        std::vector<std::string> lines = Lines(pages[k]);
        ASSERT_GE(lines.size(), 3u);
        std::string page = "Page " + std::to_string(k + 1) + " of 3";
        // the frame's title stands as it is, its % and & never expanded
        EXPECT_EQ(0u, lines.front().find("Print %s%n%d &p")) << lines.front();
        EXPECT_NE(std::string::npos, lines.front().find(page)) << lines.front();
        EXPECT_EQ(0u, lines.back().find(TodayDMY())) << lines.back();
        // The time ends the line in the form "05:07 PM". Six characters from the end is the colon,
        // and the length must exceed 8 because the date stands before it.
        const std::string &time = lines.back();
        EXPECT_TRUE(time.size() > 8 && time[time.size() - 6] == ':' &&
                    (time.substr(time.size() - 2) == "AM" || time.substr(time.size() - 2) == "PM"))
            << time;
    }
    // the abort dialog showed the pages as they went (those the timer saw)
    const std::vector<std::string> shown = {"", "Page 1 of 3...", "Page 2 of 3...",
                                            "Page 3 of 3..."};
    // The texts seen must appear in shown in the same order, but may skip some. Seeing page 1 and
    // then page 3 moves at to 1 and then 3; seeing page 2 after that would run it to the end and
    // fail.
    size_t at = 0;
    for (const std::string &text : answer.pageTexts) {
        while (at < shown.size() && shown[at] != text)
            at++;
        EXPECT_LT(at, shown.size()) << text;
    }
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    EXPECT_TRUE(gRecorder.Of("report").empty());
}

TEST_F(Printing, ThePrintCommandOfTheFramePrintsTheWindowsDocument)
{
    // The frame's command doesn't go through Print(), so the output file is prepared here in the
    // same way.
    std::string ps = out + "command.ps";
    DeleteFileA(WinName(ps).c_str());
    PRINT_SetOutputName(WinName(ps).c_str());
    Answerer answer;
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_PRINT, 0);
    EXPECT_EQ(1, answer.dialogsAnswered);
    ASSERT_TRUE(FileThere(ps));
    std::vector<std::string> pages = PageTexts(ps);
    EXPECT_EQ(3u, pages.size());
    LinesPerPage(pages);
}

TEST_F(Printing, MarginsDecideThePageCountAndCodesExpandInTheSetupTexts)
{
    PageSetupRecord &s = gPrefs.pageSetup;
    // The page is 11 inches high: less twice 3 that leaves 5, and less twice the default 0.75 it
    // leaves 9.5.
    s.marginTop = s.marginBottom = 3.0f;    // 5 inches of lines a page instead of 9.5
    snprintf(s.headerLeft, sizeof s.headerLeft, "&u");
    // Covers each kind of code at once: && becomes a single ampersand, while the unknown &q and
    // the ampersand at the end stay. On page 1 of 6 the result is "[1/6] &x &q &".
    snprintf(s.headerRight, sizeof s.headerRight, "[&p/&P] &&x &q &");
    snprintf(s.footerLeft, sizeof s.footerLeft, "&d");
    snprintf(s.footerRight, sizeof s.footerRight, "&T");
    Answerer answer;
    std::vector<std::string> pages = Print("margins");
    // 200 lines at about 40 a page need at least five pages. The document's top margin takes room
    // on the first, so a sixth is possible.
    ASSERT_GE(pages.size(), 5u);
    std::vector<int> perPage = LinesPerPage(pages);
    int total = 0;
    for (int n : perPage)
        total += n;
    EXPECT_EQ(200, total);
    // 77 lines in 9.5 inches (the default's whole page) make 40 in 5.
    EXPECT_NEAR(77.0 * 5 / 9.5, perPage[1], 1.0);
    // The first page is left out for its top margin and the last because it holds what remains.
    // The pages between must be equally full.
    for (size_t k = 1; k + 1 < perPage.size(); k++)
        EXPECT_EQ(perPage[1], perPage[k]);
    std::string url = TEST_FileURL(dir + "print.htm");
    std::string count = std::to_string(pages.size());
    for (size_t k = 0; k < pages.size(); k++) {
        std::vector<std::string> lines = Lines(pages[k]);
        std::string right = "[" + std::to_string(k + 1) + "/" + count + "] &x &q &";
        EXPECT_EQ(0u, lines.front().find(url)) << lines.front();
        EXPECT_NE(std::string::npos, lines.front().find(right)) << lines.front();
        std::string foot = lines.back();
        std::string dmy = TodayDMY();   // "19 Dec 2026" -> "Dec 19 2026"
        std::string mdy = dmy.substr(3, 3) + " " + dmy.substr(0, 2) + " " + dmy.substr(7);
        EXPECT_EQ(0u, foot.find(mdy)) << foot;
        // The footer ends in a time such as "14:05", whose colon is third from the end.
        EXPECT_TRUE(foot.size() > 5 && foot[foot.size() - 3] == ':') << foot;
    }
}

TEST_F(Printing, NoMarginsLeaveNoRoomForHeaderOrFooter)
{
    PageSetupRecord &s = gPrefs.pageSetup;
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0;
    Answerer answer;
    std::vector<std::string> pages = Print("nomargins");
    ASSERT_FALSE(pages.empty());
    LinesPerPage(pages);
    for (const std::string &page : pages) {
        // Searches for a capital P. The printed lines contain "page" in small letters and the
        // title has no such word, so a match could only come from the header.
        EXPECT_EQ(std::string::npos, page.find("Page ")) << page;
        EXPECT_EQ(std::string::npos, page.find(TodayDMY()));
    }
}

TEST_F(Printing, APageRangePrintsThosePagesAsTheyFallInTheWholePrint)
{
    std::vector<std::string> whole;
    {
        // The inner block ends this Answerer before the next begins. They share their statics and
        // each runs a timer, so two must not overlap.
        Answerer answer;
        whole = Print("whole");
    }
    ASSERT_EQ(3u, whole.size());
    Answerer answer;
    answer.from = 2;
    answer.to = 3;
    std::vector<std::string> range = Print("range");
    ASSERT_EQ(2u, range.size());
    // The lines of page 2 must be the same in both prints: the range selects from the pages of the
    // whole document and does not lay them out afresh. The header also goes on counting to 3.
    EXPECT_EQ(Printing_Numbers(whole[1]), Printing_Numbers(range[0]));
    EXPECT_EQ(Printing_Numbers(whole[2]), Printing_Numbers(range[1]));
    EXPECT_NE(std::string::npos, range[0].find("Page 2 of 3"));
    EXPECT_NE(std::string::npos, range[1].find("Page 3 of 3"));
}

TEST_F(Printing, CancelInThePrintDialogPrintsNothingAndSaysNothing)
{
    Answerer answer;
    answer.cancelDialog = true;
    // A value the print should not return, so the 0 expected below must have been stored by it.
    int result = -1;
    std::vector<std::string> pages = Print("cancelled", &result);
    EXPECT_EQ(1, answer.dialogsAnswered);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(gRecorder.Of("report").empty());
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
}

TEST_F(Printing, CancelWhilePrintingStopsBeforeTheNextPage)
{
    Answerer answer;
    answer.cancelAtPage = 1;
    int result = -1;
    std::vector<std::string> pages = Print("aborted", &result);
    EXPECT_EQ(0, result);
    ASSERT_GE(answer.cancelledAt, 1);
    ASSERT_LT(answer.cancelledAt, 3) << "printing ended before Cancel was seen";
    // The page shown at Cancel may or may not reach the file, but none after it may.
    EXPECT_LE(pages.size(), (size_t)answer.cancelledAt);
    EXPECT_FALSE(Answerer::ThreadDialog("Printing"));
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    EXPECT_TRUE(gRecorder.Of("report").empty());   // the user's own choice: no message
    // the modal lock was given back
    ASSERT_TRUE(WMENU_EnableAllWindows(0, 1));
    // The call before took the lock to prove that it was free. It is handed back here so that
    // later windows and dialogs can take it.
    WMENU_EnableAllWindows(1, 1);
}

TEST_F(Printing, APrinterThatFailsEndsTheJobAndSaysSo)
{
    // A full disk under the printer's output, and an output that cannot be
    // opened.  Wine's spooler writes the job out when it ends, so both fail
    // there, after every page was sent.
    for (const char *output : {"Z:\\dev\\full", "Z:\\nonexistent-lumeret-dir\\out.ps"}) {
        // Started again for each output, as exactly one report is expected from each of them.
        gRecorder.Start();
        Answerer answer;
        PRINT_SetOutputName(output);
        // Called directly, because Print() would build a file name of its own and replace this
        // output.
        EXPECT_EQ(0, PRINT_Document(w, PRINT_Pages)) << output;
        std::vector<ViewCall> reports = gRecorder.Of("report");
        ASSERT_EQ(1u, reports.size()) << output;
        EXPECT_EQ(IDS_PRINT_FAILED, reports[0].a);
        EXPECT_FALSE(Answerer::ThreadDialog("Printing"));
        EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
        ASSERT_TRUE(WMENU_EnableAllWindows(0, 1));
        WMENU_EnableAllWindows(1, 1);
    }
}

TEST_F(Printing, WithoutAPrinterNothingIsPrintedAndTheUserIsTold)
{
    HANDLE h = 0;
    // Deleting a printer needs a handle opened with full access; the default access is not enough.
    PRINTER_DEFAULTSA access = {0, 0, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterA((LPSTR)kPrinter, &h, &access));
    EXPECT_TRUE(DeletePrinter(h));
    ClosePrinter(h);
    Answerer answer;
    int result = -1;
    std::vector<std::string> pages = Print("noprinter", &result);
    // Comes before the checks so that the printer is back whatever they find. The flag is updated
    // as well, since SetUp of the following tests asks for it.
    printer = EnsurePrinter();
    EXPECT_TRUE(printer);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(pages.empty());
    // the print dialog itself says so; a second message would only repeat it
    EXPECT_NE(std::string::npos, answer.message.find("install a printer")) << answer.message;
    EXPECT_TRUE(gRecorder.Of("report").empty());
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    ASSERT_TRUE(WMENU_EnableAllWindows(0, 1));
    WMENU_EnableAllWindows(1, 1);
}

TEST_F(Printing, WhileAnotherDialogHoldsTheModalLockNeitherPrintingNorPageSetupStarts)
{
    // The test takes the lock itself, in the place of another open dialog, and keeps it until both
    // attempts have been made.
    ASSERT_TRUE(WMENU_EnableAllWindows(0, 1));
    Answerer answer;
    DLG_PageSetupOpen(w->frameWindow, &gPrefs.pageSetup);
    EXPECT_FALSE(DLG_PageSetupWindow());
    int result = -1;
    std::vector<std::string> pages = Print("locked", &result);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(0, answer.dialogsAnswered);
    WMENU_EnableAllWindows(1, 1);
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
}

TEST_F(Printing, PageSetupShowsTheRecordAndChangesItAndTheIniOnlyOnOk)
{
    gRecorder.Stop();
    PageSetupRecord &s = gPrefs.pageSetup;
    // The controls are compared with the default values below, so the record is first set to them.
    PREF_DefaultPageSetup(&s);
    SendMessageA(w->frameWindow, WM_COMMAND, CMD_PAGE_SETUP, 0);   // File, Page Setup
    HWND dialog = DLG_PageSetupWindow();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog, gModelessDialog);
    EXPECT_FALSE(IsWindowEnabled(w->frameWindow));
    EXPECT_EQ("0.75", ControlText(dialog, IDC_MARGIN_LEFT));
    EXPECT_EQ("0.75", ControlText(dialog, IDC_MARGIN_BOTTOM));
    EXPECT_EQ("&w", ControlText(dialog, IDC_HEADER_LEFT));
    EXPECT_EQ("Page &p of &P", ControlText(dialog, IDC_HEADER_RIGHT));
    EXPECT_EQ("&D", ControlText(dialog, IDC_FOOTER_LEFT));
    EXPECT_EQ("&t", ControlText(dialog, IDC_FOOTER_RIGHT));
    EXPECT_EQ(64, (int)SendDlgItemMessageA(dialog, IDC_FOOTER_RIGHT, EM_GETLIMITTEXT, 0, 0));
    // a second opening brings the same dialog forward
    DLG_PageSetupOpen(w->frameWindow, &s);
    EXPECT_EQ(dialog, DLG_PageSetupWindow());
    SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "2.5");
    PressButton(dialog, IDCANCEL);
    EXPECT_FALSE(DLG_PageSetupWindow());
    EXPECT_FLOAT_EQ(0.75f, s.marginLeft);
    // The tests use a scratch ini file, so its absence shows that Cancel wrote nothing at all.
    EXPECT_FALSE(IniExists());
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));

    DLG_PageSetupOpen(w->frameWindow, &s);
    dialog = DLG_PageSetupWindow();
    ASSERT_TRUE(dialog);
    SetDlgItemTextA(dialog, IDC_MARGIN_LEFT, "1.5");
    SetDlgItemTextA(dialog, IDC_MARGIN_TOP, "wide");   // not a number: 0
    // The percent signs must come through the dialog, the record and the ini file as plain
    // characters. Any step that used the text as a format would change them.
    SetDlgItemTextA(dialog, IDC_HEADER_LEFT, "%s &w %n");
    PressButton(dialog, IDOK);
    EXPECT_FALSE(DLG_PageSetupWindow());
    EXPECT_FLOAT_EQ(1.5f, s.marginLeft);
    EXPECT_FLOAT_EQ(0.0f, s.marginTop);
    EXPECT_FLOAT_EQ(0.75f, s.marginRight);
    EXPECT_STREQ("%s &w %n", s.headerLeft);
    EXPECT_EQ("1.500000", IniValue("PageSetup", "margin_left"));
    EXPECT_EQ("%s &w %n", IniValue("PageSetup", "header_left"));
    EXPECT_TRUE(IsWindowEnabled(w->frameWindow));
    ASSERT_TRUE(WMENU_EnableAllWindows(0, 1));
    WMENU_EnableAllWindows(1, 1);
}

// The colour of a pixel of a binary PPM (Ghostscript writes a comment
// into the header).
COLORREF PixelAt(const std::string &ppm, int x, int y)
{
    int numbers[3] = {0, 0, 0};
    // Starts behind the two characters of "P6". The three numbers that follow are the width, the
    // height and the largest colour value.
    size_t at = 2;
    for (int n = 0; n < 3 && at < ppm.size(); n++) {
        while (at < ppm.size() && (isspace((unsigned char)ppm[at]) || ppm[at] == '#'))
            if (ppm[at] == '#')
                at = ppm.find('\n', at);
            else
                at++;
        numbers[n] = atoi(ppm.c_str() + at);
        while (at < ppm.size() && isdigit((unsigned char)ppm[at]))
            at++;
    }
    int width = numbers[0], height = numbers[1];
    if (ppm.compare(0, 2, "P6") || x >= width || y >= height)
        return CLR_INVALID;
    // One white space character separates the header from the pixels, which take three bytes each,
    // row by row from the top. On a page 612 pixels wide, (72, 58) lies (58 * 612 + 72) * 3 =
    // 106704 bytes into them.
    at += 1 + ((size_t)y * width + x) * 3;
    if (at + 2 >= ppm.size())
        return CLR_INVALID;
    return RGB((BYTE)ppm[at], (BYTE)ppm[at + 1], (BYTE)ppm[at + 2]);
}

TEST_F(Printing, APictureIsPrintedAtTheMarginsCornerScaledToThePrinter)
{
    // 36 x 24 pixels, red above blue: at 300 dpi 150 x 100 printer pixels
    // from (225, 225), which are 36 x 24 points from (54, 54).
    const int width = 36, height = 24;
    // Rows of a DIB are padded to a multiple of four bytes. 36 * 3 = 108 is one already, so the
    // rows can follow each other directly; another width might need padding.
    std::vector<BYTE> bits(width * 3 * height);
    for (int row = 0; row < height; row++)   // bottom-up rows
        for (int x = 0; x < width; x++) {
            BYTE *p = &bits[(row * width + x) * 3];
            // Row 0 is the lowest, so rows 12 to 23 form the upper half and become red. The bytes
            // of each pixel are in the order blue, green, red.
            bool top = row >= height / 2;
            p[0] = top ? 0 : 255;   // blue
            p[1] = 0;
            p[2] = top ? 255 : 0;   // red
        }
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    std::string ps = out + "picture.ps";
    DeleteFileA(WinName(ps).c_str());
    PRINT_SetOutputName(WinName(ps).c_str());
    Answerer answer;
    EXPECT_EQ(1, PRINT_Picture(w, w->frameWindow, "picture.gif", &header, bits.data()));
    ASSERT_TRUE(FileThere(ps));
    std::string ppm = out + "picture.ppm";
    // At 72 dpi one pixel is one point, so the points worked out above serve directly as pixel
    // coordinates.
    RunUnix("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r72 -sOutputFile='" + ppm + "' '" +
                ps + "'",
            ps + ".log");
    std::string image = TEST_ReadFile(WinName(ppm));
    // The first two samples lie in the upper 12 rows and the next two in the lower 12, near the
    // edges as well as inside. The last three lie just outside: before the corner, right of column
    // 36 and below row 24, so a picture too large or misplaced would colour them.
    EXPECT_EQ(RGB(255, 0, 0), PixelAt(image, 54 + 18, 54 + 4));
    EXPECT_EQ(RGB(255, 0, 0), PixelAt(image, 54 + 1, 54 + 1));
    EXPECT_EQ(RGB(0, 0, 255), PixelAt(image, 54 + 18, 54 + 20));
    EXPECT_EQ(RGB(0, 0, 255), PixelAt(image, 54 + 34, 54 + 22));
    EXPECT_EQ(RGB(255, 255, 255), PixelAt(image, 52, 52));
    EXPECT_EQ(RGB(255, 255, 255), PixelAt(image, 54 + 38, 54 + 12));
    EXPECT_EQ(RGB(255, 255, 255), PixelAt(image, 54 + 18, 54 + 26));
}

// Runs the same set-up on the page with the form in place of the numbered lines.
class PrintingForm : public Printing {
protected:
    const char *PageName() override { return "form.htm"; }
};

TEST_F(PrintingForm, FieldsPrintWhatTheirControlsHold)
{
    // The fields' own windows, as the form code makes them, with what the
    // user typed.
    struct Field {
        int kind;
        const char *cls, *text;
    } fields[] = {{ELEM_INPUT_TEXT, "EDIT", "typed into the field"},
                  {ELEM_INPUT_PASSWORD, "EDIT", "secret"},
                  {ELEM_INPUT_SUBMIT, "BUTTON", "Send"}};
    std::vector<FormControl *> attached;
    Document *d = w->currentDoc;
    for (const Field &f : fields)
        for (int i = 0; i < d->elementCount; i++)
            if (d->elements[i].kind == f.kind && d->elements[i].control) {
                // These are real child windows, created without WS_VISIBLE. Their texts differ
                // from the VALUE in the page for the first field, so the print shows whether it
                // read the control or the document.
                d->elements[i].control->controlWindow =
                    CreateWindowA(f.cls, f.text, WS_CHILD, 0, 0, 200, 24, w->viewWindow, 0,
                                  gApp.instance, 0);
                attached.push_back(d->elements[i].control);
                break;
            }
    ASSERT_EQ(3u, attached.size());
    Answerer answer;
    std::vector<std::string> pages = Print("form");
    // The windows are destroyed and the pointers cleared before the next assertion can leave the
    // test, so the document is not left with handles of dead windows when it is closed.
    for (FormControl *c : attached) {
        DestroyWindow(c->controlWindow);
        c->controlWindow = 0;
    }
    ASSERT_EQ(1u, pages.size());
    const std::string &text = pages[0];
    // Each word is searched from where the one before was found, which checks the order as well.
    // The six asterisks stand for the six letters of the password.
    size_t at = 0;
    for (const char *word : {"before", "typed into the field", "middle", "******", "then", "Send",
                             "after"}) {
        size_t found = text.find(word, at);
        EXPECT_NE(std::string::npos, found) << word << " in\n" << text;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_EQ(std::string::npos, text.find("secret"));
}

}  // namespace

namespace {

// ---- the geometry and the codes, without a printer ----

TEST(PrintLayout, PrintableAreaFromMarginsAndTheWholePageWhenTheyDoNotFit)
{
    // 0.75 inch at 300 dpi is 225 pixels, so the far edges are 2550 - 225 = 2325 and 3300 - 225 =
    // 3075.
    PageSetupRecord s = {};
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 0.75f;
    RECT r = PRINT_PrintableArea(&s, 2550, 3300, 300, 300);
    EXPECT_EQ(225, r.left);
    EXPECT_EQ(2325, r.right);
    EXPECT_EQ(225, r.top);
    EXPECT_EQ(3075, r.bottom);
    // Each direction is judged by itself. The side margins exceed the width, so the full 0 to 2550
    // is used, while top and bottom still fit and give 150 and 3300 - 75 = 3225.
    s.marginLeft = 5;
    s.marginRight = 4;   // 9 inches on 8.5
    s.marginTop = 0.5f;
    s.marginBottom = 0.25f;
    r = PRINT_PrintableArea(&s, 2550, 3300, 300, 300);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(2550, r.right);
    EXPECT_EQ(150, r.top);
    EXPECT_EQ(3225, r.bottom);
}

// A laid-out document of elements at the given top and bottom edges, in
// chain order.
struct Column {
    Document doc = {};
    std::vector<DocElement> elements;
    Column(std::initializer_list<std::pair<int, int>> boxes)
    {
        for (auto b : boxes) {
            DocElement e = {};
            e.rect = {0, b.first, 100, b.second};
            elements.push_back(e);
            // The height of the document is its lowest bottom edge, whatever the order of the
            // boxes.
            if (b.second > doc.extentHeight)
                doc.extentHeight = b.second;
        }
        // The chain is made of indexes into the array and ends with -1. The document then points
        // into the vector's storage, so elements must not be added afterwards, and a copied Column
        // would still point at the original's array.
        for (size_t i = 0; i < elements.size(); i++)
            elements[i].next = i + 1 < elements.size() ? (int)i + 1 : -1;
        doc.elements = elements.data();
        doc.elementCount = (int)elements.size();
    }
};

TEST(PrintLayout, APageEndsAboveALineItWouldCutAndCutsThroughWhatIsTallerThanAPage)
{
    // Pages of 100 pixels from device y 50 to 150.
    struct Case {
        const char *what;
        Column column;
        // origin is the device y at which the document's top falls, wantCut the device y where the
        // page ends, and wantUsed the document height it consumed. A line from 80 to 120 lies at
        // device 130 to 170 and would cross 150, so the page ends at 130 with 80 used. A picture
        // from 30 to 330 is moved below the cut at 80 and then needs three pages, four in all.
        int origin, wantCut, wantUsed, wantPages;
    } cases[] = {
        {"lines that fit", Column({{0, 40}, {40, 80}, {80, 100}}), 50, 150, 100, 1},
        {"a line across the bottom moves up", Column({{0, 40}, {40, 80}, {80, 120}}), 50, 130, 80, 2},
        {"a picture taller than the page", Column({{0, 250}}), 50, 150, 100, 3},
        {"a picture below a line", Column({{0, 30}, {30, 330}}), 50, 80, 30, 4},
        {"the second page of the picture", Column({{0, 30}, {30, 330}}), 50 - 30, 150, 100, 4},
    };
    for (Case &c : cases) {
        // Filled in by PRINT_CutPage. PRINT_CountPages gets no origin and counts from the top of
        // the document, so both picture cases with the line above expect 4.
        int used = 0;
        EXPECT_EQ(c.wantCut, PRINT_CutPage(&c.column.doc, c.origin, 50, 150, &used)) << c.what;
        EXPECT_EQ(c.wantUsed, used) << c.what;
        EXPECT_EQ(c.wantPages, PRINT_CountPages(&c.column.doc, 50, 150)) << c.what;
    }
}

TEST(PrintLayout, HeaderCodesAreReplacedAndEverythingElseCopiedAsItStands)
{
    struct Case {
        const char *text, *want;
    } cases[] = {
        {"Page &p of &P", "Page 2 of 5"},
        {"a && b", "a & b"},
        {"&x stays", "&x stays"},
        {"[&u]after", "[]after"},       // a window without a document has no URL
        {"trailing &", "trailing &"},
        {"%s%n%d%%", "%s%n%d%%"},       // never a format
        {"", ""},
    };
    // The null window stands for one without a document, and the page numbers are 2 of 5 for every
    // case.
    for (const Case &c : cases)
        EXPECT_STREQ(c.want, PRINT_ExpandHeaderCodes(0, c.text, 2, 5)) << c.text;
    // &T is "%H:%M", &t "%I:%M %p", &d "Mon dd yyyy", &D "dd Mon yyyy"
    std::string t = PRINT_ExpandHeaderCodes(0, "&T|&t|&d|&D", 1, 1);
    // The lengths of the four codes in order, with a bar between each two. &T fills 0 to 4 with
    // its colon at 2, and &t starts at 6 with its colon at 8. The last 11 characters are &D.
    ASSERT_EQ(5 + 1 + 8 + 1 + 11 + 1 + 11, (int)t.size()) << t;
    EXPECT_EQ(':', t[2]);
    EXPECT_EQ(':', t[8]);
    EXPECT_EQ(TodayDMY(), t.substr(t.size() - 11));
    // however many codes, never more than 512 characters
    std::string many;
    // 40 dates of 11 characters make 440, which still fits. The 20 added below make 660, which is
    // cut at 512.
    for (int i = 0; i < 40; i++)
        many += "&D";
    std::string expanded = PRINT_ExpandHeaderCodes(0, many.c_str(), 1, 1);
    EXPECT_EQ(40u * 11, expanded.size());
    for (int i = 0; i < 20; i++)
        many += "&D";
    expanded = PRINT_ExpandHeaderCodes(0, many.c_str(), 1, 1);
    EXPECT_EQ(512u, expanded.size());
}

}  // namespace
