// The search-results wizard's windows: the pages follow their rules on screen, Finish writes the
// page's files, a second run shows what the first stored, and the designer starts the wizard
// for a Search Page (and says that a Form Page's wizard is missing).

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include <string>
#include <vector>

#include "ui/base/CWizardSheet.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "site/WebIndexPage.h"
#include "site/designer/StyleApplier.h"
#include "site/designer_ui/DesignWebForm.h"
#include "site/designer_ui/DesignerUi.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/generator/DesignerWeb.h"
#include "tests/searchwizard/SearchWizardWeb.h"
#include "tests/support/TestSupport.h"
#include "wizards/ui/SearchWizard.h"

namespace {

// Finds a control by its id on a wizard page rather than in a window; the leading :: picks the
// global helper of the same name, which does the lookup.
template <class T> T* Control(CPropertyPage& page, int id)
{
    return ::Control<T>(page.GetWnd(), id);
}

// Changing a wx list, check box or radio button from code raises no command event, so the page
// would not notice. This sends the event a user's click would cause. ProcessEvent runs the
// handlers before it returns, so a check on the next line already sees their effect.
void Send(wxWindow* control, wxEventType type, int index)
{
    wxCommandEvent event(type, control->GetId());
    event.SetInt(index);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// A click on an entry's check box.
void Toggle(wxCheckListBox* list, unsigned index)
{
    // The box changes before the event goes out, so a handler that reads the list finds the new
    // state.
    list->Check(index, !list->IsChecked(index));
    Send(list, wxEVT_CHECKLISTBOX, static_cast<int>(index));
}

// Selects a radio button as a click would: the value first, which also clears the others of its
// group, then the event.
void Choose(CPropertyPage& page, int id)
{
    auto* radio = Control<wxRadioButton>(page, id);
    radio->SetValue(true);
    Send(radio, wxEVT_RADIOBUTTON, 1);
}

// Gives one character per entry, in list order: "...x." means that of five entries just the
// fourth, index 3, is ticked.
std::string Ticks(const wxCheckListBox* list)
{
    std::string out;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        out += list->IsChecked(i) ? 'x' : '.';
    return out;
}

// A control the page does not have counts as disabled, so a false result alone does not show that
// the control exists.
bool Enabled(CPropertyPage& page, int id)
{
    return page.GetDlgItem(id) && page.GetDlgItem(id)->IsEnabled();
}

// Returns the file's bytes unchanged, so line ends stay as written and callers search for "\r\n".
std::string Read(const CString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// Takes a run from the table page to Finish: the "products" table, Title searched, Title and
// Price shown as a table, sorted by Quantity descending and grouped, Price totalled with a count.
// On the way it checks what each page enables.
void DriveToFinish(CSearchWizardPages& pages)
{
    // The sheet is there while the wizard is running, so this function has to be called from a
    // WhenModal callback. A failed ASSERT leaves only this function, not the test, which is why
    // the callers also check the wizard's result.
    CCWizardSheet* sheet = pages.m_page2.GetSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->GetCaption(), "Search-Results Properties");
    auto* tables = Control<wxListBox>(pages.m_page2, CCWizPage2::IDC_TABLES);
    // The fixture makes "products" first, yet "orders" is listed first; index 1 is therefore
    // "products".
    ASSERT_EQ(tables->GetCount(), 2u);
    EXPECT_EQ(FromWx(tables->GetString(0)), "orders");
    EXPECT_EQ(FromWx(tables->GetString(1)), "products");
    tables->SetSelection(1);
    Send(tables, wxEVT_LISTBOX, 1);
    ASSERT_TRUE(Click(sheet, ID_WIZNEXT));

    CCWizPage3& fields = pages.m_page3;
    ASSERT_EQ(sheet->GetActiveIndex(), 1);
    auto* search = Control<wxCheckListBox>(fields, CCWizPage3::IDC_SEARCH_LIST);
    auto* display = Control<wxCheckListBox>(fields, CCWizPage3::IDC_DISPLAY_LIST);
    // Six fields are in the table, ID and the five of kProductFields, and Legacy is left out as
    // its kind is "Hidden". The indexes used from here on are 0 Record Id, 1 Title, 2 Price, 3
    // Quantity and 4 Maker.
    ASSERT_EQ(search->GetCount(), 5u);
    EXPECT_EQ(FromWx(search->GetString(1)), "Title");
    EXPECT_FALSE(Click(sheet, ID_WIZNEXT)); // nothing ticked
    Toggle(search, 1);
    EXPECT_FALSE(Click(sheet, ID_WIZNEXT)); // nothing to display yet
    Toggle(display, 1);
    Toggle(display, 2);
    Choose(fields, CCWizPage3::IDC_FORMAT_TABLE);
    EXPECT_FALSE(Click(sheet, ID_WIZFINISH)); // Finish is the last page's
    ASSERT_TRUE(Click(sheet, ID_WIZNEXT));

    CCWizPage4& sort = pages.m_page4;
    ASSERT_EQ(sheet->GetActiveIndex(), 2);
    auto* sortList = Control<wxCheckListBox>(sort, CCWizPage4::IDC_SORT_LIST);
    auto* totals = Control<wxCheckListBox>(sort, CCWizPage4::IDC_TOTALS_LIST);
    // Every field, also those not shown.
    EXPECT_EQ(sortList->GetCount(), 5u);
    EXPECT_EQ(totals->GetCount(), 5u);
    // With no sort field and no totals field ticked, the options that depend on them are off.
    EXPECT_FALSE(Enabled(sort, CCWizPage4::IDC_ASCENDING));
    EXPECT_FALSE(Enabled(sort, CCWizPage4::IDC_GROUPED));
    EXPECT_FALSE(Enabled(sort, CCWizPage4::IDC_COUNT));
    Toggle(sortList, 1);
    EXPECT_TRUE(Enabled(sort, CCWizPage4::IDC_ASCENDING));
    EXPECT_FALSE(Enabled(sort, CCWizPage4::IDC_GROUPED)); // no order chosen yet
    // The sort list holds one choice: ticking Quantity clears the tick on Title, so the marks go
    // from ".x..." to "...x.".
    Toggle(sortList, 3);
    EXPECT_EQ(Ticks(sortList), "...x.");
    Choose(sort, CCWizPage4::IDC_DESCENDING);
    EXPECT_TRUE(Enabled(sort, CCWizPage4::IDC_GROUPED));
    Control<wxCheckBox>(sort, CCWizPage4::IDC_GROUPED)->SetValue(true);
    // Going to no sorting and back turns the Grouped box off and on again. Its tick has to survive
    // this, because the settings file is later expected to hold YES for the group.
    Choose(sort, CCWizPage4::IDC_NO_SORT);
    EXPECT_FALSE(Enabled(sort, CCWizPage4::IDC_GROUPED));
    Choose(sort, CCWizPage4::IDC_DESCENDING);
    Toggle(totals, 2);
    EXPECT_TRUE(Enabled(sort, CCWizPage4::IDC_COUNT));
    EXPECT_TRUE(Enabled(sort, CCWizPage4::IDC_SUBTOTALS));
    // Subtotals stays unticked on purpose of contrast: the stored settings must then read
    // COUNT=YES and SUBTOTALS=NO.
    Control<wxCheckBox>(sort, CCWizPage4::IDC_COUNT)->SetValue(true);
    EXPECT_TRUE(Click(sheet, ID_WIZFINISH));
}

// Gives each test a web folder with two tables to choose from and a search page, find.html, that
// has not been through the wizard yet.
class SearchWizardUi : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test tries to open
        // windows without a display.
        ASSERT_TRUE(WxStarted()) << "the wizard's windows need the display";
        // The closing slash matters: file and table names are appended to these folders by plain
        // concatenation.
        m_web = TempDir() + "web/";
        m_setup = {m_web, m_web + "db/", "Acme Trading"};
        ASSERT_TRUE(MakeSearchTable(m_setup.dataFolder, "products", kProductFields));
        ASSERT_TRUE(MakeSearchTable(m_setup.dataFolder, "orders", {{"TOTAL", "Total", "USER", "Currency"}}));
        m_page.m_strTitle = "Find a Product";
        m_page.SetHtmlFile("find.html");
        m_page.m_nPageType = PAGE_SEARCH;
    }

