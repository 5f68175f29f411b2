// The hooked file dialog: the object sees the dialog start, can refuse a
// chosen name, and gets the name the dialog ends with.
#include <gtest/gtest.h>

#include <string>

#include "mapeditor/framework/framework.h"
#include "test_files.h"

namespace {

class CScriptedFileDialog : public CFileDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CScriptedFileDialog(const std::string& name) : CFileDialog(TRUE), m_name(name) {}
    BOOL OnInitDialog() override
    {
        initialised = GetDlgItem(1152) != NULL;   // the name edit of the classic dialog
        SetTimer(1, 100, NULL);
        return CFileDialog::OnInitDialog();
    }
    void OnTimer(UINT)
    {
        SetDlgItemText(1152, m_name.c_str());
        PostMessage(WM_COMMAND, IDOK, 0);
    }
    BOOL OnFileNameOK() override
    {
        // The first choice is refused: the dialog stays open.
        return ++nameChecks == 1;
    }
    std::string m_name;
    BOOL initialised = FALSE;
    int nameChecks = 0;
};

BEGIN_MESSAGE_MAP(CScriptedFileDialog, CFileDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

TEST(FileDialog, HookSeesTheDialogAndCanRefuseAName)
{
    std::string path = TempFile("tessary_dialog.map");
    ASSERT_TRUE(WriteTempFile(path));
    CScriptedFileDialog dlg(path);
    dlg.m_ofn.Flags |= OFN_FILEMUSTEXIST;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.initialised);
    EXPECT_EQ(dlg.nameChecks, 2);
    EXPECT_EQ(dlg.GetPathName().CompareNoCase(path.c_str()), 0) << (LPCSTR)dlg.GetPathName();
    EXPECT_STREQ(dlg.GetFileExt(), "map");
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
    DeleteFileA(path.c_str());
}
