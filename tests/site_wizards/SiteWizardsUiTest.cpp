// The discussion-group and logon wizards on screen: the topics page lists, adds, renames in
// place and deletes topics and Finish writes them; the logon page shows the file's switches,
// enables its controls as the boxes are ticked and Finish writes the file; the designer starts
// each for its page kind. With TW_SCREENSHOT_DIR set, the pages' pictures are saved there.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/core/File.h"
#include "platform/core/Profile.h"
#include "platform/core/wx/WxText.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/logon/AdminPassword.h"
#include "site/SiteTree.h"
#include "site/WebIndexPage.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignerUi.h"
#include "tests/generator/DesignerForm.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/records/RecordsTestTables.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "ui/base/CWizardSheet.h"
#include "wizards/ui/DiscussionGroupWizard.h"
#include "wizards/ui/SecurityWizard.h"

namespace {

// Runs the real wizard windows with nobody at the screen. A test hands WhenOpen a callback for a
// window type, then calls the function that opens that window; the callback works the controls
// from inside and ends with a button press, which lets the call return. The fixture gives each
// test a web folder with a two-topic table. The helpers below it read list and checkbox state and
// send the events a user's action would cause. Results are checked twice: in the controls while
// the window is open, and in the files once it has closed.
class SiteWizardsUi : public TwTest
{
protected:
    // mkdir makes one level at a time, so web comes before web/db, and both before the table
    // inside. A failed ASSERT here makes gtest skip the test body. The table's highest id is 7, so
    // topics added by a test are numbered from 8.
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted());
        ASSERT_EQ(mkdir((TempDir() + "web").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((TempDir() + "web/db").c_str(), 0755), 0);
        MakeTable(CDiscussionTopics::TablePathOf(Web()), {{"CATID", 'C', 6}, {"NAME", 'C', 31}},
                  {{"3", "Shoes"}, {"7", "Hats"}});
    }
    CString Web() const { return TempDir() + "web/"; }
    std::string Topics() { return DbfreadDump(TempDir(), CDiscussionTopics::TablePathOf(Web())); }
};

// Ends each label with a slash, so one comparison covers count, order and text. The blank entry's
// label is a single space: "Shoes/Hats/ /" means three entries.
std::string Labels(wxListCtrl* list)
{
    std::string out;
    for (int i = 0; i < list->GetItemCount(); ++i)
        out += FromWx(list->GetItemText(i)).str() + std::string("/");
    return out;
}