    CString m_web;
    CSearchWizardSetup m_setup;
    // The wizard changes this object; after Finish it names the page's .quib file.
    CWebIndexPage m_page;
};

TEST_F(SearchWizardUi, PagesLeadToFinishAndTheFilesAreWritten)
{
    CSearchWizardPages pages;
    ScriptedMessageBoxes boxes;
    // RunSearchWizard blocks until its window closes, so the steps have to be registered before
    // the call. They hold `pages` by reference, the same object the wizard is then run with.
    WhenModal([&] { DriveToFinish(pages); });
    ASSERT_EQ(RunSearchWizard(nullptr, m_page, m_setup, pages), ID_WIZFINISH);
    for (const char* file : {"find.html", "find.dat", "find.quib", "find.web"})
        EXPECT_TRUE(FileExists(m_web + file)) << file;
    EXPECT_EQ(m_page.GetCgiFile(), "find.quib");
    const std::string settings = Read(m_web + "find.dat");
    // The settings name fields by description, such as Quantity. Where a string runs from
    // BEGINGROUP to ENDGROUP, it also proves that the group holds no further field.
    for (const char* line : {"TABLE=products", "BEGINGROUP=QUERY_INFO\r\nINPUTFIELDS=Title\r\nENDGROUP",
                             "BEGINGROUP=DISPLAY_INFO\r\nOUTPUTFIELDS=Title\r\nOUTPUTFIELDS=Price\r\nENDGROUP",
                             "RESULTS_FORMAT=TABLE", "BEGINGROUP=SORT_INFO\r\nINPUTFIELDS=Quantity\r\nENDGROUP",
                             "INPUTFIELDS=DESCENDING", "BEGINGROUP=SORT_GROUP\r\nINPUTFIELDS=YES",
                             "BEGINGROUP=TOTALS\r\nOUTPUTFIELDS=Price\r\nENDGROUP", "SUBTOTALS=NO", "COUNT=YES"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
    // Unlike the settings, the generated query uses the field's name in the table, QTY, together
    // with the direction.
    EXPECT_NE(Read(m_web + "find.quib").find("\"QTY DESCENDING\""), std::string::npos);
    EXPECT_TRUE(boxes.Texts().empty());
}

// Runs the wizard three times on the same page objects: finish for find.html, cancel for another
// page, then reopen find.html. The third run must show what the first one stored, not what the
// second left in the controls.
TEST_F(SearchWizardUi, ASecondRunShowsTheStoredChoices)
{
    CSearchWizardPages pages;
    ScriptedMessageBoxes boxes;
    WhenModal([&] { DriveToFinish(pages); });
    ASSERT_EQ(RunSearchWizard(nullptr, m_page, m_setup, pages), ID_WIZFINISH);

    // Another page in between leaves the pages on other choices.
    CWebIndexPage other;
    other.SetHtmlFile("other.html");
    WhenModal([&] {
        CCWizardSheet* sheet = pages.m_page2.GetSheet();
        ASSERT_TRUE(Click(sheet, ID_WIZNEXT)); // the last run's table is still chosen
        // List format and phrase matching differ from the first run's choices, so leftovers from
        // this run would be visible in the third.
        Choose(pages.m_page3, CCWizPage3::IDC_FORMAT_LIST);
        Choose(pages.m_page3, CCWizPage3::IDC_MATCH_PHRASE);
        Click(sheet, IDCANCEL);
    });
    // Cancelling asks for confirmation. The answer is queued before the run starts, since the box
    // appears while the run is still blocking.
    boxes.Answer(IDYES);
    ASSERT_EQ(RunSearchWizard(nullptr, other, m_setup, pages), IDCANCEL);
    EXPECT_FALSE(FileExists(m_web + "other.dat"));

    // Set at the end of the callback. An ASSERT inside it leaves just the lambda, and the
    // cancelled result alone would not show that the checks were reached.
    bool checked = false;
    WhenModal([&] {
        CCWizardSheet* sheet = pages.m_page2.GetSheet();
        EXPECT_EQ(Control<wxListBox>(pages.m_page2, CCWizPage2::IDC_TABLES)->GetSelection(), 1);
        ASSERT_TRUE(Click(sheet, ID_WIZNEXT));
        CCWizPage3& fields = pages.m_page3;
        EXPECT_TRUE(Control<wxRadioButton>(fields, CCWizPage3::IDC_FORMAT_TABLE)->GetValue());
        // DriveToFinish never picks a kind of matching, so word matching is the wizard's starting
        // value, and the phrase matching chosen for the other page must not show.
        EXPECT_TRUE(Control<wxRadioButton>(fields, CCWizPage3::IDC_MATCH_WORD)->GetValue());
        EXPECT_EQ(Ticks(Control<wxCheckListBox>(fields, CCWizPage3::IDC_SEARCH_LIST)), ".x...");
        EXPECT_EQ(Ticks(Control<wxCheckListBox>(fields, CCWizPage3::IDC_DISPLAY_LIST)), ".xx..");
        ASSERT_TRUE(Click(sheet, ID_WIZNEXT));
        CCWizPage4& sort = pages.m_page4;
        // Tick marks by index again: the search list had Title, the display list Title and Price,
        // and here Quantity is the sort field.
        EXPECT_EQ(Ticks(Control<wxCheckListBox>(sort, CCWizPage4::IDC_SORT_LIST)), "...x.");
        EXPECT_TRUE(Control<wxRadioButton>(sort, CCWizPage4::IDC_DESCENDING)->GetValue());
        EXPECT_TRUE(Control<wxCheckBox>(sort, CCWizPage4::IDC_GROUPED)->GetValue());
        EXPECT_TRUE(Enabled(sort, CCWizPage4::IDC_GROUPED));
        EXPECT_TRUE(Control<wxCheckBox>(sort, CCWizPage4::IDC_COUNT)->GetValue());
        EXPECT_FALSE(Control<wxCheckBox>(sort, CCWizPage4::IDC_SUBTOTALS)->GetValue());
        checked = true;
        Click(sheet, IDCANCEL);
    });
    boxes.Answer(IDYES);
    EXPECT_EQ(RunSearchWizard(nullptr, m_page, m_setup, pages), IDCANCEL);
    EXPECT_TRUE(checked);
}

TEST_F(SearchWizardUi, TablePageNeedsASelection)
{
    CSearchWizardPages pages;
    ScriptedMessageBoxes boxes;
    WhenModal([&] {
        CCWizardSheet* sheet = pages.m_page2.GetSheet();
        auto* tables = Control<wxListBox>(pages.m_page2, CCWizPage2::IDC_TABLES);
        // A table is chosen and then cleared, so the test covers Next being turned off again and
        // not just its state at the start.
        tables->SetSelection(1);
        Send(tables, wxEVT_LISTBOX, 1);
        tables->SetSelection(wxNOT_FOUND);
        Send(tables, wxEVT_LISTBOX, -1);
        EXPECT_FALSE(Click(sheet, ID_WIZNEXT));
        // Next pressed while nothing is chosen (as a key could): the page says so and stays.
        boxes.Answer(IDOK);
        sheet->PressButton(PSBTN_NEXT);
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        boxes.Answer(IDYES);
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(RunSearchWizard(nullptr, m_page, m_setup, pages), IDCANCEL);
    const std::vector<CString> texts = boxes.Texts();
    // The first box is the page's complaint about the missing table, the second the question asked
    // on cancelling.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Please select a data source and table!");
    EXPECT_FALSE(FileExists(m_web + "find.dat"));
}

// The designer's side: the wizard of each page type, and what happens when it cannot run.
TEST_F(SearchWizardUi, DesignerStartsTheWizardOfThePageType)
{
    CSiteTree tree(m_web);
    HSITEITEM item = tree.InsertItem("Find", 0, MakePage(PAGE_SEARCH, "Find", "find.html", 1));
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Build Web");
    CDesignerUi ui(frame, m_web);

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // No data folder given: no table to search.
    ui.SetWebData(TempDir() + "nodata/", "Acme Trading");
    // Without tables the run ends as Cancel after a message, which differs from NoWizard, the
    // result for a page type that has none.
    EXPECT_EQ(ui.RunWizard(PAGE_SEARCH, item, FALSE), WizardResult::Cancel);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "There are no databases found in Acme Trading.");
    // The item is still the search page; the type passed in decides the result.
    EXPECT_EQ(ui.RunWizard(PAGE_BLANK, item, FALSE), WizardResult::NoWizard);

    ui.SetWebData(m_setup.dataFolder, "Acme Trading");
    // RunWizard takes no pages argument, so the steps are driven through the shared set that
    // GetSearchWizardPages returns.
    WhenModal([&] { DriveToFinish(GetSearchWizardPages()); });
    EXPECT_EQ(ui.RunWizard(PAGE_SEARCH, item, FALSE), WizardResult::Finish);
    EXPECT_EQ(item->GetPage()->GetCgiFile(), "find.quib");
    EXPECT_TRUE(FileExists(m_web + "find.web"));
    frame->Destroy();
}

// The Wizard button of the designer's window: on for a search page, asks before overwriting,
// and the finished page is written to the site index.
TEST_F(SearchWizardUi, DesignerWizardButtonRunsTheWizard)
{
    DesignerWeb web;
    ASSERT_TRUE(MakeDesignerWeb(TempDir() + "site/", web, true));
    HSITEITEM find = web.tree->InsertItem("Find", 0, MakePage(PAGE_SEARCH, "Find", "find.html", 1), web.home);
    ASSERT_NE(find, nullptr);
    // The form works on a tree of its own, so the new page has to be in the index on disk before
    // the form opens.
    ASSERT_TRUE(web.tree->SaveIndex().ok());
    ASSERT_TRUE(MakeSearchTable(web.web + "data/", "products", kProductFields));
    ASSERT_TRUE(MakeSearchTable(web.web + "data/", "orders", {{"TOTAL", "Total", "USER", "Currency"}}));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Build Web", wxDefaultPosition, wxSize(640, 480));
    CDesignerSetup setup;
    setup.installFolder = web.install;
    setup.webFolder = web.web;
    setup.dataFolder = web.web + "data/";
    setup.webName = "Acme Trading";
    setup.styleName = "meadow";
    // The frame is the form's parent and deletes it with itself, so the test destroys only the
    // frame.
    auto* form = new CDesignWebForm(frame, setup);
    frame->Show();
    ScriptedMessageBoxes boxes;
    form->OnInitialUpdate();
    CSiteTree& tree = form->Tree();
    HSITEITEM item = nullptr;
    // The handle `find` belongs to the other tree; the form's item for the same page is looked up
    // by its file name.
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        if (i->GetPage() && i->GetPage()->GetHtmlFile() == "find.html") item = i;
    ASSERT_NE(item, nullptr);
    // The Wizard button is checked off for the root first, so finding it on for the search page
    // shows that it follows the selection.
    tree.SelectItem(tree.GetRootItem());
    form->UpdateButtons();
    EXPECT_FALSE(form->Button(CDesignWebForm::IDC_WIZARD)->IsEnabled());
    tree.SelectItem(item);
    form->UpdateButtons();
    ASSERT_TRUE(form->Button(CDesignWebForm::IDC_WIZARD)->IsEnabled());

    boxes.Answer(IDYES); // "This wizard could overwrite custom changes..."
    WhenModal([&] { DriveToFinish(GetSearchWizardPages()); });
    ASSERT_TRUE(Click(form, CDesignWebForm::IDC_WIZARD));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].Find("could overwrite"), -1);
    EXPECT_TRUE(FileExists(web.web + "find.quib"));
    EXPECT_TRUE(form->Applier().IsModified());

    // A fresh tree read from the folder shows what was saved to the index, independent of the
    // form's copy in memory.
    CSiteTree back(web.web);
    ASSERT_EQ(back.LoadIndex().outcome, IndexReadResult::Read);
    const CWebIndexPage* stored = nullptr;
    for (HSITEITEM i = back.GetRootItem(); i; i = back.GetNextItemDepthFirst(i))
        if (i->GetPage() && i->GetPage()->GetHtmlFile() == "find.html") stored = i->GetPage();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetCgiFile(), "find.quib");
    EXPECT_EQ(stored->m_nLevel, 2);
    frame->Destroy();
}

} // namespace
