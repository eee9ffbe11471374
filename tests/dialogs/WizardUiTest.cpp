// A three-page wizard run modally and driven by button events as clicks send them.

#include <wx/dcmemory.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/base/AppHooks.h"
#include "ui/base/BitmapResources.h"
#include "ui/base/CWizardPage.h"
#include "ui/base/CWizardSheet.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// A page that sets the wizard's buttons on activation as the program's pages do.
class StepPage : public CCWizardPage
{
public:
    // The page keeps the log pointer and writes through it on every event, so the log must outlive
    // the page. In the tests the log is declared before the pages.
    StepPage(UINT templateId, std::vector<std::string>* log, std::function<void(CCWizardSheet*)> onActive)
        : CCWizardPage(templateId), m_log(log), m_onActive(std::move(onActive))
    {
    }
    BOOL OnSetActive() override
    {
        m_log->push_back(std::to_string(GetTemplateId()) + " set");
        // The callback may be empty, as the side bitmap test passes nullptr, and calling an empty
        // std::function throws.
        if (m_onActive) m_onActive(GetSheet());
        return CCWizardPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        m_log->push_back(std::to_string(GetTemplateId()) + " kill");
        return CCWizardPage::OnKillActive();
    }
    LRESULT OnWizardNext() override
    {
        m_log->push_back(std::to_string(GetTemplateId()) + " next");
        // The answer is read at each press, so a test can change it between two clicks.
        return nextAnswer;
    }
    BOOL OnWizardFinish() override
    {
        m_log->push_back(std::to_string(GetTemplateId()) + " finish");
        // TRUE accepts the finish: the runs that press Finish end with ID_WIZFINISH.
        return TRUE;
    }
    // Where Next leads: 0 goes to the following page, -1 stays, and a template id such as 112
    // jumps to the page made from that template.
    LRESULT nextAnswer = 0;

private:
    std::vector<std::string>* m_log;
    std::function<void(CCWizardSheet*)> m_onActive;
};

struct ThreePages
{
    // The log stands before the pages, so it is constructed first and destroyed last; the pages
    // hold its address.
    std::vector<std::string> log;
    StepPage table{110, &log, [](CCWizardSheet* s) {
                       s->ShowFinishButton(TRUE);
                       s->SetWizardButtons(PSWIZB_NEXT);
                   }};
    StepPage fields{111, &log, [](CCWizardSheet* s) {
                        s->ShowFinishButton(TRUE);
                        // The repeated call asks for a layout that is already in force.
                        // ThreePagesNextNextFinish counts layoutMoves to check that it moves no
                        // button.
                        s->ShowFinishButton(TRUE);
                        s->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
                    }};
    StepPage sort{112, &log, [](CCWizardSheet* s) {
                      s->ShowFinishButton(TRUE);
                      s->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
                  }};
    // The order of adding gives the indexes the tests compare: table 0, fields 1, sort 2. The
    // sheet receives pointers, so declare this object before the sheet and it is destroyed after
    // it.
    void addTo(CCWizardSheet& sheet)
    {
        sheet.AddPage(&table);
        sheet.AddPage(&fields);
        sheet.AddPage(&sort);
    }
};

struct ButtonSpot
{
    bool shown, enabled;
    int x;
};

// Copies the button's state by value, because the next click may change it and the checks run
// after the dialog has ended. The id must belong to a button of the sheet, as the pointer is used
// without a null test.
ButtonSpot spot(CCWizardSheet& sheet, int id)
{
    wxButton* b = sheet.GetButton(id);
    return {b->IsShown(), b->IsEnabled(), b->GetPosition().x};
}

class DialogsWizard : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test tries to open a
        // window without a display.
        ASSERT_TRUE(WxStarted()) << "no display: window tests run under xvfb-run";
    }
};

} // namespace