// The search starts at -1 to include entry 0. It gives the first selected index, or -1 when
// nothing is selected.
int Selected(wxListCtrl* list)
{
    return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// An in-place edit of entry `index` that the user ends with `text`, as the list reports it.
void EndEdit(wxListCtrl* list, int index, const char* text)
{
    // No editor is opened; the event is built by hand with the fields a handler reads: source,
    // index and text. ProcessEvent runs the handlers before it returns, so their veto can be read
    // from the same event just after.
    wxListEvent event(wxEVT_LIST_END_LABEL_EDIT, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = index;
    event.m_item.SetText(text);
    list->GetEventHandler()->ProcessEvent(event);
    EXPECT_FALSE(event.IsAllowed()) << "the list shows the model, not the typed label";
    Pump();
}

TEST_F(SiteWizardsUi, TopicsAreAddedRenamedInPlaceDeletedAndWrittenOnFinish)
{
    int result = 0;
    // The callback has to be registered before RunDiscussionGroupWizard, which does not return
    // until the wizard is closed. Capturing locals by reference works because the callback runs
    // during that call.
    WhenOpen<DGWizard>([&](DGWizard* sheet) {
        CCWizPage7& page = sheet->m_page;
        wxListCtrl* list = page.TopicList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Labels(list), "Shoes/Hats/ /");
        EXPECT_EQ(Selected(list), 0);
        EXPECT_TRUE(sheet->GetButtonState().finish.shown && sheet->GetButtonState().finish.enabled);
        EXPECT_FALSE(sheet->GetButtonState().next.enabled);

        // Add... asks for the name and puts it before the blank entry.
        WhenOpen<CAddTopicDlg>([](CAddTopicDlg* add) {
            auto* edit = Control<wxTextCtrl>(add, CAddTopicDlg::IDC_TOPIC_NAME);
            ASSERT_NE(edit, nullptr);
            edit->SetValue("Gloves");
            EXPECT_TRUE(Click(add, wxID_OK));
        });
        // This click opens the name dialog, so the dialog's callback is set up first. By the next
        // line the dialog is closed and the list already shows the new name.
        ASSERT_TRUE(Click(page.GetWnd(), CCWizPage7::IDC_ADD));
        EXPECT_EQ(Labels(list), "Shoes/Hats/Gloves/ /");

        // Naming the blank entry in place adds a topic and a new blank entry.
        page.OnTopicClicked(3);
        // Entry 3 is the blank one now: Shoes 0, Hats 1, Gloves 2. Naming it moves the blank entry
        // to index 4.
        EndEdit(list, 3, "Scarves");
        EXPECT_EQ(Labels(list), "Shoes/Hats/Gloves/Scarves/ /");
        // A name beginning with a blank leaves the entry alone.
        EndEdit(list, 1, " Caps");
        EXPECT_EQ(Labels(list), "Shoes/Hats/Gloves/Scarves/ /");
        EndEdit(list, 1, "Caps");

        // Delete works on the selected entry, so Shoes is selected explicitly after the edits of
        // other entries.
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ASSERT_TRUE(Click(page.GetWnd(), CCWizPage7::IDC_DELETE));
        EXPECT_EQ(Labels(list), "Caps/Gloves/Scarves/ /");
        SaveScreenshot(sheet, "discussion-topics.png");
        sheet->PressButton(PSBTN_FINISH);
    });
    result = RunDiscussionGroupWizard(nullptr, Web());
    EXPECT_EQ(result, ID_WIZFINISH);
    const std::string dump = Topics();
    // Hats keeps id 7 under its new name Caps. The two new topics get the ids after the highest
    // one, in list order: Gloves 8, Scarves 9. CATID is a character column in this table, hence
    // the quotes around the numbers.
    EXPECT_NE(dump.find("CATID='7'|NAME='Caps'\nCATID='8'|NAME='Gloves'\nCATID='9'|NAME='Scarves'\n"),
              std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("Shoes"), std::string::npos);
}

TEST_F(SiteWizardsUi, ATopicTableThatDoesNotOpenIsSaidAndNothingIsWritten)
{
    // Replaces the table made in SetUp with plain text, so the file exists but cannot be opened as
    // a table.
    ASSERT_TRUE(WriteWholeFile(CDiscussionTopics::TablePathOf(Web()), "not a table"));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    WhenOpen<DGWizard>([](DGWizard* sheet) {
        EXPECT_EQ(Labels(sheet->m_page.TopicList()), " /");
        sheet->PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(RunDiscussionGroupWizard(nullptr, Web()), ID_WIZFINISH);
    // Exactly one message for the whole run: the failed open is reported, and Finish adds no
    // second complaint and still ends with ID_WIZFINISH.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Cannot open the discussion group database");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(CDiscussionTopics::TablePathOf(Web()), bytes));
    EXPECT_EQ(bytes, "not a table");
}

// The cast gives null for a missing control or one that is no checkbox; both count as not ticked.
bool Ticked(CPropertyPage& page, int id)
{
    auto* box = wxDynamicCast(page.GetDlgItem(id), wxCheckBox);
    return box && box->GetValue();
}

// A missing control counts as disabled. IsEnabled also takes the parents into account, so a
// control in a disabled window is off too.
bool On(CPropertyPage& page, int id)
{
    return page.GetDlgItem(id) && page.GetDlgItem(id)->IsEnabled();
}

// SetValue changes the box without sending wxEVT_CHECKBOX. The event is therefore sent by hand, or
// the page would not run the handler that enables and disables the other controls.
void Tick(CPropertyPage& page, int id, bool on)
{
    auto* box = wxDynamicCast(page.GetDlgItem(id), wxCheckBox);
    ASSERT_NE(box, nullptr);
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetInt(on ? 1 : 0);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
}

TEST_F(SiteWizardsUi, LogonPageShowsTheSwitchesEnablesAndWritesThem)
{
    const CString file = Web() + "security.ini";
    ASSERT_TRUE(WriteWholeFile(file, "[security.ini]\r\nUSER_DB_DIR=/x/db\r\nSECURITY=Off\r\nNEWUSER_STATUS=on\r\n"));
    // The logon pages' users table, whose admin has no password yet.
    std::string users;
    ASSERT_TRUE(ReadWholeFile(CString(SourceDir().str()) + "install/source/logon_20/db/users.dbf", users));
    ASSERT_TRUE(WriteWholeFile(Web() + "db/users.dbf", users));
    // Declared outside the callbacks because the same page object serves both runs of the wizard
    // and the callbacks reach its controls through it.
    CSecurityPage page;
    WhenOpen<CCWizardSheet>([&](CCWizardSheet* sheet) {
        using P = CSecurityPage;
        // The page says that nobody can log on as admin.
        wxWindow* note = page.GetDlgItem(P::IDC_ADMIN_PASSWORD_NOTE);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->IsShown());
        EXPECT_EQ(FromWx(note->GetLabel()), kNoAdminPasswordText);
        EXPECT_FALSE(Ticked(page, P::IDC_SECURITY));
        // Ticked from the file's lower-case "on" although the control is disabled while security
        // is off: the value shown and the enabling are separate.
        EXPECT_TRUE(Ticked(page, P::IDC_NEW_USERS_ACTIVE));
        for (int id : {P::IDC_ADMIN_PASSWORD, P::IDC_NCSA_ONLY, P::IDC_REGISTRATION, P::IDC_EMAIL_VALIDATION,
                       P::IDC_FROM_EMAIL, P::IDC_NEW_USERS_ACTIVE})
            EXPECT_FALSE(On(page, id)) << id;
        EXPECT_EQ(FromWx(wxDynamicCast(page.GetDlgItem(P::IDC_FROM_EMAIL), wxTextCtrl)->GetValue()), "");

        Tick(page, P::IDC_SECURITY, true);
        for (int id : {P::IDC_ADMIN_PASSWORD, P::IDC_NCSA_ONLY, P::IDC_REGISTRATION, P::IDC_FROM_EMAIL})
            EXPECT_TRUE(On(page, id)) << id;
        Tick(page, P::IDC_REGISTRATION, false);
        EXPECT_TRUE(On(page, P::IDC_NCSA_ONLY));
        EXPECT_FALSE(On(page, P::IDC_FROM_EMAIL));
        Tick(page, P::IDC_REGISTRATION, true);
        Tick(page, P::IDC_EMAIL_VALIDATION, true);
        wxDynamicCast(page.GetDlgItem(P::IDC_FROM_EMAIL), wxTextCtrl)->SetValue("shop@example.com");
        wxDynamicCast(page.GetDlgItem(P::IDC_ADMIN_PASSWORD), wxTextCtrl)->SetValue("secret");
        SaveScreenshot(sheet, "logon.png");
        sheet->PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(RunSecurityWizard(nullptr, Web(), page), ID_WIZFINISH);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    // Keys already in the file keep their place, and the missing ones follow at the end.
    // NEWUSER_STATUS was read as "on" and is written back as "On".
    EXPECT_EQ(bytes, "[security.ini]\r\nUSER_DB_DIR=/x/db\r\nSECURITY=On\r\nNEWUSER_STATUS=On\r\n"
                     "NCSA_SECURITY_ONLY=Off\r\nNEWUSER_CODE=On\r\nNEWUSER_FROM_EMAIL=shop@example.com\r\n");
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // The typed password is the admin's now, kept as its salted hash in the users table.
    EXPECT_FALSE(WebLacksAdminPassword(Web()));
    ASSERT_TRUE(ReadWholeFile(Web() + "db/users.dbf", users));
    const size_t hash = users.find("pbkdf2-sha256$");
    ASSERT_NE(hash, std::string::npos);
    // These are the table's raw bytes, where a character field is padded with blanks, so the hash
    // is taken up to the first blank.
    EXPECT_TRUE(PasswordCheck("secret", users.substr(hash, users.find(' ', hash) - hash)));
    EXPECT_EQ(users.find("secret"), std::string::npos);

    // Opened again, the page no longer warns; an empty field keeps the stored password.
    WhenOpen<CCWizardSheet>([&](CCWizardSheet* sheet) {
        EXPECT_FALSE(page.GetDlgItem(CSecurityPage::IDC_ADMIN_PASSWORD_NOTE)->IsShown());
        sheet->PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(RunSecurityWizard(nullptr, Web(), page), ID_WIZFINISH);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(Web() + "db/users.dbf", after));
    // The whole file is compared, so even storing the same password again under a new salt would
    // show.
    EXPECT_EQ(after, users);
}

TEST_F(SiteWizardsUi, DesignerStartsEachWizardForItsPageKind)
{
    CSiteTree tree(Web());
    auto page = std::make_unique<CWebIndexPage>();
    page->m_nPageType = PAGE_DISCUSSION;
    HSITEITEM item = tree.InsertItem("Talk", 0, std::move(page));
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Build Web");
    CDesignerUi ui(frame, Web());

    WhenOpen<DGWizard>([](DGWizard* sheet) {
        EXPECT_EQ(Labels(sheet->m_page.TopicList()), "Shoes/Hats/ /");
        sheet->PressButton(PSBTN_CANCEL);
    });
    ScriptedMessageBoxes boxes;
    // Cancel asks for confirmation; the answer must be waiting before RunWizard opens the sheet.
    boxes.Answer(IDYES); // "Are you sure, you want to exit."
    EXPECT_EQ(ui.RunWizard(PAGE_DISCUSSION, item, TRUE), WizardResult::Cancel);

    WhenOpen<CCWizardSheet>([](CCWizardSheet* sheet) {
        // The logon wizard uses the general sheet class, so the type alone does not tell which
        // wizard opened; the security checkbox does.
        EXPECT_NE(sheet->FindWindow(CSecurityPage::IDC_SECURITY), nullptr);
        sheet->PressButton(PSBTN_FINISH);
    });
    // The item still holds a discussion page. The kind passed in, not the item's page, picks the
    // wizard.
    EXPECT_EQ(ui.RunWizard(PAGE_LOGON, item, TRUE), WizardResult::Finish);
    EXPECT_EQ(GetPrivateProfileCString("security.ini", "SECURITY", "", Web() + "security.ini"), "Off");
    // wx frames are closed with Destroy, which puts off the actual deletion, rather than with
    // delete.
    frame->Destroy();
}

// The designer's Data button: off for a plain page, on for a discussion page (whose data step
// asks the wizards' overwrite question first) and for the logon page (which rewrites no page, so
// nothing is asked).
TEST_F(SiteWizardsUi, DesignerDataButtonOpensTheTopicsAndTheLogonSwitches)
{
    DesignerWeb web;
    ASSERT_TRUE(MakeDesignerWeb(TempDir() + "site/", web, true));
    HSITEITEM talk = web.tree->InsertItem("Talk", 0, MakePage(PAGE_DISCUSSION, "Talk", "talk.html", 1), web.home);
    HSITEITEM logon = web.tree->InsertItem("Logon", 0, MakePage(PAGE_LOGON, "Logon", "secure.html", 1), web.home);
    ASSERT_TRUE(talk && logon);
    ASSERT_TRUE(web.tree->SaveIndex().ok());
    ASSERT_EQ(mkdir((web.web + "db").c_str(), 0755), 0);
    MakeTable(CDiscussionTopics::TablePathOf(web.web), {{"CATID", 'C', 6}, {"NAME", 'C', 31}}, {{"3", "Shoes"}});

    CDesignerFormWindow designer;
    CDesignWebForm* form = designer.Open(web);
    ScriptedMessageBoxes boxes;
    CSiteTree& tree = form->Tree();
    // Looks a page up by file name in the form's own tree, walking from the root, and gives a null
    // item when no page matches.
    auto find = [&tree](const char* file) {
        for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
            if (i->GetPage() && i->GetPage()->GetHtmlFile() == file) return i;
        return HSITEITEM(nullptr);
    };
    // Leaves the page selected, so a later click on the Data button acts on the page asked about
    // last.
    auto dataOn = [&](const char* file) {
        tree.SelectItem(find(file));
        form->UpdateButtons();
        return form->Button(CDesignWebForm::IDC_DATA)->IsEnabled();
    };
    EXPECT_FALSE(dataOn("home.html"));
    ASSERT_TRUE(dataOn("talk.html"));
    boxes.Answer(IDYES); // "This wizard could overwrite custom changes..."
    WhenOpen<DGWizard>([](DGWizard* sheet) {
        // Adds straight to the model behind the page, past the list control; Finish writes the
        // model.
        sheet->m_page.Topics().Add("Hats");
        sheet->PressButton(PSBTN_FINISH);
    });
    ASSERT_TRUE(Click(form, CDesignWebForm::IDC_DATA));
    EXPECT_NE(DbfreadDump(TempDir(), CDiscussionTopics::TablePathOf(web.web)).find("NAME='Hats'"), std::string::npos);

    ASSERT_TRUE(dataOn("secure.html"));
    WhenOpen<CCWizardSheet>([](CCWizardSheet* sheet) {
        ASSERT_NE(sheet->FindWindow(CSecurityPage::IDC_SECURITY), nullptr);
        sheet->PressButton(PSBTN_FINISH);
    });
    ASSERT_TRUE(Click(form, CDesignWebForm::IDC_DATA));
    // The one text is the overwrite question from the discussion page, so the logon step added
    // none.
    EXPECT_EQ(boxes.Texts().size(), 1u); // no question before the logon switches
    EXPECT_EQ(GetPrivateProfileCString("security.ini", "NEWUSER_STATUS", "", web.web + "security.ini"), "Off");
}

} // namespace
