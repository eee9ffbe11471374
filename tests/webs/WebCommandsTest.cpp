// New Web and Open Web with their dialogs, under the virtual display. The dialogs are driven by a
// modal-dialog hook that works their controls and presses their buttons instead of a user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/ui/MosswickApp.h"
#include "app/ui/NewWebFileDlg.h"
#include "app/ui/OpenWebDlg.h"
#include "app/ui/WebCommands.h"
#include "app/WebDataSources.h"
#include "app/WebFolders.h"
#include "app/WebStrings.h"
#include "program/ProgramWiring.h"
#include "platform/core/ActiveCodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WxTestEnvironment.h"

namespace {

// The program's wiring reads the style name of an opened web.
const bool g_registered = RegisterWxTestEnvironment([] {
    // The variable exists so that the registration runs during static initialisation, before a
    // test starts. The lambda wires the program first and then hands over the application object.
    WireProgram();
    return new CMosswickApp;
});

// Runs `action` on each modal dialog instead of showing it; its result is what ShowModal returns.
class DialogDriver : public wxModalDialogHook
{
public:
    // The hook is registered for exactly as long as the driver lives, so a test limits its reach
    // with a scope.
    explicit DialogDriver(std::function<int(wxDialog*)> action) : m_action(std::move(action)) { Register(); }
    ~DialogDriver() override { Unregister(); }
    int calls = 0;

protected:
    // wx calls this at the start of ShowModal. A result other than wxID_NONE becomes ShowModal's
    // answer and the dialog is not shown. The -1 from Press is not wxID_NONE, so a dialog that
    // refuses OK does not appear either.
    int Enter(wxDialog* dialog) override
    {
        ++calls;
        return m_action(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_action;
};

// Presses a button of one of the program's dialogs; the dialog's answer, or -1 while it stays.
int Press(wxDialog* dialog, int id)
{
    // Only the program's own dialogs have an OnCommand to call; another dialog counts as one that
    // stays.
    auto* own = dynamic_cast<CContextHelpDialog*>(dialog);
    if (!own) return -1;
    // Clears an answer left by an earlier press, which would otherwise be read as the result of
    // this one.
    dialog->SetReturnCode(0);
    own->OnCommand(id);
    // The dialogs end with IDOK or IDCANCEL, while a modal hook has to return the wx ids.
    return dialog->GetReturnCode() == IDOK ? wxID_OK : dialog->GetReturnCode() == IDCANCEL ? wxID_CANCEL : -1;
}

std::vector<CString> Lines(wxListBox* list)
{
    std::vector<CString> lines;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        lines.push_back(FromWx(list->GetString(i)));
    return lines;
}

// The user's language as the desktop's locale names it, for one test: the program takes its code
// page from it at the start and whenever no web is open.
class UserLanguage
{
public:
    explicit UserLanguage(const char* locale)
    {
        // LC_ALL outranks LC_CTYPE, which outranks LANG. All of them are saved and removed, since
        // one left standing could hide the locale set below.
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The text is copied before unsetenv, which may invalidate the pointer. A variable
            // that was not set is kept as nullopt, so it can be told from an empty one.
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", locale, 1);
        SetActiveCodePage(CodePageOfUserLocale());
    }
    ~UserLanguage()
    {
        // The saved values stand in the order of kVariables. A variable that was unset before is
        // removed again and not set to empty.
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i])
                setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        // The code page goes to Windows-1252 whatever was active before; the tests without a
        // UserLanguage expect that page.
        SetActiveCodePage(PageCharset::Windows1252);
    }
    // A copy's destructor would put the environment back a second time, possibly while the
    // original is still in use.
    UserLanguage(const UserLanguage&) = delete;
    UserLanguage& operator=(const UserLanguage&) = delete;

private:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

// Gives each test an installation folder of its own below the temp folder, with the template files
// in it and no web open. The application object is shared by the tests, so its fields are cleared
// before and after each one.
class WebsCommands : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxTestReady()) << "no display: window tests run under xvfb-run";
        app = GetMosswickApp();
        ASSERT_NE(app, nullptr);
        // The folder ends in a slash, so the tests append names to it directly.
        inst = TempDir() + "inst/";
        CreateFolder(inst);
        // The shipped template folder, as the installation holds it.
        for (const char* name : kWebTemplateFiles) {
            // RunNewWeb works from these templates, so a missing one stops the test here instead
            // of failing later in a less obvious place.
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(SourceDir() + "install/source/defaults/" + name, bytes));
            // WriteTempFile takes a path relative to the temp folder, hence "inst/" and not the
            // full path in `inst`.
            WriteTempFile(CString("inst/source/defaults/") + name, bytes);
        }
        app->m_installFolder = inst;
        app->m_webFolder.Empty();
        app->m_dataFolder.Empty();
        app->m_styleName.Empty();
        app->m_webSiteName.Empty();
    }
    void TearDown() override
    {
        // A failed assertion in SetUp skips the test body but not TearDown, so the application may
        // still be null here.
        if (app) {
            app->m_webFolder.Empty();
            app->m_dataFolder.Empty();
            app->m_styleName.Empty();
        }
        TwTest::TearDown();
    }
    // Makes a web folder that the dialogs list: it has a site index, a style page and a data
    // folder. An empty folder is not listed, as the UntitledWeb1 of the first test shows. Without
    // default.sty, opening the web leads to the question about a style.
    void MakeListedWeb(const char* name, bool withStyle)
    {
        WriteTempFile(CString("inst/") + name + "/webindex.web", "BEGIN_PAGE Home\r\n");
        WriteTempFile(CString("inst/") + name + "/default_html.html", "<html></html>\r\n");
        CreateFolder(inst + name + "/db");
        if (withStyle) WriteTempFile(CString("inst/") + name + "/default.sty", "[Style]\r\nName=harbour\r\n");
    }
    CMosswickApp* app = nullptr;
    CString inst;
};

} // namespace

