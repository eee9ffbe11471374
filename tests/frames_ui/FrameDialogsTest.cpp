// The frames designer's dialogs on screen: what each takes and refuses, and what it gives back.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "platform/core/wx/WxText.h"
#include "tests/frames/SampleFrames.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowCommands.h"
#include "tests/support/WxTestEnvironment.h"
#include "view/frames_ui/FrameDialogs.h"

namespace {

// Each test runs a real modal dialog. WhenOpen is called before DoModal, because DoModal does not
// return until the dialog closes; the function given to it works the controls of the open dialog
// and has to close it at the end.
class FramesDialogs : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxTestReady()) << "wx did not start";
        // The plain location page (the editor installs its URL page when it starts).
        previous = SetFrameUrlPageMaker(nullptr);
    }
    void TearDown() override
    {
        // The page maker is a setting shared beyond this test, so the earlier one goes back;
        // otherwise later tests would get the plain page too.
        SetFrameUrlPageMaker(previous);
        TwTest::TearDown();
    }
    FrameUrlPageMaker previous;
};

TEST_F(FramesDialogs, InsertNewFramesetChecksTheCount)
{
    const struct
    {
        const char* text;
        int orientation;
        const char* message; // null: accepted
        // A missing count is reported with OK alone, an invalid one with OK and Cancel. Invalid
        // covers 0, negative numbers and digits followed by other text, such as "2x".
        UINT buttons;
        int count;
    } cases[] = {
        {"", 0, "No. of rows not Specified", MB_OK, 0},
        {"", 1, "No. of columns not Specified", MB_OK, 0},
        {"0", 0, "Invalid Values entered!!", MB_OKCANCEL, 0},
        {"-2", 1, "Invalid Values entered!!", MB_OKCANCEL, 0},
        {"2x", 1, "Invalid Values entered!!", MB_OKCANCEL, 0},
        {"3", 1, nullptr, 0, 3},
        {"12", 0, nullptr, 0, 12},
    };
    for (const auto& c : cases) {
        ScriptedMessageBoxes boxes;
        // An answer is queued just where a box is expected; the accepted cases check below that
        // none was shown.
        if (c.message) boxes.Answer(IDOK);
        CInsertFramesetDialog dialog(nullptr);
        WhenOpen<CInsertFramesetDialog>([&c](CInsertFramesetDialog* d) {
            // Rows is the first choice; a click on a button takes it.
            auto* rows = Control<wxToggleButton>(d, CInsertFramesetDialog::IDC_ROWS);
            auto* columns = Control<wxToggleButton>(d, CInsertFramesetDialog::IDC_COLUMNS);
            ASSERT_TRUE(rows && columns);
            EXPECT_TRUE(rows->GetValue());
            EXPECT_FALSE(columns->GetValue());
            wxToggleButton* chosen = c.orientation == 1 ? columns : rows;
            // SetValue changes a toggle button without sending an event, so the event of a real
            // click is built by hand for the dialog's handler, which releases the other button. In
            // the rows cases the button is already down, and the click must leave it down.
            chosen->SetValue(true);
            wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, chosen->GetId());
            toggled.SetEventObject(chosen);
            chosen->GetEventHandler()->ProcessEvent(toggled);
            EXPECT_EQ(rows->GetValue(), c.orientation == 0);
            EXPECT_EQ(columns->GetValue(), c.orientation == 1);
            SetEdit(d, CInsertFramesetDialog::IDC_COUNT, c.text);
            if (c.count == 3) ScreenshotTo("TW_FRAMES_DIALOG_SHOT", "insert.png");
            EXPECT_TRUE(Click(d, wxID_OK));
            // A refused count leaves the dialog open.
            if (c.message) {
                EXPECT_TRUE(d->IsModal()) << c.text;
                // After a refusal this is what lets DoModal return, hence the IDCANCEL expected
                // for those cases.
                EXPECT_TRUE(Click(d, wxID_CANCEL));
            }
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK) << c.text;
        if (c.message) {
            ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
            EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
            // The low four bits of a message box type hold its button set; the mask drops the icon
            // and other flags.
            EXPECT_EQ(boxes.Shown()[0].type & 0xF, c.buttons) << c.text;
        } else {
            EXPECT_TRUE(boxes.Shown().empty()) << c.text;
            // The choices are read from the dialog object, which is still there after its window
            // has closed.
            EXPECT_EQ(dialog.m_nCount, c.count);
            EXPECT_EQ(dialog.m_nOrientation, c.orientation);
        }
    }
}

