// The editor's file prompt through the real common dialog: the added
// controls, the format kept in step with the filter, the Replace question
// and the checks of an existing HTML file.
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "map_test_util.h"
#include "mapeditor/map_file_dlg.h"
#include "mapeditor/tessary_app.h"
#include "tessary_dialog_ids.h"
#include "tessary_ids.h"

namespace {

// Control ids inside the common dialog itself, as opposed to the IDC_ ids of the controls the
// editor adds.
const int kFileName = 1152, kFilterCombo = 1136;

// Picks a file type as a user would. CB_SETCURSEL alone sends no CBN_SELCHANGE, so the
// notification is sent by hand; without it the dialog would not learn of the new filter.
void ChooseFilter(HWND dlg, const char* name)
{
    HWND combo = GetDlgItem(dlg, kFilterCombo);
    // Finds the first entry that starts with the given text, whatever its case, searching from the
    // top. "All File Types" cannot hit "All Files (*.*)", which differs after "All File".
    int index = (int)SendMessageA(combo, CB_FINDSTRING, (WPARAM)-1, (LPARAM)name);
    SendMessageA(combo, CB_SETCURSEL, index, 0);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kFilterCombo, CBN_SELCHANGE), (LPARAM)combo);
    Sleep(50);
}

// The filters of the editor's map templates.
CDocTemplate** MapTemplates()
{
    // Static storage starts as NULL, so an empty first slot marks the first call, and the fifth
    // slot stays NULL behind the four templates. The templates are built once and shared by later
    // prompts of the run.
    static CDocTemplate* templates[5];
    if (templates[0] == NULL) {
        const UINT strings[] = { IDS_MAPTYPE_ALL, IDS_MAPTYPE_MAP, IDS_MAPTYPE_HTML, IDS_MAPTYPE_IMP };
        for (int i = 0; i < 4; i++)
            templates[i] = new CMapDocTemplate(IDR_MAPTYPE, strings[i], RUNTIME_CLASS(CTessaryDoc), NULL, NULL);
    }
    return templates;
}

// Runs the prompt and returns once the dialog has closed, true for an accepted name. The
// DialogDriver that works the dialog must therefore exist before the call.
bool Prompt(CString& name, CTessaryDoc* doc, BOOL open = FALSE, DWORD flags = OFN_HIDEREADONLY)
{
    return GetTessaryApp()->DoPromptFileName(name, open ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE, flags, open,
                                             MapTemplates(), doc) != FALSE;
}

}  // namespace