TEST_F(WebsCommands, NewWebDialogProposesListsAndFollowsTheTypedName)
{
    MakeListedWeb("Alpha", true);
    // This name is taken although the folder is no web, so the dialog proposes UntitledWeb2 and
    // its list shows Alpha alone.
    CreateFolder(inst + "UntitledWeb1");
    CNewWebFileDlg dialog(nullptr, inst);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* edit = Control<wxTextCtrl>(&dialog, CNewWebFileDlg::IDC_WEB_NAME);
    auto* folder = Control<wxStaticText>(&dialog, CNewWebFileDlg::IDC_FOLDER_TO_CREATE);
    auto* list = Control<wxListBox>(&dialog, CNewWebFileDlg::IDC_EXISTING_WEBS);
    auto* ok = Control<wxButton>(&dialog, wxID_OK);
    ASSERT_TRUE(edit && folder && list && ok);
    EXPECT_EQ(edit->GetValue(), "UntitledWeb2");
    EXPECT_STREQ(dialog.GetFolderToCreate().c_str(), (inst + "UntitledWeb2").c_str());
    EXPECT_EQ(folder->GetLabelText(), ToWx(inst + "UntitledWeb2"));
    ASSERT_EQ(Lines(list).size(), 1u);
    EXPECT_STREQ(Lines(list)[0].c_str(), "Alpha");

    // SetValue sends the text event that typing would, so the folder follows. The blank becomes an
    // underscore and the two exclamation marks together become one: "My_Shop_2".
    edit->SetValue("My Shop!!2");
    EXPECT_STREQ(dialog.GetFolderToCreate().c_str(), (inst + "My_Shop_2").c_str());
    EXPECT_TRUE(ok->IsEnabled());
    edit->SetValue("");
    EXPECT_FALSE(ok->IsEnabled());
    edit->SetValue("a<b");
    // The character that is not allowed is replaced in the field itself. The caret then stands
    // right behind it, at 2 in "a_b", so that typing can go on.
    EXPECT_EQ(edit->GetValue(), "a_b");
    long from = -1, to = -1;
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 2);

    {
        // Typing past the limit asks nothing; OK says so and keeps the dialog and the text.
        ScriptedMessageBoxes boxes;
        // 26 letters and 4 digits make 30 characters, one more than the limit of 29.
        edit->SetValue("abcdefghijklmnopqrstuvwxyz0123");
        EXPECT_TRUE(boxes.Texts().empty());
        // The answer is given only now because no box may appear while the text is being set.
        boxes.Answer(IDOK);
        EXPECT_EQ(Press(&dialog, IDOK), -1);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0].Find("Due to ODBC limitations"), 0);
        EXPECT_GE(boxes.Texts()[0].Find("at most 29 characters"), 0);
        EXPECT_EQ(edit->GetValue(), "abcdefghijklmnopqrstuvwxyz0123");
        EXPECT_FALSE(FolderExists(inst + "abcdefghijklmnopqrstuvwxyz0123"));
        // This is the same name cut to 29 characters: a name that is too long must not be
        // shortened without a word either.
        EXPECT_FALSE(FolderExists(inst + "abcdefghijklmnopqrstuvwxyz012"));
    }
    {
        // A folder that exists: the dialog says so and stays.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        edit->SetValue("UntitledWeb1");
        EXPECT_EQ(Press(&dialog, IDOK), -1);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_STREQ(boxes.Texts()[0].c_str(), LoadResString(IDS_WEB_NAME_TAKEN));
    }
}

