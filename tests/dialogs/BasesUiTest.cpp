// The dialog, sheet and wizard bases on screen (under the virtual display), driven by button
// events as clicks send them.

#include <wx/notebook.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

#include "ui/base/AppHooks.h"
#include "ui/base/ContextHelpDialog.h"
#include "ui/base/HelpRouting.h"
#include "ui/base/NoApplyPropertySheet.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Swaps the application's help handler for one that records each request, and puts the earlier one
// back on destruction. The handler holds a pointer to this object, so the object must stay in
// place while it is installed. Each call appends to both vectors, so entries at one index belong
// together.
class RecordedHelp
{
public:
    RecordedHelp()
    {
        m_previous = SetAppHelpHandler([this](DWORD data, UINT command) {
            ids.push_back(data);
            commands.push_back(command);
        });
    }
    ~RecordedHelp() { SetAppHelpHandler(std::move(m_previous)); }
    std::vector<DWORD> ids;
    std::vector<UINT> commands;

private:
    AppHelpHandler m_previous;
};

class HelpDialog : public CContextHelpDialog
{
public:
    HelpDialog() : CContextHelpDialog(218, nullptr) {}

protected:
    bool BuildWindow(wxWindow* parent) override
    {
        if (!Create(parent, wxID_ANY, "Browse URL")) return false;
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The cast gives the braced list a single element type, which the loop needs. Button 1088
        // stands for an ordinary control: clicking it must not ask for help.
        for (int id : {IDOK, IDCANCEL, IDHELP, IDC_TEMPLATE_HELP, int(wxID_HELP), 1088})
            row->Add(new wxButton(this, id, wxString::Format("b%d", id)));
        SetSizerAndFit(row);
        return true;
    }
};

// A page that records what happens to it and sets the help override when asked.
class LogPage : public CPropertyPage
{
public:
    LogPage(UINT templateId, std::vector<std::string>* log, UINT helpOverride = 0)
        : CPropertyPage(templateId), m_log(log), m_override(helpOverride)
    {
        SetCaption(("Page " + std::to_string(templateId)).c_str());
    }
    BOOL OnSetActive() override
    {
        add("set");
        // Zero means the page has no topic of its own and leaves the current override alone, so
        // one set by another page stays in force when this page is shown.
        if (m_override) SetSheetHelpOverride(m_override);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        // Logged before the answer, so a refused leave shows in the log just as an accepted one
        // does.
        add("kill");
        return refuseLeave ? FALSE : TRUE;
    }
    void OnOK() override { add("ok"); }
    void OnCancel() override { add("cancel"); }
    bool refuseLeave = false;

protected:
    BOOL OnInitDialog() override
    {
        add("init");
        return CPropertyPage::OnInitDialog();
    }

private:
    void add(const char* what) { m_log->push_back(std::to_string(GetTemplateId()) + " " + what); }
    // Not owned; the pages of one sheet share it so that the order of events across pages can be
    // checked. It must outlive them.
    std::vector<std::string>* m_log;
    UINT m_override;
};

class KeepCancelSheet : public CNoApplyPropertySheet
{
public:
    // Cleared here, before the sheet's window is created, so that Cancel is shown beside OK and
    // Help.
    explicit KeepCancelSheet(const char* caption) : CNoApplyPropertySheet(caption) { m_bOkOnly = 0; }
};

class DialogsBases : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display: window tests run under xvfb-run";
        // The override outlives the sheet that set it, so each test starts with none.
        SetSheetHelpOverride(0);
    }
};

} // namespace

TEST_F(DialogsBases, EveryHelpButtonOfADialogAsksForItsTemplate)
{
    RecordedHelp help;
    HelpDialog dlg;
    ASSERT_TRUE(dlg.CreateDialogWindow());
    for (int id : {IDHELP, IDC_TEMPLATE_HELP, int(wxID_HELP)})
        ASSERT_TRUE(Click(&dlg, id)) << id;
    ASSERT_TRUE(Click(&dlg, 1088));
    // Three equal entries, 218 + 131072 = 131290, one per help button; the click on 1088 added
    // nothing.
    EXPECT_EQ(help.ids, (std::vector<DWORD>(3, 218 + 0x20000)));
    EXPECT_EQ(help.commands, (std::vector<UINT>(3, HELP_CONTEXT)));
    // F1 arrives as ID_HELP.
    dlg.OnCommand(ID_HELP);
    EXPECT_EQ(help.ids.size(), 4u);
    // OK ends the dialog with IDOK.
    ASSERT_TRUE(Click(&dlg, IDOK));
    EXPECT_EQ(dlg.GetReturnCode(), IDOK);
}

