// The New Web Page rules (proposals, cleaning, the checks of OK) and the Add Page radios.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "site/WebIndex.h"
#include "site/designer/AddPageUi.h"
#include "site/designer_ui/AddPageBoxes.h"
#include "site/designer_ui/AddPageDlg.h"
#include "site/designer_ui/DesignerUiStrings.h"
#include "site/designer_ui/NewWebPageDlg.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

// Gives each test a web folder of its own and page counters that start afresh. The counters are
// static in CNewWebPageDlg, so without the clearing in SetUp the numbers a test expects would
// depend on which tests ran before it.
class DesignerDialogs : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        web = TempDir();
        CNewWebPageDlg::s_counters.clear();
    }
    // The ASSERT returns only from Touch itself: a failed write marks the test as failed, but the
    // test's next lines still run.
    void Touch(const char* name) { ASSERT_TRUE(WriteWholeFile(web + name, std::string("x"))); }
    CString web;
};

// MakeFileName is called directly, without a dialog. With contact.html and contact1.html in the
// folder, the first free name for "contact" is "contact2".
TEST_F(DesignerDialogs, DesignerNewPageCleansFileNames)
{
    Touch("contact.html");
    Touch("contact1.html");
    struct Case
    {
        const char* typed;
        const char* cleaned;
    };
    // Blanks become underscores and a web page extension is dropped whole, while any other dot
    // goes alone: "my page.v2" keeps its "v2", "About Us.html" loses "html". "Contact.html"
    // becomes "Contact2" although the files are in lower case, so the search for a free name
    // ignores case. An empty entry stays empty and gets no number.
    const Case cases[] = {
        {"my page.v2", "my_pagev2"},
        {"About Us.html", "About_Us"},
        {"index.htm", "index"},
        {"a\"#$'()*+,./:;<>?@[\\]^{}|b", "ab"},
        {"keep!%&-=_`~\xe9", "keep!%&-=_`~\xe9"},
        {"contact", "contact2"}, // made unique in the web folder
        {"Contact.html", "Contact2"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNewWebPageDlg::MakeFileName(web, c.typed), c.cleaned) << c.typed;
}

// CheckEntries returns the string id of the first rule broken, or 0 when the entries are accepted.
// It only checks: "taken" is refused here, whereas MakeFileName would have numbered it.
TEST_F(DesignerDialogs, DesignerNewPageOkChecksInOrder)
{
    Touch("taken.html");
    struct Case
    {
        const char* title;
        const char* file;
        UINT message;
    };
    // The first row breaks two rules at once and must report the title, which fixes the order.
    // "a%b" and "a~b" are refused here although MakeFileName leaves both characters in a name.
    const Case cases[] = {
        {"", "", IDS_DESIGNERUI_NO_TITLE},           {"T", "", IDS_DESIGNERUI_NO_FILE_NAME},
        {"T", "a~b", IDS_DESIGNERUI_INVALID_NAME},   {"T", "a b", IDS_DESIGNERUI_INVALID_NAME},
        {"T", "x\\.y", IDS_DESIGNERUI_INVALID_NAME}, {"T", "a%b", IDS_DESIGNERUI_INVALID_NAME},
        {"T", "taken", IDS_DESIGNERUI_FILE_EXISTS},  {"T", "free", 0},
    };
    // 250 characters is the longest name accepted and 251 is refused. With ".html" added, 250
    // comes to 255, the usual limit for a file name on Linux.
    const std::string longest(250, 'n');
    EXPECT_EQ(CNewWebPageDlg::CheckEntries(web, "T", longest.c_str()), 0u);
    EXPECT_EQ(CNewWebPageDlg::CheckEntries(web, "T", (longest + "n").c_str()), IDS_DESIGNERUI_NAME_TOO_LONG);
    for (const Case& c : cases)
        EXPECT_EQ(CNewWebPageDlg::CheckEntries(web, c.title, c.file), c.message) << c.title << "/" << c.file;
    EXPECT_STREQ(LoadResString(IDS_DESIGNERUI_FILE_EXISTS), "A file using that name already exists.");
}

TEST_F(DesignerDialogs, DesignerNewPageProposesAFreeNumberedName)
{
    // The first dialog of the run proposes number 1.
    CNewWebPageDlg first(nullptr, web);
    // Empty entries ask Propose for a proposal; it fills both from the kind's name and its
    // counter, the file name without the blank.
    CString title, file;
    CNewWebPageDlg::Propose(web, "Search Page", title, file);
    EXPECT_EQ(title, "Search Page1");
    EXPECT_EQ(file, "SearchPage1");

    // A name in use raises the shared counter until the file is free.
    Touch("SearchPage2.html");
    // The counter stands at 1 after the first proposal, so the second tries 2 and 3, finds both
    // files, and stops at 4.
    Touch("SearchPage3.html");
    CNewWebPageDlg second(nullptr, web);
    // Propose keeps an entry that already has text, so the first proposals must be cleared before
    // asking again.
    title.Empty();
    file.Empty();
    CNewWebPageDlg::Propose(web, "Search Page", title, file);
    EXPECT_EQ(title, "Search Page4");
    EXPECT_EQ(file, "SearchPage4");
    EXPECT_EQ(CNewWebPageDlg::s_counters["Search Page"], 4);

    // Presets stay as the caller gave them.
    title = "Our Search";
    // Only the title is preset. The file name still comes from the kind, not from "Our Search",
    // and takes the next number, 5.
    file.Empty();
    CNewWebPageDlg::Propose(web, "Search Page", title, file);
    EXPECT_EQ(title, "Our Search");
    EXPECT_EQ(file, "SearchPage5");
}

TEST_F(DesignerDialogs, EachKindOfPageCountsItsOwnNames)
{
    // Pages of other kinds added first do not raise a kind's numbers: the first Search Page of
    // the run is SearchPage1.
    struct Case
    {
        const char* kind;
        const char* file;
    };
    // The kinds are interleaved on purpose: with one counter for all of them, the third row would
    // give SearchPage3 instead of SearchPage1. No files are created, so each number comes from the
    // counter alone.
    const Case cases[] = {
        {"Blank Page", "BlankPage1"}, {"Form Page", "FormPage1"},     {"Search Page", "SearchPage1"},
        {"Form Page", "FormPage2"},   {"Search Page", "SearchPage2"}, {"Blank Page", "BlankPage2"},
    };
    for (const Case& c : cases) {
        CString title, file;
        CNewWebPageDlg::Propose(web, c.kind, title, file);
        EXPECT_EQ(file, c.file) << c.kind;
    }
}

// Each case offers some places, preselects one, and checks both directions: ShowMembers puts the
// members into the radios, StoreSelection reads the chosen radio back into m_nPosition.
TEST_F(DesignerDialogs, DesignerAddPageEnablesOnlyTheOfferedPlaces)
{
    ASSERT_TRUE(WxTestReady()) << "wx did not start";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    struct Case
    {
        BOOL secure, admin, current;
        int position;
    };
    const Case cases[] = {
        {FALSE, FALSE, FALSE, PLACE_HOME}, {TRUE, FALSE, FALSE, PLACE_SECURE_HOME}, {FALSE, TRUE, TRUE, PLACE_CURRENT}};
    for (const Case& c : cases) {
        CAddPageDlg dlg(frame);
        dlg.m_bSecureHome = c.secure;
        dlg.m_bAdminHome = c.admin;
        dlg.m_bCurrentPage = c.current;
        dlg.m_nPosition = c.position;
        dlg.ShowMembers();
        // Home has no flag of its own and must be enabled in each case, even when nothing else is
        // offered.
        EXPECT_TRUE(dlg.GetRadio(CAddPageDlg::IDC_HOME)->IsEnabled());
        EXPECT_EQ(dlg.GetRadio(CAddPageDlg::IDC_SECURE)->IsEnabled(), c.secure != FALSE);
        EXPECT_EQ(dlg.GetRadio(CAddPageDlg::IDC_ADMIN)->IsEnabled(), c.admin != FALSE);
        EXPECT_EQ(dlg.GetRadio(CAddPageDlg::IDC_CURRENT)->IsEnabled(), c.current != FALSE);
        // Overwriting the position first proves that StoreSelection takes it from the radios and
        // does not just leave the old value standing.
        dlg.m_nPosition = -1;
        dlg.StoreSelection();
        EXPECT_EQ(dlg.m_nPosition, c.position);
    }
    // The dialogs are stack objects with this frame as parent. Each has left its scope by now; a
    // wx parent deletes the children it still has, which must not happen to a stack object.
    frame->Destroy();
}

// Takes the real dialog through its whole path: it opens with proposals, the entries are replaced,
// and OK either shows one message and stays open or stores the cleaned name and title.
TEST_F(DesignerDialogs, DesignerNewPageDialogProposesCleansAndRefuses)
{
    ASSERT_TRUE(WxTestReady()) << "wx did not start";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    Touch("taken.html");
    // 300 characters is well over the 250 that CheckEntries accepts, and cleaning does not shorten
    // it.
    const std::string tooLong(300, 'n');
    struct Case
    {
        const char* title;
        const char* file;
        const char* message; // null: accepted
        const char* stored;  // the file name OK keeps
    };
    const Case cases[] = {
        {"", "x", "You must specify a page title.", nullptr},
        {"T", "", "You must specify a file name.", nullptr},
        {"T", "a~b", "Invalid file name.", nullptr},
        {"T", tooLong.c_str(), "The file name is too long. Please use a shorter name.", nullptr},
        {"T", "taken", nullptr, "taken1"}, // made unique before the check
        {"T", "my page.v2", nullptr, "my_pagev2"},
        // A title in letters the web's code page (Windows-1252) lacks is refused, not kept as "?".
        {"\xcf\x81\xcf\x8c\xce\xb4\xce\xb1", "roses",
         "\"Page Title\" cannot keep \xcf\x81\xcf\x8c\xce\xb4\xce\xb1 (\"\xcf\x81\xcf\x8c\xce\xb4\xce\xb1\"): the "
         "web's text is "
         "in windows-1252, which has no such characters. Please change them.",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CNewWebPageDlg dlg(frame, web);
        // The type whose proposals begin with "Search Page", as the check below expects. It must
        // be set before the window is created, since the fields are already filled after that.
        dlg.m_nTypeId = 1002;
        ASSERT_TRUE(dlg.CreateDialogWindow());
        auto* title = Control<wxTextCtrl>(&dlg, CNewWebPageDlg::IDC_TITLE);
        auto* file = Control<wxTextCtrl>(&dlg, CNewWebPageDlg::IDC_FILE);
        ASSERT_TRUE(title && file);
        EXPECT_TRUE(file->IsEditable());
        // The proposals: the type's name and the run's counter, the file name without blanks.
        const CString proposed = FromWx(title->GetValue());
        CString withoutBlanks = proposed;
        withoutBlanks.Replace(" ", "");
        CString expected;
        // The counters are cleared per test, not per case, so the number goes on rising through
        // the loop and is read from the counter here.
        expected.Format("Search Page%d", CNewWebPageDlg::s_counters["Search Page"]);
        EXPECT_EQ(proposed, expected);
        EXPECT_EQ(FromWx(file->GetValue()), withoutBlanks);
        // ChangeValue sets the text without sending a text event, so no handler reacts as it would
        // to typing. The title is decoded from UTF-8 because one case has Greek letters.
        title->ChangeValue(wxString::FromUTF8(c.title));
        file->ChangeValue(c.file);
        // Start from a known code: a refusal must leave 0, and only an accepted OK turns it into
        // IDOK.
        dlg.SetReturnCode(0);
        ScriptedMessageBoxes boxes;
        // An answer is scripted only where a message is expected.
        if (c.message) boxes.Answer(IDOK);
        dlg.OnCommand(IDOK);
        if (c.message) {
            // ASSERT rather than EXPECT, because the next line reads the first element.
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Texts()[0], c.message);
            EXPECT_EQ(dlg.GetReturnCode(), 0);
            // The dialog stays with what was typed.
            EXPECT_EQ(FromWx(file->GetValue()), c.file);
            EXPECT_EQ(title->GetValue().utf8_string(), c.title);
        } else {
            EXPECT_EQ(dlg.GetReturnCode(), IDOK);
            EXPECT_EQ(dlg.m_strFileName, c.stored);
            EXPECT_EQ(dlg.m_strTitle, c.title);
        }
    }
    frame->Destroy();
}

// Enter must act as OK whichever control has the focus: a radio in Add Page, and with no control
// focused by the test in New Web Page.
TEST_F(DesignerDialogs, DesignerEnterPressesOkInAddPageAndNewWebPage)
{
    ASSERT_TRUE(WxTestReady()) << "wx did not start";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    // Hands the key event straight to the dialog's handler, so the test does not depend on the
    // window system delivering real keystrokes.
    const auto enter = [](wxDialog& dialog) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        dialog.GetEventHandler()->ProcessEvent(key);
    };
    {
        // Without a modal loop the dialog's OK only hides it.
        CAddPageDlg dlg(frame);
        dlg.Show();
        // Focus is on a radio, not on the OK button, so Enter has to be handled by the dialog
        // itself.
        dlg.GetRadio(CAddPageDlg::IDC_HOME)->SetFocus();
        enter(dlg);
        EXPECT_FALSE(dlg.IsShown());
        // Escape is still Cancel.
        dlg.Show();
        // The dialog was shown again just before, so being hidden afterwards can only come from
        // this key.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dlg.GetEventHandler()->ProcessEvent(escape);
        EXPECT_FALSE(dlg.IsShown());
    }
    {
        CNewWebPageDlg dlg(frame, web);
        dlg.m_nTypeId = 1002;
        ASSERT_TRUE(dlg.CreateDialogWindow());
        auto* file = Control<wxTextCtrl>(&dlg, CNewWebPageDlg::IDC_FILE);
        ASSERT_TRUE(file);
        // This test creates no contact.html, so the name is kept without a number.
        file->ChangeValue("contact");
        dlg.SetReturnCode(0);
        // This dialog is never shown, so the return code tells that OK ran, where the block above
        // looked at IsShown.
        enter(dlg);
        EXPECT_EQ(dlg.GetReturnCode(), IDOK);
        EXPECT_EQ(dlg.m_strFileName, "contact");
    }
    frame->Destroy();
}

} // namespace