TEST_F(WebsCommands, NewWebCreatesAWebAndOpenWebListsAndOpensIt)
{
    MakeListedWeb("Alpha", true);
    {
        // The driver lives only in this block, so the one for Open Web further down is the only
        // hook registered then.
        DialogDriver driver([](wxDialog* dialog) -> int {
            auto* edit = Control<wxTextCtrl>(dialog, CNewWebFileDlg::IDC_WEB_NAME);
            // A dialog without this field is not the expected one. Cancelling it lets the checks
            // below fail instead of leaving the test waiting.
            if (!edit) return wxID_CANCEL;
            edit->SetValue("My Shop!!2");
            return Press(dialog, IDOK);
        });
        RunNewWeb(*app);
        EXPECT_EQ(driver.calls, 1);
    }
    const CString web = inst + "My_Shop_2/";
    EXPECT_STREQ(app->m_webFolder.c_str(), web.c_str());
    EXPECT_STREQ(app->m_dataFolder.c_str(), (web + "db/").c_str());
    EXPECT_STREQ(app->m_webSiteName.c_str(), "My Shop!!2");
    EXPECT_STREQ(app->m_styleName.c_str(), "");
    std::vector<CString> files = ListFolder(web, "*", ListKind::All);
    // The comparison goes by position, so the order counts as well: names are sorted without
    // regard to case, which puts My_Shop_2.ini between home.html and security.ini.
    std::vector<CString> expected = {"config.ini",    "db",           "default.quib", "err.html", "home.html",
                                     "My_Shop_2.ini", "security.ini", "webindex.web"};
    ASSERT_EQ(files.size(), expected.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_STREQ(files[i].c_str(), expected[i].c_str());
    std::string ini;
    ASSERT_TRUE(ReadWholeFile(web + "My_Shop_2.ini", ini));
    // The name is kept as typed, while the folder and the file use the form cleaned for paths.
    EXPECT_EQ(ini, "[Info]\r\nCode Page=1252\r\nWeb Site Name=My Shop!!2\r\n");
    EXPECT_TRUE(FindWebDataSource(web + "db/"));
    // The data source is named after the folder with "Web" appended.
    EXPECT_STREQ(GetDataSourceFolder("My_Shop_2Web").c_str(), (web + "db/").c_str());

    // The style gallery would now give the web its style and the designer its style page.
    WriteTempFile("inst/My_Shop_2/default.sty", "[Style]\r\nName=harbour\r\n");
    WriteTempFile("inst/My_Shop_2/default_html.html", "<html></html>\r\n");

    ScriptedMessageBoxes boxes;
    // The web made above is still open, so Open Web first asks to close it before its own dialog
    // comes up.
    boxes.Answer(IDOK); // "Do you want to close ...?"
    std::vector<CString> listed;
    {
        DialogDriver driver([&listed](wxDialog* dialog) -> int {
            auto* list = Control<wxListBox>(dialog, COpenWebDlg::IDC_WEB_LIST);
            auto* ok = Control<wxButton>(dialog, wxID_OK);
            auto* remove = Control<wxButton>(dialog, COpenWebDlg::IDC_REMOVE);
            if (!list || !ok || !remove) return wxID_CANCEL;
            // The names are copied out here, because the dialog no longer exists when they are
            // checked.
            listed = Lines(list);
            EXPECT_FALSE(ok->IsEnabled());
            EXPECT_FALSE(remove->IsEnabled());
            const int index = list->FindString("My_Shop_2");
            if (index == wxNOT_FOUND) return wxID_CANCEL;
            list->SetSelection(index);
            // SetSelection sends no event in wx. The event is made by hand, or the dialog would
            // not learn of the choice and its buttons would stay greyed.
            wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
            selected.SetInt(index);
            list->GetEventHandler()->ProcessEvent(selected);
            EXPECT_TRUE(ok->IsEnabled());
            EXPECT_TRUE(remove->IsEnabled());
            return Press(dialog, IDOK);
        });
        RunOpenWeb(*app);
        EXPECT_EQ(driver.calls, 1);
    }
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_STREQ(boxes.Texts()[0].c_str(), ("Do you want to close " + inst + "My_Shop_2?").c_str());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_STREQ(listed[0].c_str(), "Alpha");
    EXPECT_STREQ(listed[1].c_str(), "My_Shop_2");
    EXPECT_STREQ(app->m_webFolder.c_str(), web.c_str());
    EXPECT_STREQ(app->m_dataFolder.c_str(), (web + "db/").c_str());
    EXPECT_STREQ(app->m_webSiteName.c_str(), "My Shop!!2");
    EXPECT_STREQ(app->m_styleName.c_str(), "harbour");
}

TEST_F(WebsCommands, OpenWebWithoutStyleAsksForOneAndRegistersItsDataSource)
{
    MakeListedWeb("Bare", false);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    DialogDriver driver([](wxDialog* dialog) -> int {
        auto* list = Control<wxListBox>(dialog, COpenWebDlg::IDC_WEB_LIST);
        // Exactly one web should be listed. With another count the dialog is cancelled and the
        // checks after RunOpenWeb fail.
        if (!list || list->GetCount() != 1) return wxID_CANCEL;
        list->SetSelection(0);
        // Press calls OnCommand directly, so it works although no selection event has enabled the
        // OK button.
        return Press(dialog, IDOK);
    });
    RunOpenWeb(*app);
    // No web was open, so the single box is the one about the style, with no question about
    // closing before it.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_STREQ(boxes.Texts()[0].c_str(), LoadResString(IDS_DEFINE_DEFAULT_STYLE));
    EXPECT_STREQ(app->m_webFolder.c_str(), (inst + "Bare/").c_str());
    EXPECT_STREQ(app->m_styleName.c_str(), "");
    // The web had no data source yet: opening it registered one.
    EXPECT_TRUE(FindWebDataSource(inst + "Bare/db/"));
}

TEST_F(WebsCommands, OpeningAWebRemovesWhatKilledSavesLeft)
{
    MakeListedWeb("Bare", false);
    const CString web = inst + "Bare/";
    // Saves killed half-way before this run: a page's, the settings' and the site index's.
    const std::vector<CString> stale = {".home.html.Ab3xYz", ".config.ini.q1W2e3", ".webindex.web.ZZ9zz9",
                                        "db/.ITEMS.dbf.k8Lm0P"};
    // Kept: the web's own files, names of another form, and a save's file of this run.
    // A user's ".htaccess.backup" has the form of a save's file but no "htaccess" beside it.
    const std::vector<CString> kept = {"home.html",          ".htaccess",        ".notes.txt.bak",
                                       "x.page.html.Ab3xYz", ".now.html.Ab3xYz", ".htaccess.backup",
                                       "db/.gone.dbf.Ab3xYz"};
    // The files that the leftovers belong to have to exist beside them, or the leftovers would be
    // kept just as "db/.gone.dbf.Ab3xYz" is.
    for (const char* saved : {"home.html", "config.ini", "webindex.web", "db/ITEMS.dbf"})
        if (!FileExists(web + saved)) WriteTempFile(web.Mid(TempDir().GetLength()) + saved, "saved");
    for (const CString& name : stale) {
        // WriteTempFile wants a path below the temp folder, so that prefix is cut from the web's
        // path, which leaves "inst/Bare/".
        WriteTempFile(web.Mid(TempDir().GetLength()) + name, "half");
        const std::string fs = FsPath(web + name);
        // Access and modification times are set to one minute before this process started, which
        // marks the file as left by an earlier run.
        const struct timespec old[2] = {{ProcessStartTime() - 60, 0}, {ProcessStartTime() - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, fs.c_str(), old, 0), 0);
    }
    for (const CString& name : kept)
        if (!FileExists(web + name)) WriteTempFile(web.Mid(TempDir().GetLength()) + name, "mine");
    // These two are made old as well, so that their age cannot be what keeps them; what is left is
    // the missing file beside them.
    for (const char* name : {".htaccess.backup", "db/.gone.dbf.Ab3xYz"}) {
        const std::string fs = FsPath(web + name);
        const struct timespec old[2] = {{ProcessStartTime() - 60, 0}, {ProcessStartTime() - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, fs.c_str(), old, 0), 0);
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    DialogDriver driver([](wxDialog* dialog) -> int {
        auto* list = Control<wxListBox>(dialog, COpenWebDlg::IDC_WEB_LIST);
        if (!list || list->GetCount() != 1) return wxID_CANCEL;
        list->SetSelection(0);
        return Press(dialog, IDOK);
    });
    RunOpenWeb(*app);
    // If the web had not opened, the file checks below would say nothing about the clean-up.
    ASSERT_STREQ(app->m_webFolder.c_str(), web.c_str());
    for (const CString& name : stale)
        EXPECT_FALSE(FileExists(web + name)) << name.c_str();
    for (const CString& name : kept)
        EXPECT_TRUE(FileExists(web + name)) << name.c_str();
}

TEST_F(WebsCommands, CloseWebAsksAndCancelKeepsTheWebOpen)
{
    MakeListedWeb("Alpha", true);
    // The fields are set directly, which is enough to make the application count this web as open.
    app->m_webFolder = inst + "Alpha/";
    app->m_dataFolder = inst + "Alpha/db/";
    app->m_styleName = "harbour";
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        DialogDriver driver([](wxDialog*) -> int { return wxID_CANCEL; });
        RunNewWeb(*app);
        // Cancelling the question about closing stops New Web before its dialog is even created
        // for the user.
        EXPECT_EQ(driver.calls, 0);
        EXPECT_STREQ(app->m_webFolder.c_str(), (inst + "Alpha/").c_str());
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // True means that the caller may go on, both after the user has agreed and when nothing was
    // open.
    EXPECT_TRUE(CloseOpenWeb(*app));
    EXPECT_TRUE(app->m_webFolder.IsEmpty());
    EXPECT_TRUE(app->m_dataFolder.IsEmpty());
    EXPECT_TRUE(app->m_styleName.IsEmpty());
    // Nothing open: no question.
    EXPECT_TRUE(CloseOpenWeb(*app));
}

TEST_F(WebsCommands, OpenWebDialogRemovesAnotherWebButNotTheOpenOne)
{
    MakeListedWeb("Alpha", true);
    MakeListedWeb("Beta", true);
    // Both webs get a data source, so that the end of the test can show that only the removed web
    // lost its own.
    for (const char* web : {"Alpha", "Beta"})
        ASSERT_TRUE(RegisterWebDataSource(inst + web + "/db/"));
    // The third argument names the open web, here Alpha.
    COpenWebDlg dialog(nullptr, inst, inst + "Alpha/");
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* list = Control<wxListBox>(&dialog, COpenWebDlg::IDC_WEB_LIST);
    auto* remove = Control<wxButton>(&dialog, COpenWebDlg::IDC_REMOVE);
    ASSERT_TRUE(list && remove);
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // The list is in name order, so row 0 is Alpha and row 1 is Beta.
        list->SetSelection(0);
        dialog.OnCommand(COpenWebDlg::IDC_REMOVE);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_STREQ(boxes.Texts()[0].c_str(), LoadResString(IDS_CANT_DELETE_OPEN_WEB));
        EXPECT_EQ(list->GetCount(), 2u);
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    list->SetSelection(1);
    // No selection event was sent, so the button is enabled by hand. The check that it is greyed
    // afterwards then shows that the removal did it.
    remove->Enable();
    dialog.OnCommand(COpenWebDlg::IDC_REMOVE);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), "Alpha");
    EXPECT_FALSE(remove->IsEnabled());
    EXPECT_FALSE(FolderExists(inst + "Beta"));
    EXPECT_FALSE(FindWebDataSource(inst + "Beta/db/"));
    EXPECT_TRUE(FindWebDataSource(inst + "Alpha/db/"));
}

