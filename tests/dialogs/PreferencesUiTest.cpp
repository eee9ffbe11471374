// The Preferences sheet with its "File Save" page, run modally and driven by control events.

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include "ui/base/AppHooks.h"
#include "ui/base/PreferenceSht.h"
#include "ui/base/SavePrefPg.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives the page a server mode that each test can choose through a member; the default 0 is the
// case without a session. The source is read through this, so TearDown puts the earlier one back
// before the fixture is destroyed.
class DialogsPreferences : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ASSERT_TRUE(WxStarted()) << "no display: window tests run under xvfb-run";
        m_previousMode = SetServerModeSource([this] { return serverMode; });
    }
    void TearDown() override
    {
        SetServerModeSource(std::move(m_previousMode));
        TwTest::TearDown();
    }
    void writeIni(const char* text) { ASSERT_TRUE(WriteWholeFile(SaveOptionsFile(), text)); }
    // Gives an empty string when there is no file. EXPECT is used because ASSERT can only be used
    // in functions that return void.
    std::string readIni()
    {
        std::string text;
        if (FileExists(SaveOptionsFile())) {
            EXPECT_TRUE(ReadWholeFile(SaveOptionsFile(), text));
        }
        return text;
    }
    int serverMode = 0;

private:
    ServerModeSource m_previousMode;
};

// Acts like a user's click. SetValue changes the box but sends no event, so the event is built and
// processed by hand. ProcessEvent runs the page's handlers before it returns, so radios() can be
// read straight afterwards.
void toggle(CSavePrefPg& page, int id)
{
    auto* box = wxDynamicCast(page.GetDlgItem(id), wxCheckBox);
    ASSERT_NE(box, nullptr);
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(e);
}

// Same approach as toggle. Setting one radio button also clears the others in its group before the
// page hears of it.
void pick(CSavePrefPg& page, int id)
{
    auto* r = wxDynamicCast(page.GetDlgItem(id), wxRadioButton);
    ASSERT_NE(r, nullptr);
    r->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, id);
    e.SetEventObject(r);
    r->GetEventHandler()->ProcessEvent(e);
}

// Index in checked equals the HowToCopy value of that button: 0 keeps all folders, 1 image
// folders, 2 same folder only.
struct RadioView
{
    bool checked[3];
    bool enabled;
};

RadioView radios(CSavePrefPg& page)
{
    RadioView v{};
    const int ids[] = {IDC_KEEP_ALL_FOLDERS, IDC_KEEP_IMAGE_FOLDERS, IDC_SAME_FOLDER_ONLY};
    v.enabled = true;
    for (int i = 0; i < 3; ++i) {
        auto* r = wxDynamicCast(page.GetDlgItem(ids[i]), wxRadioButton);
        // A missing control counts as unchecked and turns enabled off, so it shows up as a failed
        // check and not as a crash.
        v.checked[i] = r && r->GetValue();
        v.enabled = v.enabled && r && r->IsEnabled();
    }
    return v;
}

} // namespace