namespace {

// The page commands' decisions reach the user as the Yes/No boxes they always were: the same
// text and help id, what the command told before shown first, and the button pressed as the
// answer.
TEST(DesignerPageBoxes, PageDecisionsAreTheirBoxes)
{
    // Shared by the Yes and No rows of the wizard decision, which differ only in the button and
    // the answer.
    const CString overwrite =
        "This wizard could overwrite custom changes\nmade to web pages it previously generated.\n\nContinue?";
    // Each row gives a label, the request, the button pressed, the text and help id the box must
    // have, and the answer that must come back. The texts with a file name put in have help id 0.
    // The style request takes a page name and the box adds ".html"; the package request takes the
    // full file name.
    ExpectDecisionBoxes(
        AddPageBoxes(),
        {
            DecisionBox("remove a module, Yes", CRemovePagesRequest(true), IDYES,
                        "Permanently remove the entire selected web module?", 3005, RemovePages::Remove),
            DecisionBox("remove pages, No", CRemovePagesRequest(false), IDNO,
                        "Permanently remove the selected page and child pages?", 3006, RemovePages::Keep),
            DecisionBox("style of an imported page, Yes", CImportedPageStyleRequest("mine"), IDYES,
                        "Apply style sheet to : mine.html", 0, ImportedPageStyle::Apply),
            DecisionBox("style of an imported page, No", CImportedPageStyleRequest("yours"), IDNO,
                        "Apply style sheet to : yours.html", 0, ImportedPageStyle::KeepOwn),
            DecisionBox("wizard over a page, Yes", CWizardOverwriteRequest(), IDYES, overwrite, 20603,
                        WizardOverwrite::Run),
            DecisionBox("wizard over a page, No", CWizardOverwriteRequest(), IDNO, overwrite, 20603,
                        WizardOverwrite::Skip),
            DecisionBox("keep a package's file, Yes", CKeepPackageFileRequest("guest.gif"), IDYES,
                        "Do you want to keep : guest.gif", 0, PackageFile::Keep),
            DecisionBox("keep a package's file, No", CKeepPackageFileRequest("users.dbf"), IDNO,
                        "Do you want to keep : users.dbf", 0, PackageFile::Delete),
        });
}

// What a command told before its next dialog is shown at once, each notice its own box with its
// icon and, for a string of the table, its help id.
TEST(DesignerPageBoxes, ToldBeforeADialogIsShownAtOnce)
{
    CUserResult told;
    told.Tell("Copy failed: source file not found.\n/x/lost.gif\n");
    // 3006 is the string the remove-pages box uses, so its text is expected again below, this time
    // as an information notice.
    told.TellString(3006, NoticeKind::Information);
    ScriptedMessageBoxes boxes;
    // One answer for each notice, since each opens a box of its own.
    boxes.Answer(IDOK).Answer(IDOK);
    AddPageBoxes().TellBeforeDialog(told);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "Copy failed: source file not found.\n/x/lost.gif\n");
    // Text given through Tell has no icon, so its type is plain MB_OK, while the Information kind
    // adds its icon to the second box.
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK));
    EXPECT_EQ(boxes.Shown()[1].text, "Permanently remove the selected page and child pages?");
    EXPECT_EQ(boxes.Shown()[1].type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(boxes.Shown()[1].helpId, 3006u);
}

} // namespace
