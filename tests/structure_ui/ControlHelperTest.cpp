// Control<T>: the control asked for when it is there; otherwise a failed test and a hidden
// stand-in that takes the caller's next calls harmlessly.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "tests/dialogs/WxTestApp.h"

namespace {

// Runs the control lookup against a small dialog built anew for each test, first with ids that are
// there, then with a missing id, a wrong class and no parent. Expected failures are caught by
// gtest's own checking macros, so they count as passes here, and their text is compared as a part
// of the message. After each caught failure the test goes on to use what the lookup handed back.
constexpr int kName = 4101;
constexpr int kAgree = 4102;
constexpr int kAbsent = 4199;

// A dialog with a text field and a check box, destroyed with the test.
class StructureControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs, which is why it checks the
        // dialog for null.
        ASSERT_TRUE(WxStarted()) << "no display: window tests run under xvfb-run";
        dialog = new wxDialog(nullptr, wxID_ANY, "controls");
        name = new wxTextCtrl(dialog, kName, "Ada");
        agree = new wxCheckBox(dialog, kAgree, "Agree");
    }
    void TearDown() override
    {
        // The dialog owns both controls, so they go with it and must not be deleted here.
        if (dialog) dialog->Destroy();
    }
    wxDialog* dialog = nullptr;
    wxTextCtrl* name = nullptr;
    wxCheckBox* agree = nullptr;
};

} // namespace

TEST_F(StructureControl, ReturnsThePresentControl)
{
    EXPECT_EQ(Control<wxTextCtrl>(dialog, kName), name);
    EXPECT_EQ(Control<wxCheckBox>(dialog, kAgree), agree);
    // A base class finds the same control.
    EXPECT_EQ(Control<wxWindow>(dialog, kAgree), agree);
}

TEST_F(StructureControl, FailsOnAMissingIdAndHandsOutAStandIn)
{
    wxTextCtrl* got = nullptr;
    // The nonfatal form of the macro runs its statement in place, so it can assign the local
    // variable.
    EXPECT_NONFATAL_FAILURE(got = Control<wxTextCtrl>(dialog, kAbsent),
                            "no control 4199 of class wxTextCtrl in wxDialog");
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, name);
    EXPECT_NE(wxGetTopLevelParent(got), dialog);
    EXPECT_FALSE(got->IsShown());
    // The stand-in takes calls like any control.
    got->SetValue("ignored");
    EXPECT_EQ(got->GetValue(), "ignored");
    EXPECT_EQ(name->GetValue(), "Ada");
}

TEST_F(StructureControl, FailsOnAControlOfAnotherClass)
{
    wxCheckBox* got = nullptr;
    EXPECT_NONFATAL_FAILURE(got = Control<wxCheckBox>(dialog, kName),
                            "no control 4101 of class wxCheckBox in wxDialog (the control with "
                            "that id is a wxTextCtrl)");
    ASSERT_NE(got, nullptr);
    // The two control classes are unrelated, so their pointers compare only as the common base.
    EXPECT_NE(static_cast<wxWindow*>(got), static_cast<wxWindow*>(name));
    got->SetValue(true);
    EXPECT_TRUE(got->GetValue());
    EXPECT_FALSE(agree->GetValue());
}

TEST_F(StructureControl, TheFailureNamesTheCallersLine)
{
    ::testing::TestPartResultArray failures;
    int line = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter recorder(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The call must stay on the very next line: anything put between the two, even a comment,
        // makes the expected number wrong.
        line = __LINE__ + 1;
        Control<wxTextCtrl>(dialog, kAbsent);
    }
    ASSERT_EQ(failures.size(), 1);
    // Stops on null, because building a string from it below would be undefined.
    ASSERT_NE(failures.GetTestPartResult(0).file_name(), nullptr);
    EXPECT_TRUE(std::string(failures.GetTestPartResult(0).file_name()).ends_with("ControlHelperTest.cpp"));
    EXPECT_EQ(failures.GetTestPartResult(0).line_number(), line);
}

TEST_F(StructureControl, FailsWithoutAParent)
{
    wxWindow* got = nullptr;
    EXPECT_NONFATAL_FAILURE(got = Control<wxWindow>(nullptr, kName), "no control 4101 of class wxWindow in no parent");
    ASSERT_NE(got, nullptr);
    EXPECT_FALSE(got->IsEnabled() && got->IsShown());
}