TEST_F(DialogsWizard, ThreePagesNextNextFinish)
{
    ThreePages pages;
    CCWizardSheet sheet;
    pages.addTo(sheet);
    std::vector<DWORD> helpIds;
    // The handler writes to the local helpIds by reference, so the previous handler is put back
    // before this test returns.
    auto previousHelp = SetAppHelpHandler([&](DWORD id, UINT) { helpIds.push_back(id); });
    ScriptedMessageBoxes boxes;
    // The single scripted answer is used up by the Cancel press on the second page.
    boxes.Answer(IDNO);

    ButtonSpot back1{}, next1{}, finish1{}, back2{}, next2{}, finish2{}, finish3{};
    // These start with values the checks below reject, so a script that never ran cannot pass as a
    // success.
    bool backOnFirst = true, cancelStayed = false;
    int pageAfterCancel = -1;
    // The script is handed over before DoModal, which blocks until the dialog ends. It runs inside
    // that modal loop and can only record; the expectations follow afterwards.
    WhenModal([&] {
        back1 = spot(sheet, ID_WIZBACK);
        next1 = spot(sheet, ID_WIZNEXT);
        finish1 = spot(sheet, ID_WIZFINISH);
        // Back is disabled on the first page, so this presses nothing and returns false. The log
        // accordingly has no entry for it.
        backOnFirst = Click(&sheet, ID_WIZBACK);
        Click(&sheet, ID_WIZNEXT);
        back2 = spot(sheet, ID_WIZBACK);
        next2 = spot(sheet, ID_WIZNEXT);
        finish2 = spot(sheet, ID_WIZFINISH);
        // Cancel, then No: the wizard stays where it was.
        Click(&sheet, IDCANCEL);
        cancelStayed = sheet.IsModal();
        pageAfterCancel = sheet.GetActiveIndex();
        Click(&sheet, ID_WIZNEXT);
        finish3 = spot(sheet, ID_WIZFINISH);
        Click(&sheet, IDHELP);
        // DoModal returns only when the dialog ends. If Finish cannot be pressed, ending with -1
        // turns a hang into a failed comparison of the result.
        if (!Click(&sheet, ID_WIZFINISH)) sheet.EndDialog(-1);
    });
    const int result = sheet.DoModal();
    SetAppHelpHandler(std::move(previousHelp));

    EXPECT_EQ(result, ID_WIZFINISH);
    EXPECT_EQ(sheet.GetOwnLayout(), 1);
    // Each page asks for the Finish button when it becomes active and the second page asks twice,
    // yet the buttons are moved once for the whole run.
    EXPECT_EQ(sheet.GetButtonState().layoutMoves, 1);
    // First page: Next only; Back disabled, Finish disabled beside it.
    EXPECT_FALSE(backOnFirst);
    EXPECT_TRUE(back1.shown && !back1.enabled);
    EXPECT_TRUE(next1.shown && next1.enabled);
    EXPECT_TRUE(finish1.shown && !finish1.enabled);
    // Back, Next and Finish side by side, and the second ShowFinishButton moved nothing.
    EXPECT_LT(back1.x, next1.x);
    EXPECT_LT(next1.x, finish1.x);
    EXPECT_EQ(back2.x, back1.x);
    EXPECT_EQ(next2.x, next1.x);
    EXPECT_EQ(finish2.x, finish1.x);
    EXPECT_TRUE(back2.enabled && next2.enabled && !finish2.enabled);
    EXPECT_TRUE(cancelStayed);
    EXPECT_EQ(pageAfterCancel, 1);
    EXPECT_TRUE(finish3.enabled);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Are you sure, you want to exit."}));
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    // Help was pressed on the last page, so the id is built from its template: 112 + 0x20000 =
    // 131184. The single element also shows that no other step asked for help.
    EXPECT_EQ(helpIds, (std::vector<DWORD>{112 + 0x20000}));
    // Next is asked before the page is deactivated, and only then is the following page activated.
    // The cancelled Cancel adds no entry, and Finish ends the run without a kill for page 112.
    EXPECT_EQ(pages.log, (std::vector<std::string>{"110 set", "110 next", "110 kill", "111 set", "111 next", "111 kill",
                                                   "112 set", "112 finish"}));
}

