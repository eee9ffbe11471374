// The file pickers around wxFileDialog, answered by wx's dialog-testing hook.

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>
#include <wx/testing.h>

#include <string>

#include "ui/base/AppHooks.h"
#include "ui/base/FileDialogRules.h"
#include "ui/base/FilePickers.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Copy of the dialog's settings, taken while it exists. The test reads it after the picker has
// returned and the dialog is out of reach.
struct SeenDialog
{
    wxString title, directory, wildcard;
    long style = 0;
};

// Records what the dialog was given and answers like a user: a path and OK, or Cancel.
class AnswerFileDialog : public wxExpectModalBase<wxFileDialog, AnswerFileDialog>
{
public:
    // The caller keeps ownership of seen, which must outlive the picker call. With wxID_CANCEL the
    // path is not used.
    AnswerFileDialog(SeenDialog* seen, const CString& path, int id = wxID_OK) : m_seen(seen), m_path(path), m_id(id) {}

protected:
    // wx calls this instead of showing the dialog, and the returned id becomes the result of
    // ShowModal. The method is const, so what it sees goes out through the m_seen pointer.
    int OnInvoked(wxFileDialog* dlg) const override
    {
        m_seen->title = dlg->GetMessage();
        m_seen->directory = dlg->GetDirectory();
        m_seen->wildcard = dlg->GetWildcard();
        m_seen->style = dlg->GetWindowStyle();
        if (m_id == wxID_OK) {
            dlg->SetPath(ToWx(m_path));
            // The GTK chooser takes the name over asynchronously.
            for (int i = 0; i < 200 && dlg->GetPath().empty(); ++i) {
                // Lets GTK work through its pending events, then waits 10 ms. At 200 rounds the
                // wait ends after about two seconds, even if the path is still empty.
                wxTheApp->Yield(true);
                wxMilliSleep(10);
            }
        }
        return m_id;
    }

private:
    SeenDialog* m_seen;
    CString m_path;
    int m_id;
};

// Keeps the NULs that separate the filter parts; building a string from a plain char pointer would
// stop at the first. N counts the closing NUL, so raw("a\0b") has N = 4 and yields 3 characters.
template <size_t N> std::string raw(const char (&text)[N])
{
    return std::string(text, N - 1);
}

class DialogsFilePickers : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display: window tests run under xvfb-run";
        // The lambda reads web at each call, so a test can switch webs by assigning the member. It
        // also holds this, which is why TearDown has to put the earlier source back before the
        // fixture goes away.
        m_previous = SetOpenWebFolderSource([this] { return web; });
    }
    void TearDown() override
    {
        SetOpenWebFolderSource(std::move(m_previous));
        TwTest::TearDown();
    }
    CString web;

private:
    OpenWebFolderSource m_previous;
};

} // namespace

TEST_F(DialogsFilePickers, OpenInWebThenWhereTheUserWasCancelEmpties)
{
    web = TempDir() + "webA/";
    CreateFolder(web);
    WriteTempFile("pics/logo.gif", "GIF89a");
    const std::string filter = raw("Gif Files \0*.GIF\0JPEG Files \0*.JPG\0\0");

    SeenDialog first, second, third;
    // Starts with text so that the emptying on Cancel and the overwriting on OK both have
    // something to replace.
    CString result = "stale";
    int rc = -1;
    wxTEST_DIALOG(rc = BrowseForFile(filter.c_str(), "gif", OFN_FILEMUSTEXIST, result),
                  AnswerFileDialog(&first, TempDir() + "pics/logo.gif"));
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(result, TempDir() + "pics/logo.gif");
    EXPECT_EQ(first.title, "Browse");
    // The slash is added before comparing, so it makes no difference whether wx reports the folder
    // with or without one.
    EXPECT_EQ(AddTrailingSlash(FromWx(first.directory)), web);
    EXPECT_EQ(first.wildcard, "Gif Files |*.gif;*.[gG][iI][fF]|JPEG Files |*.jpg;*.[jJ][pP][gG]");
    EXPECT_TRUE(first.style & wxFD_FILE_MUST_EXIST);

    // Same web: where the first ended. Cancel: empty result, nothing chosen.
    wxTEST_DIALOG(rc = PromptOpenFile(filter.c_str(), "gif", 0, result), AnswerFileDialog(&second, "", wxID_CANCEL));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(result, "");
    EXPECT_EQ(second.title, "Open");
    EXPECT_EQ(AddTrailingSlash(FromWx(second.directory)), TempDir() + "pics/");

    // Another web: its folder again.
    web = TempDir() + "webB/";
    CreateFolder(web);
    wxTEST_DIALOG(
        rc = PromptSaveFileAs(raw("HTML Files \0*.HTM;*.HTML\0\0").c_str(), "htm", OFN_OVERWRITEPROMPT, result),
        AnswerFileDialog(&third, web + "new page"));
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(third.title, "Save As");
    EXPECT_EQ(AddTrailingSlash(FromWx(third.directory)), web);
    EXPECT_TRUE(third.style & wxFD_SAVE);
    EXPECT_TRUE(third.style & wxFD_OVERWRITE_PROMPT);
    // The name was given as "new page", with no extension, so the default "htm" is appended.
    EXPECT_EQ(result, web + "new page.htm");
}

TEST_F(DialogsFilePickers, WebPagePickerThroughTheApplicationsHook)
{
    // Unlike PromptOpenFile, which empties its result on Cancel, BrowseWebPage must leave the path
    // alone when it returns false.
    CString result = "kept";
    EXPECT_FALSE(BrowseWebPage(result)); // no picker installed
    EXPECT_EQ(result, "kept");
    // Captured by reference, so the one picker first plays a user who cancels and then one who
    // picks.
    bool answer = false;
    auto previous = SetWebPagePicker([&](CString& path) {
        if (answer) path = "/webs/A/about.htm";
        return answer;
    });
    EXPECT_FALSE(BrowseWebPage(result));
    EXPECT_EQ(result, "kept");
    answer = true;
    EXPECT_TRUE(BrowseWebPage(result));
    EXPECT_EQ(result, "/webs/A/about.htm");
    // The installed picker refers to locals of this test, so it must be replaced before they go
    // out of scope.
    SetWebPagePicker(std::move(previous));
}