TEST_F(WebsCommands, OpenWebDoubleClickOpensTheWeb)
{
    MakeListedWeb("Alpha", true);
    MakeListedWeb("Beta", true);
    COpenWebDlg dialog(nullptr, inst, CString());
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* list = Control<wxListBox>(&dialog, COpenWebDlg::IDC_WEB_LIST);
    ASSERT_TRUE(list);
    // The dialog is not run modally here, so its answer is read from the return code, which starts
    // from a value other than IDOK.
    dialog.SetReturnCode(0);
    list->SetSelection(1);
    // A double click event normally comes from the mouse, so it is built by hand with the list as
    // its source and the row as its number.
    wxCommandEvent click(wxEVT_LISTBOX_DCLICK, list->GetId());
    click.SetEventObject(list);
    click.SetInt(1);
    list->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(dialog.GetReturnCode(), IDOK);
    EXPECT_STREQ(dialog.GetSelectedWeb().c_str(), "Beta");
}

TEST_F(WebsCommands, NewWebRefusesANameItsCodePageCannotKeep)
{
    // A German desktop keeps a web's text in Windows-1252: a name in Greek letters is refused,
    // naming the field and the letters as typed, and stays in the dialog; nothing is created.
    UserLanguage german("de_DE.UTF-8");
    CNewWebFileDlg dialog(nullptr, inst);
    ASSERT_TRUE(dialog.CreateDialogWindow());
    auto* edit = Control<wxTextCtrl>(&dialog, CNewWebFileDlg::IDC_WEB_NAME);
    ASSERT_TRUE(edit);
    // The name mixes Greek letters, which Windows-1252 lacks, with an accented letter that it has,
    // so the message has to tell the two apart.
    const wxString typed = wxString::FromUTF8("\xce\xa1\xcf\x8c\xce\xb4\xce\xb1 Caf\xc3\xa9");
    edit->SetValue(typed);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(Press(&dialog, IDOK), -1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string told = boxes.Shown()[0].text.str();
    EXPECT_TRUE(boxes.Shown()[0].utf8);
    // The message has to hold the field's name, the letters that do not fit, the whole name in
    // brackets and the code page.
    for (const char* part : {"\"New Web Path\"", "\xce\xa1\xcf\x8c\xce\xb4\xce\xb1 ",
                             "(\"\xce\xa1\xcf\x8c\xce\xb4\xce\xb1 Caf\xc3\xa9\")", "windows-1252"})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in " << told;
    // The letters that do not fit stand right before the bracket, so the accented letter would be
    // found there if it were counted among them.
    EXPECT_EQ(told.find("\xc3\xa9 ("), std::string::npos) << "\"\xc3\xa9\" fits Windows-1252: " << told;
    EXPECT_EQ(edit->GetValue(), typed);
    // This is the folder name that the typed text would lead to.
    EXPECT_FALSE(FolderExists(inst + "Roda_Cafe"));
}

// Typed keys go to the window that has the display's focus: these run alone.
class NewWebFocus : public WebsCommands
{
};

TEST_F(NewWebFocus, NewWebTakesTheTypedNameFromTheKeyboard)
{
    // Ctrl+N, type a name, Enter: the name field has the keyboard focus with the proposal
    // selected, so the typed name replaces it and the web is made under that name.
    MakeListedWeb("Alpha", true);
    CNewWebFileDlg dialog(nullptr, inst);
    // The checks inside the callback do not run if the dialog never opens, so this flag is tested
    // after the dialog has ended.
    bool ran = false;
    wxString typed;
    // Set up before DoModal, which does not return until the dialog has closed.
    WhenOpen<CNewWebFileDlg>([&](CNewWebFileDlg* shown) {
        ran = true;
        auto* edit = Control<wxTextCtrl>(shown, CNewWebFileDlg::IDC_WEB_NAME);
        if (edit) {
            EXPECT_EQ(FocusIn(shown), edit);
            wxUIActionSimulator keys;
            keys.Text("bakery");
            // Simulated keys arrive later as events, so the loop handles events and waits, at most
            // 20 times 10 milliseconds, until the field holds the whole word.
            for (int i = 0; i < 20 && edit->GetValue() != "bakery"; ++i) {
                Pump();
                wxMilliSleep(10);
            }
            typed = edit->GetValue();
            SaveScreenshot(shown, "new-web-typed.png");
            keys.Char(WXK_RETURN);
        }
        // Enter ends the dialog; should it not, the dialog is ended so that the test goes on.
        auto* guard = new wxTimer;
        // The timer is on the heap because it has to outlive this callback, which returns while
        // the dialog is still open.
        guard->Bind(wxEVT_TIMER, [guard, shown](wxTimerEvent&) {
            if (shown->IsModal()) shown->EndModal(wxID_CANCEL);
            // A timer must not be deleted inside its own handler, so the deletion is put off until
            // the handler has returned.
            wxTheApp->CallAfter([guard] { delete guard; });
        });
        guard->StartOnce(3000);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(typed, "bakery");
    EXPECT_TRUE(FolderExists(inst + "bakery"));
    // The proposal was replaced by the typed name and not created beside it.
    EXPECT_FALSE(FolderExists(inst + "UntitledWeb1"));
}

TEST_F(NewWebFocus, AWebNamedInGreekGetsAFolderAndKeepsItsName)
{
    // A florist in Greece types the web's name in Greek letters: "Directory to Create" shows a
    // folder spelt in Latin letters before OK, and the web's profile keeps the name as typed, in
    // the Greek code page it declares.
    UserLanguage greek("el_GR.UTF-8");
    // Each entry pairs the name of a key with the UTF-8 text that it should produce in the field.
    const std::vector<TypedKey> keys = {{"Greek_rho", "\xcf\x81"},
                                        {"Greek_omicronaccent", "\xcf\x8c"},
                                        {"Greek_delta", "\xce\xb4"},
                                        {"Greek_alpha", "\xce\xb1"},
                                        {"space", " "},
                                        {"r", "r"},
                                        {"o", "o"},
                                        {"s", "s"},
                                        {"a", "a"}};
    bool ran = false;
    bool arrived = false;
    wxString holds;
    wxString folderShown;
    WhenOpen<CNewWebFileDlg>([&](CNewWebFileDlg* shown) {
        ran = true;
        auto* edit = Control<wxTextCtrl>(shown, CNewWebFileDlg::IDC_WEB_NAME);
        auto* folder = Control<wxStaticText>(shown, CNewWebFileDlg::IDC_FOLDER_TO_CREATE);
        if (edit && folder) {
            EXPECT_EQ(FocusIn(shown), edit);
            // ChangeValue empties the field without a text event, so the folder shown later comes
            // from the typed keys alone.
            edit->ChangeValue(wxString());
            arrived = TypeKeys(edit, keys, holds);
            // Read before Enter is pressed, because the folder has to be visible while the user
            // can still change the name.
            folderShown = folder->GetLabelText();
            SaveScreenshot(shown, "new-web-greek.png");
            wxUIActionSimulator().Char(WXK_RETURN);
        }
        auto* guard = new wxTimer;
        guard->Bind(wxEVT_TIMER, [guard, shown](wxTimerEvent&) {
            if (shown->IsModal()) shown->EndModal(wxID_CANCEL);
            wxTheApp->CallAfter([guard] { delete guard; });
        });
        guard->StartOnce(3000);
    });
    // The whole command is run and not just the dialog, so that the web's profile and the
    // application's fields can be checked too.
    RunNewWeb(*app);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(arrived) << holds.utf8_string();
    // The Greek letters are written in Latin ones without the accent, and the blank becomes an
    // underscore.
    EXPECT_EQ(folderShown, ToWx(inst + "roda_rosa"));
    const CString web = inst + "roda_rosa/";
    EXPECT_STREQ(app->m_webFolder.c_str(), web.c_str());
    // Windows-1253: rho 0xF1, omicron with tonos 0xFC, delta 0xE4, alpha 0xE1.
    const std::string greekName = "\xF1\xFC\xE4\xE1 rosa";
    // The application keeps the name in the active code page, one byte for each Greek letter,
    // where UTF-8 would take two.
    EXPECT_EQ(app->m_webSiteName.str(), greekName);
    std::string ini;
    ASSERT_TRUE(ReadWholeFile(web + "roda_rosa.ini", ini));
    EXPECT_EQ(ini, "[Info]\r\nCode Page=1253\r\nWeb Site Name=" + greekName + "\r\n");
    EXPECT_EQ(ReadWebCodePage(web), PageCharset::Windows1253);
    // The title bar and every dialog show the name as it was typed.
    EXPECT_EQ(ToWx(app->m_webSiteName), holds);
}