TEST_F(DialogsWizard, CancelAndYesEndsWithCancel)
{
    ThreePages pages;
    CCWizardSheet sheet("Search-Results Properties");
    pages.addTo(sheet);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    WhenModal([&] {
        Click(&sheet, ID_WIZNEXT);
        // Cancel is pressed on the second page. The fallback -1 differs from IDCANCEL, so a press
        // that did not happen shows up in the result.
        if (!Click(&sheet, IDCANCEL)) sheet.EndDialog(-1);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(DialogsWizard, CloseBoxAsksToo)
{
    ThreePages pages;
    CCWizardSheet sheet;
    pages.addTo(sheet);
    ScriptedMessageBoxes boxes;
    // The answers are consumed in order: the first Close gets No and leaves the dialog modal, the
    // second gets Yes and ends it.
    boxes.Answer(IDNO).Answer(IDYES);
    bool stayed = false;
    WhenModal([&] {
        sheet.Close();
        stayed = sheet.IsModal();
        sheet.Close();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed);
}

TEST_F(DialogsWizard, FinishAndDisabledFinishLeaveFinishDisabled)
{
    std::vector<std::string> log;
    StepPage only(214, &log, [](CCWizardSheet* s) {
        s->ShowFinishButton(TRUE);
        // Both flags together: the disabling one wins, so Finish is visible but cannot be pressed.
        s->SetWizardButtons(PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    });
    CCWizardSheet sheet;
    sheet.AddPage(&only);
    // The window is created without a modal loop, so the test can act on the buttons and check
    // them in turn without a script.
    ASSERT_TRUE(sheet.CreateSheetWindow());
    EXPECT_TRUE(sheet.GetButton(ID_WIZFINISH)->IsShown());
    EXPECT_FALSE(sheet.GetButton(ID_WIZFINISH)->IsEnabled());
    EXPECT_FALSE(Click(&sheet, ID_WIZFINISH));
    // PSWIZB_FINISH alone enables the same button again, which the next click relies on.
    sheet.SetWizardButtons(PSWIZB_FINISH);
    EXPECT_TRUE(Click(&sheet, ID_WIZFINISH));
    // No DoModal call is there to return the result, so it is read from the dialog.
    EXPECT_EQ(sheet.GetReturnCode(), ID_WIZFINISH);
}

TEST_F(DialogsWizard, StandardLayoutSharesNextAndFinish)
{
    std::vector<std::string> log;
    StepPage format(113, &log, [](CCWizardSheet* s) {
        // FALSE selects the layout in which Finish takes the place of Next: with PSWIZB_FINISH
        // set, Next is hidden and Finish shown.
        s->ShowFinishButton(FALSE);
        s->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    });
    CCWizardSheet sheet;
    sheet.AddPage(&format);
    ASSERT_TRUE(sheet.CreateSheetWindow());
    EXPECT_EQ(sheet.GetOwnLayout(), 0);
    EXPECT_FALSE(sheet.GetButton(ID_WIZNEXT)->IsShown());
    EXPECT_TRUE(sheet.GetButton(ID_WIZFINISH)->IsShown());
    // Back to own layout and out again: Next reads "Next >".
    sheet.ShowFinishButton(TRUE);
    EXPECT_TRUE(sheet.GetButton(ID_WIZNEXT)->IsShown());
    sheet.ShowFinishButton(FALSE);
    EXPECT_EQ(sheet.GetButton(ID_WIZNEXT)->GetLabel(), "Next >");
    EXPECT_FALSE(sheet.GetButton(ID_WIZFINISH)->IsShown());
}

TEST_F(DialogsWizard, NextAnswersStayOrJumpByTemplate)
{
    ThreePages pages;
    CCWizardSheet sheet;
    pages.addTo(sheet);
    ASSERT_TRUE(sheet.CreateSheetWindow());
    // With -1 the page refuses to be left. Click still returns true, since it reports that the
    // button was pressed and not that the page changed.
    pages.table.nextAnswer = -1;
    ASSERT_TRUE(Click(&sheet, ID_WIZNEXT));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // Template 112 is the third page, so one press goes from index 0 to 2 and skips index 1.
    pages.table.nextAnswer = 112;
    ASSERT_TRUE(Click(&sheet, ID_WIZNEXT));
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    // Back goes to the page before in the order of adding, index 1, and not to index 0 where the
    // jump began.
    ASSERT_TRUE(Click(&sheet, ID_WIZBACK));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // PressButton takes the same path as a click: the page at index 1 answers 0, so the wizard
    // moves to index 2.
    sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
}

TEST_F(DialogsWizard, SideBitmapOnlyWithAnId)
{
    auto previous = SetBitmapResourceLoader([](UINT id) {
        // Any other id yields an invalid bitmap, which stands for a resource that does not load;
        // 999 below uses this.
        if (id != 316) return wxBitmap();
        wxBitmap bmp(400, 400);
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        return bmp;
    });
    std::vector<std::string> log;
    StepPage plain(110, &log, nullptr);
    CCWizardSheet sheet;
    sheet.AddPage(&plain);
    ASSERT_TRUE(sheet.CreateSheetWindow());

    wxBitmap target(600, 600);
    wxMemoryDC dc(target);
    // A white ground makes painting detectable: a pixel that is still white was not touched, and
    // the loaded bitmap is red throughout.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    EXPECT_FALSE(plain.PaintSideBitmap(dc)); // id 0: nothing, no edge
    plain.SetBitmap(999);
    EXPECT_FALSE(plain.PaintSideBitmap(dc)); // does not load: nothing
    wxColour c;
    dc.GetPixel(0, 0, &c);
    EXPECT_EQ(c, *wxWHITE);
    plain.SetBitmap(316);
    EXPECT_TRUE(plain.PaintSideBitmap(dc));
    // Dialog units depend on the window's font, so the size in pixels comes from the page's own
    // window. That window exists because the sheet's was created above.
    const wxSize size = plain.GetWnd()->ConvertDialogToPixels(wxSize(80, 140));
    dc.GetPixel(size.x / 2, size.y / 2, &c);
    EXPECT_EQ(c, *wxRED);
    // Nothing beyond the 80 x 140 dialog-unit rectangle, though the bitmap is bigger.
    dc.GetPixel(size.x + 5, size.y / 2, &c);
    EXPECT_EQ(c, *wxWHITE);
    SetBitmapResourceLoader(std::move(previous));
}

namespace {

// A wizard that owns its pages as members, as the program's wizards do: the pages go before
// the sheet's own part is destroyed.
class OwningWizard : public CCWizardSheet
{
public:
    OwningWizard()
    {
        // The members are already constructed when the constructor's body runs, so their addresses
        // can be handed to the sheet here. On destruction they go before the CCWizardSheet part,
        // which still knows them.
        AddPage(&first);
        AddPage(&second);
    }
    std::vector<std::string> log;
    StepPage first{143, &log, [](CCWizardSheet* s) { s->SetWizardButtons(PSWIZB_NEXT); }};
    StepPage second{222, &log, [](CCWizardSheet* s) { s->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH); }};
};

} // namespace

TEST_F(DialogsWizard, PagesOutliveTheirSheetAndServeTheNextRun)
{
    // Long-lived pages (the main frame keeps the search wizard's pages) run in two sheets.
    ThreePages pages;
    for (int run = 0; run < 2; ++run) {
        // The sheet is local to the loop, so it is destroyed at the end of each run while the
        // pages live on for the next one.
        CCWizardSheet sheet;
        pages.addTo(sheet);
        WhenModal([&] {
            Click(&sheet, ID_WIZNEXT);
            Click(&sheet, ID_WIZNEXT);
            if (!Click(&sheet, ID_WIZFINISH)) sheet.EndDialog(-1);
        });
        EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH) << run;
        // The modal loop has ended but the sheet still exists, so the page still has its window;
        // it loses it when the sheet goes.
        EXPECT_NE(pages.table.GetWnd(), nullptr);
    }
    // With the sheet gone the pages hold no window.
    EXPECT_EQ(pages.table.GetWnd(), nullptr);
    EXPECT_EQ(pages.sort.GetSheet(), nullptr);
    // One activation of the first page for each of the two runs.
    EXPECT_EQ(std::count(pages.log.begin(), pages.log.end(), "110 set"), 2);
}

TEST_F(DialogsWizard, MemberPagesGoFirst)
{
    int result = 0;
    {
        // The inner block destroys the wizard before the result is checked, so the order of
        // destruction is exercised within the test.
        OwningWizard wizard;
        WhenModal([&] {
            Click(&wizard, ID_WIZNEXT);
            if (!Click(&wizard, ID_WIZFINISH)) wizard.EndDialog(-1);
        });
        result = wizard.DoModal();
    }
    EXPECT_EQ(result, ID_WIZFINISH);
}