TEST_F(DialogsPreferences, OutOfRangeValueShowsNoRadioAndOkWithoutSessionWarnsAndSaves)
{
    // HowToCopy=5 lies outside 0 to 2, so no button matches it. Both copy flags are 0, so the
    // buttons also start disabled.
    writeIni("[Save Options]\r\nHowToCopy=5\r\nCopyFrames=0\r\nCopyImages=0\r\n");
    CSavePrefPg page;
    CPreferenceSht sheet("Preferences");
    sheet.AddPage(&page);
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    RadioView atStart{}, afterImages{};
    // Has to be set up before DoModal, which blocks until the sheet closes. The lambda only
    // gathers views of the controls; they are checked after the sheet has ended.
    WhenModal([&] {
        atStart = radios(page);
        toggle(page, IDC_COPY_IMAGES);
        afterImages = radios(page);
        // If the button cannot be clicked, ending the sheet with -1 makes DoModal return and the
        // check fail, where otherwise the test would hang.
        if (!Click(&sheet, IDOK)) sheet.EndDialog(-1);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(atStart.enabled);
    EXPECT_FALSE(atStart.checked[0] || atStart.checked[1] || atStart.checked[2]);
    EXPECT_TRUE(afterImages.enabled);
    EXPECT_FALSE(afterImages.checked[0] || afterImages.checked[1] || afterImages.checked[2]);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, LoadResString(24));
    EXPECT_EQ(boxes.Shown()[0].caption, "Stavemark");
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    // Only CopyImages has changed, from 0 to 1; the unmatched 5 is written back as it was read.
    EXPECT_EQ(readIni(), "[Save Options]\r\nHowToCopy=5\r\nCopyFrames=0\r\nCopyImages=1\r\n");
}

TEST_F(DialogsPreferences, ClearingBothBoxesDisablesTheChoiceAndKeepsTheValue)
{
    writeIni("[Save Options]\r\nHowToCopy=1\r\nCopyFrames=1\r\nCopyImages=1\r\n");
    // Must be set before the sheet runs, as the source hands out the member's current value.
    serverMode = 1; // with a session there is no notice
    CSavePrefPg page;
    CPreferenceSht sheet("Preferences");
    sheet.AddPage(&page);
    ScriptedMessageBoxes boxes;
    RadioView atStart{}, cleared{};
    WhenModal([&] {
        atStart = radios(page);
        toggle(page, IDC_COPY_FRAMES);
        toggle(page, IDC_COPY_IMAGES);
        cleared = radios(page);
        if (!Click(&sheet, IDOK)) sheet.EndDialog(-1);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(atStart.enabled);
    EXPECT_TRUE(atStart.checked[1]);
    EXPECT_FALSE(cleared.enabled);
    // Disabled does not mean cleared: the middle button stays checked, and HowToCopy=1 is still
    // written below.
    EXPECT_TRUE(cleared.checked[1]);
    EXPECT_EQ(readIni(), "[Save Options]\r\nHowToCopy=1\r\nCopyFrames=0\r\nCopyImages=0\r\n");
}

TEST_F(DialogsPreferences, PickingARadioChecksOnlyIt)
{
    writeIni("[Save Options]\r\nHowToCopy=0\r\nCopyFrames=1\r\nCopyImages=0\r\n");
    serverMode = 1;
    CSavePrefPg page;
    CPreferenceSht sheet("Preferences");
    sheet.AddPage(&page);
    RadioView picked{};
    WhenModal([&] {
        // The file starts with HowToCopy=0, so the check must move from the first button to the
        // third and be saved as 2.
        pick(page, IDC_SAME_FOLDER_ONLY);
        picked = radios(page);
        if (!Click(&sheet, IDOK)) sheet.EndDialog(-1);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(picked.checked[0]);
    EXPECT_FALSE(picked.checked[1]);
    EXPECT_TRUE(picked.checked[2]);
    EXPECT_EQ(ReadSaveOptions().howToCopy, 2);
}

TEST_F(DialogsPreferences, CancelWritesNothing)
{
    const char* before = "[Save Options]\r\nHowToCopy=2\r\nCopyFrames=0\r\nCopyImages=1\r\n";
    writeIni(before);
    CSavePrefPg page;
    CPreferenceSht sheet("Preferences");
    sheet.AddPage(&page);
    WhenModal([&] {
        // Turns CopyFrames from 0 to 1 and HowToCopy from 2 to 0, so any write on Cancel would
        // alter the file's text.
        toggle(page, IDC_COPY_FRAMES);
        pick(page, IDC_KEEP_ALL_FOLDERS);
        if (!Click(&sheet, IDCANCEL)) sheet.EndDialog(-1);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(readIni(), before);
}

TEST_F(DialogsPreferences, CancelWithoutAFileCreatesNone)
{
    CSavePrefPg page;
    CPreferenceSht sheet("Preferences");
    sheet.AddPage(&page);
    WhenModal([&] {
        toggle(page, IDC_COPY_IMAGES);
        // Closes the window itself instead of pressing Cancel; the result must be IDCANCEL all the
        // same.
        sheet.Close();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(FileExists(SaveOptionsFile()));
}