TEST_F(DialogsBases, DialogRunsModallyAndCancelEndsIt)
{
    HelpDialog dlg;
    bool clicked = false;
    // Set up before DoModal, which does not return until the dialog ends; the click has to come
    // from inside the modal loop.
    WhenModal([&] { clicked = Click(&dlg, IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(clicked);
}

TEST_F(DialogsBases, SheetHelpFollowsTheActivePage)
{
    RecordedHelp help;
    std::vector<std::string> log;
    LogPage first(1579, &log), second(1580, &log);
    CNoApplyPropertySheet sheet("Image Properties");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.CreateSheetWindow());
    ASSERT_TRUE(Click(&sheet, IDHELP));
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(Click(&sheet, IDHELP));
    // The user's own tab switch goes through the notebook.
    auto* book = Control<wxNotebook>(&sheet, AFX_IDC_TAB_CONTROL);
    ASSERT_NE(book, nullptr);
    // SetSelection sends the notebook's page-change events, as a click on a tab does;
    // ChangeSelection would not, and the sheet would miss the switch.
    book->SetSelection(0);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.OnCommand(ID_HELP);
    EXPECT_EQ(help.ids, (std::vector<DWORD>{1579 + 0x20000, 1580 + 0x20000, 1579 + 0x20000}));
    // Pages are created when first shown; leaving asks the page.
    EXPECT_EQ(log, (std::vector<std::string>{"1579 init", "1579 set", "1579 kill", "1580 init", "1580 set", "1580 kill",
                                             "1579 set"}));
}

TEST_F(DialogsBases, SheetHelpOverrideAnswersForEveryPageUntilTheNextSheet)
{
    RecordedHelp help;
    std::vector<std::string> log;
    // Set after SetUp's reset, so only the new sheet can have cleared it.
    SetSheetHelpOverride(999); // left over from an earlier sheet
    {
        LogPage plain(1579, &log), link(1586, &log, 2586);
        // Declared after its pages, so it is destroyed before them.
        CNoApplyPropertySheet sheet("URL");
        sheet.AddPage(&plain);
        sheet.AddPage(&link);
        ASSERT_TRUE(sheet.CreateSheetWindow());
        ASSERT_TRUE(Click(&sheet, IDHELP)); // the stale topic is gone
        ASSERT_TRUE(sheet.SetActivePage(1));
        ASSERT_TRUE(Click(&sheet, IDHELP));
        ASSERT_TRUE(sheet.SetActivePage(0));
        ASSERT_TRUE(Click(&sheet, IDHELP));
    }
    // The third request comes from the plain page, yet still gives 2586 + 131072 = 133658: going
    // back to a page without a topic does not clear the override.
    EXPECT_EQ(help.ids, (std::vector<DWORD>{1579 + 0x20000, 2586 + 0x20000, 2586 + 0x20000}));
}

TEST_F(DialogsBases, OkOnlySheetShowsOkAndHelpAndTheCloseBoxCancels)
{
    std::vector<std::string> log;
    LogPage page(1579, &log);
    CNoApplyPropertySheet sheet("Image Properties");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.CreateSheetWindow());
    wxButton* ok = sheet.GetButton(IDOK);
    wxButton* help = sheet.GetButton(IDHELP);
    ASSERT_TRUE(ok && help);
    EXPECT_TRUE(ok->IsShown());
    EXPECT_TRUE(help->IsShown());
    EXPECT_EQ(help->GetLabel(), "&Help");
    EXPECT_FALSE(sheet.GetButton(IDCANCEL)->IsShown());
    EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->IsShown());
    EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->IsEnabled());
    EXPECT_LT(ok->GetPosition().x, help->GetPosition().x);
    // Cancel exists but is hidden, so the click is not delivered; closing the window is what
    // cancels here, and the page is still told.
    EXPECT_FALSE(Click(&sheet, IDCANCEL));
    sheet.Close();
    EXPECT_EQ(sheet.GetReturnCode(), IDCANCEL);
    EXPECT_EQ(log.back(), "1579 cancel");
}

TEST_F(DialogsBases, SheetThatKeepsCancelShowsOkCancelHelp)
{
    std::vector<std::string> log;
    LogPage page(1579, &log);
    KeepCancelSheet sheet("Table Properties");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.CreateSheetWindow());
    wxButton* ok = sheet.GetButton(IDOK);
    wxButton* cancel = sheet.GetButton(IDCANCEL);
    wxButton* help = sheet.GetButton(IDHELP);
    ASSERT_TRUE(ok->IsShown() && cancel->IsShown() && help->IsShown());
    EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->IsShown());
    EXPECT_LT(ok->GetPosition().x, cancel->GetPosition().x);
    EXPECT_LT(cancel->GetPosition().x, help->GetPosition().x);
}

TEST_F(DialogsBases, OkAsksTheActivePageThenGivesShownPagesTheirOk)
{
    std::vector<std::string> log;
    // The third page is never shown, so it must log nothing, not even an "ok".
    LogPage first(1579, &log), second(1580, &log), never(1578, &log);
    CNoApplyPropertySheet sheet("Image Properties");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&never);
    // Stays -1 if the modal callback never gets this far; 0 means the refused OK closed the sheet,
    // 1 that it stayed open.
    int okStayed = -1;
    WhenModal([&] {
        sheet.SetActivePage(1);
        second.refuseLeave = true;
        Click(&sheet, IDOK);
        okStayed = sheet.IsModal() ? 1 : 0;
        second.refuseLeave = false;
        // If the second OK cannot be clicked, the sheet is ended by hand; otherwise DoModal would
        // never return and the test would hang instead of failing.
        if (!Click(&sheet, IDOK)) sheet.EndDialog(-1);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(okStayed, 1);
    // The first "1580 kill" is the refused OK, with no "ok" after it; the second is the accepted
    // one, and then both shown pages get "ok" in page order, not only the active one.
    EXPECT_EQ(log, (std::vector<std::string>{"1579 init", "1579 set", "1579 kill", "1580 init", "1580 set", "1580 kill",
                                             "1580 kill", "1579 ok", "1580 ok"}));
}