TEST(MapFileDialog, FiltersDecideTheFormats)
{
    struct Case {
        const char* filter;
        int allowed;   // bits: 1 NCSA, 2 CERN, 4 CSIM
    };
    // Each mask is the sum of the format bits: map files take NCSA and CERN, 1 + 2 = 3, while HTML
    // files take CSIM alone, 4.
    const Case cases[] = {
        { "All File Types (*.map,*.imp,*.htm,*.html)", 7 }, { "All Files (*.*)", 7 },
        { "ImageMap Files (*.map)", 3 },                   { "Older Map Files (*.imp)", 1 },
        { "HTML Files (*.htm,*.html)", 4 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMapFileDialog::FormatsOfFilter(c.filter), c.allowed) << c.filter;
    // The first argument is a format's index, 0 NCSA, 1 CERN, 2 CSIM; the second is a mask in
    // which index n has the bit 1 << n. A format whose bit is set stays, as index 2 does under 7.
    // Otherwise the check moves to an allowed one: under mask 3 CSIM goes to CERN, although NCSA
    // is allowed too.
    EXPECT_EQ(CMapFileDialog::HandOn(0, 4), 2) << "NCSA hands on to CSIM";
    EXPECT_EQ(CMapFileDialog::HandOn(2, 3), 1) << "CSIM hands on to the hidden CERN";
    EXPECT_EQ(CMapFileDialog::HandOn(1, 1), 0) << "CERN hands on to NCSA";
    EXPECT_EQ(CMapFileDialog::HandOn(2, 7), 2);
}

TEST(MapFileDialog, SaveDialogKeepsFormatAndFilterInStepAndAsksBeforeReplacing)
{
    std::string existing = TempFile("replace me.map");
    const std::string oldText = "rect old.htm 1,1 5,5\r\n";
    ASSERT_TRUE(WriteText(existing, oldText));
    CTessaryDoc doc;
    doc.m_mapInfo.format = mapFormatNcsa;
    // Each flag starts as the opposite of what is expected below, so a callback that never ran
    // cannot pass.
    bool registry = false, info = false, ncsa = false, cernShown = true, csimAfterHtml = false, ncsaEnabled = true;
    bool stillOpen = false, cernAfterMap = false;
    std::string question;
    CString name;
    {
        DialogDriver driver("Save As", [&](HWND h) {
            registry = GetDlgItem(h, IDC_FILE_REGISTRY) != NULL;
            info = GetDlgItem(h, IDC_FILE_MAP_INFO) != NULL;
            ncsa = DialogDriver::Checked(h, IDC_FORMAT_NCSA) && DialogDriver::Visible(h, IDC_FORMAT_NCSA);
            cernShown = DialogDriver::Visible(h, IDC_FORMAT_CERN);
            // HTML files allow CSIM alone, so the check must leave NCSA without a click and the
            // NCSA button must be disabled.
            ChooseFilter(h, "HTML Files");
            csimAfterHtml = DialogDriver::Checked(h, IDC_FORMAT_CSIM);
            ncsaEnabled = DialogDriver::Enabled(h, IDC_FORMAT_NCSA);
            // Back on map files CSIM hands its check on to the hidden CERN;
            // on all types NCSA can be pressed again.
            ChooseFilter(h, "ImageMap Files");
            cernAfterMap = DialogDriver::Checked(h, IDC_FORMAT_CERN) && !DialogDriver::Checked(h, IDC_FORMAT_CSIM);
            ChooseFilter(h, "All File Types");
            // The map filter left the check on CERN, so NCSA is pressed to give the format the
            // document must hold after the prompt.
            DialogDriver::Click(h, IDC_FORMAT_NCSA);
            DialogDriver::Type(h, kFileName, existing.c_str());
            DialogDriver::Click(h, IDOK);
            question = driver.AnswerBox(IDNO);
            stillOpen = DialogDriver::IsOpen(h);
            // The name is still in its field, so a second OK raises the question again, and Yes
            // lets the prompt end.
            DialogDriver::Click(h, IDOK);
            driver.AnswerBox(IDYES);
        });
        EXPECT_TRUE(Prompt(name, &doc));
    }
    EXPECT_TRUE(registry);
    EXPECT_TRUE(info);
    EXPECT_TRUE(ncsa);
    EXPECT_FALSE(cernShown);
    EXPECT_TRUE(csimAfterHtml);
    EXPECT_FALSE(ncsaEnabled);
    EXPECT_TRUE(cernAfterMap);
    EXPECT_EQ(question, existing + "\nThis file aready exists.\nReplace existing file?");
    EXPECT_TRUE(stillOpen) << "No keeps the dialog open";
    EXPECT_STRCASEEQ(name, existing.c_str());
    EXPECT_EQ(doc.m_mapInfo.format, mapFormatNcsa);
    EXPECT_EQ(ReadWholeFile(existing), oldText) << "the old file stays until the new map replaces it";
    DeleteFileA(existing.c_str());
}

TEST(MapFileDialog, ClientSideMapsGoOnlyIntoWellFormedHtml)
{
    std::string bad = TempFile("no body end.htm"), good = TempFile("with body.htm");
    // The first file has no closing BODY tag and must be refused; the second has one and already
    // holds a map, whose name the later dialog must list.
    ASSERT_TRUE(WriteText(bad, "<HTML><BODY><P>text</P></HTML>\r\n"));
    ASSERT_TRUE(WriteText(good, "<HTML><BODY>\r\n<MAP NAME=\"other\"></MAP>\r\n</BODY></HTML>\r\n"));
    CTessaryDoc doc;
    doc.m_mapInfo.format = mapFormatCsim;
    doc.m_mapInfo.title = "main";
    std::string refusal, proposed, listed;
    bool openAfterRefusal = false;
    CString name;
    {
        DialogDriver driver("Save As", [&](HWND h) {
            DialogDriver::Type(h, kFileName, bad.c_str());
            DialogDriver::Click(h, IDOK);
            refusal = driver.AnswerBox(IDOK);
            openAfterRefusal = DialogDriver::IsOpen(h);
            DialogDriver::Type(h, kFileName, good.c_str());
            DialogDriver::Click(h, IDOK);
            // The Save As HTML Map dialog, with the title proposed.
            HWND map = NULL;
            // Polls up to 300 times at 30 ms, about 9 seconds, and waits until the window is
            // visible, since it can be found by its title before it is shown.
            for (int i = 0; i < 300 && (map == NULL || !IsWindowVisible(map)); i++) {
                Sleep(30);
                map = FindWindowA(NULL, "Save As HTML Map");
            }
            if (map == NULL)
                return;
            Sleep(100);   // the dialog finishes its start
            proposed = DialogDriver::Text(map, IDC_MAP_NAME);
            // LB_GETTEXT is given no buffer size, so the buffer has to be large enough for the
            // entry from the start.
            char item[64] = "";
            SendMessageA(GetDlgItem(map, IDC_MAP_LIST), LB_GETTEXT, 0, (LPARAM)item);
            listed = item;
            DialogDriver::Type(map, IDC_MAP_NAME, "second");
            DialogDriver::Click(map, IDOK);
        });
        EXPECT_TRUE(Prompt(name, &doc));
    }
    EXPECT_EQ(refusal, "This HTML file is malformed. Refusing to save into this file.");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(proposed, "main");
    EXPECT_EQ(listed, "other");
    EXPECT_STREQ(doc.m_mapInfo.title, "second");
    EXPECT_STRCASEEQ(name, good.c_str());
    DeleteFileA(bad.c_str());
    DeleteFileA(good.c_str());
}

TEST(MapFileDialog, PicturePromptHasNoRegistryButtonAndOpenNoFormats)
{
    bool registryInPicture = true, registryInOpen = false, formatsInOpen = true;
    CString name;
    {
        DialogDriver driver("Open", [&](HWND h) {
            registryInOpen = GetDlgItem(h, IDC_FILE_REGISTRY) != NULL;
            formatsInOpen = GetDlgItem(h, IDC_FORMAT_NCSA) != NULL;
            DialogDriver::Click(h, IDCANCEL);
        });
        EXPECT_FALSE(Prompt(name, NULL, TRUE));
    }
    {
        DialogDriver driver("Open", [&](HWND h) {
            registryInPicture = GetDlgItem(h, IDC_FILE_REGISTRY) != NULL;
            DialogDriver::Click(h, IDCANCEL);
        });
        // TESSARY_OFN_PICTURE is the only difference from the prompt before, so a missing registry
        // button comes from this flag.
        EXPECT_FALSE(Prompt(name, NULL, TRUE, OFN_HIDEREADONLY | TESSARY_OFN_PICTURE));
    }
    EXPECT_TRUE(registryInOpen);
    EXPECT_FALSE(formatsInOpen);
    EXPECT_FALSE(registryInPicture);
}