TEST_F(FramesDialogs, FrameInputReadsValueAndUnit)
{
    const CFrameSizeEntry percent{1, 30, 30};
    const struct
    {
        // With null the dialog starts at the value 1 and kind 2; an entry brings its own value and
        // kind.
        const CFrameSizeEntry* initial;
        const char* shown;
        int shownKind;
        const char* text;
        int kind;
        bool ok;
        // The chosen list index becomes the kind, and the number becomes both value and size: "45"
        // with index 1 gives {1, 45, 45}. Just the empty text is refused; "abc" is accepted and
        // counts as 0.
        CFrameSizeEntry result;
    } cases[] = {
        {nullptr, "1", 2, "", 2, false, {}},          {nullptr, "1", 2, "0", 0, true, {0, 0, 0}},
        {nullptr, "1", 2, "abc", 1, true, {1, 0, 0}}, {&percent, "30", 1, "45", 1, true, {1, 45, 45}},
        {&percent, "30", 1, "7", 2, true, {2, 7, 7}},
    };
    for (const auto& c : cases) {
        ScriptedMessageBoxes boxes;
        if (!c.ok) boxes.Answer(IDOK);
        CFrameInputDlg dialog(nullptr, c.initial, "Modify Size", 132);
        WhenOpen<CFrameInputDlg>([&c](CFrameInputDlg* d) {
            EXPECT_EQ(d->GetTitle(), "Modify Size");
            auto* value = Control<wxTextCtrl>(d, CFrameInputDlg::IDC_VALUE);
            auto* kinds = Control<wxChoice>(d, CFrameInputDlg::IDC_KIND);
            ASSERT_TRUE(value && kinds);
            EXPECT_EQ(value->GetValue(), c.shown);
            EXPECT_EQ(kinds->GetSelection(), c.shownKind);
            // The index in this list is the stored kind, so reordering the entries would change
            // what a choice means.
            EXPECT_EQ(kinds->GetString(2), "Relative[*]");
            value->SetValue(c.text);
            kinds->SetSelection(c.kind);
            EXPECT_TRUE(Click(d, wxID_OK));
            if (!c.ok) {
                // The refused dialog is still open and needs this to end.
                EXPECT_TRUE(Click(d, wxID_CANCEL));
            }
        });
        EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL) << c.text;
        if (c.ok) {
            EXPECT_EQ(dialog.GetResult(), c.result) << c.text;
            EXPECT_TRUE(boxes.Shown().empty());
        } else {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "The Value has not been specified");
        }
    }
}

TEST_F(FramesDialogs, SaveChangesAnswersWithTheButton)
{
    const struct
    {
        int button;
        // Cancel has a result of its own, 3, so a caller can tell it from No, which is 1.
        int result;
    } cases[] = {{CSaveChangesDlg::IDC_YES, 0},
                 {CSaveChangesDlg::IDC_NO, 1},
                 {CSaveChangesDlg::IDC_YES_TO_ALL, 2},
                 {CSaveChangesDlg::IDC_CANCEL, 3}};
    for (const auto& c : cases) {
        // The Yes case also tries an empty location, which the label has to show as "\Untitled".
        CSaveChangesDlg dialog(nullptr, c.button == CSaveChangesDlg::IDC_YES ? "" : "/web/left.html");
        WhenOpen<CSaveChangesDlg>([&c](CSaveChangesDlg* d) {
            auto* location = Control<wxStaticText>(d, CSaveChangesDlg::IDC_LOCATION);
            ASSERT_TRUE(location);
            EXPECT_EQ(location->GetLabel(), c.button == CSaveChangesDlg::IDC_YES ? "\\Untitled" : "/web/left.html");
            EXPECT_TRUE(Click(d, c.button));
        });
        // The return value is not used: four buttons need more than OK or Cancel, so the answer
        // comes from GetResult.
        dialog.DoModal();
        EXPECT_EQ(dialog.GetResult(), c.result) << c.button;
    }
}

// Follows one frame through the sheet and back: the source, scrolling and resizing are edited on
// two pages, while the name and the margin have to return as they went in.
TEST_F(FramesDialogs, FramePropertiesShowAndReturnTheFrame)
{
    CFrameAttributes frame = NavigationFrame();
    CFrameDialog sheet(nullptr, &frame, true);
    WhenOpen<CFrameDialog>([](CFrameDialog* s) {
        wxWindow* url = s->m_pUrlPage->Page().GetWnd();
        ASSERT_TRUE(url);
        auto* path = Control<wxTextCtrl>(url, 1044);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->GetValue(), "left.html");
        path->SetValue("right.html");
        // The attributes page is made active before its controls are looked up, so the lookups do
        // not depend on its window having been created earlier.
        ASSERT_TRUE(s->SetActivePage(1));
        wxWindow* page = s->m_attributesPage.GetWnd();
        auto radio = [page](int id) { return Control<wxRadioButton>(page, id); };
        auto* resize = Control<wxCheckBox>(page, CFrameAttributesPage::IDC_RESIZE);
        ASSERT_TRUE(radio(CFrameAttributesPage::IDC_NEVER) && resize);
        // The sample frame has scrolling 2 and is not resizable, which shows as the Never button
        // and an unchecked box.
        EXPECT_TRUE(radio(CFrameAttributesPage::IDC_NEVER)->GetValue());
        EXPECT_FALSE(radio(CFrameAttributesPage::IDC_AUTO)->GetValue());
        EXPECT_FALSE(resize->GetValue());
        EXPECT_EQ(Control<wxTextCtrl>(page, CFrameAttributesPage::IDC_NAME)->GetValue(), "nav");
        ScreenshotTo("TW_FRAMES_DIALOG_SHOT", "properties.png");
        // Setting one radio button clears the others of its group, so scrolling goes from 2 to 1.
        radio(CFrameAttributesPage::IDC_ALWAYS)->SetValue(true);
        resize->SetValue(true);
        EXPECT_TRUE(Click(s, IDOK));
    });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // A separate object, so that the checks read what the sheet gives back and not the frame it
    // was opened with.
    CFrameAttributes result;
    sheet.GetFrameAttributes(result);
    EXPECT_EQ(result.source, "right.html");
    EXPECT_EQ(result.name, "nav");
    EXPECT_EQ(result.scrolling, 1);
    EXPECT_TRUE(result.resizable);
    // The test never touched the margin; losing it here would mean that the sheet returns just the
    // fields it shows.
    EXPECT_EQ(result.marginWidth, 4);
}

} // namespace
