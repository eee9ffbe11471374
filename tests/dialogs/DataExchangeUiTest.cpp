// Dialog data exchange between members and controls, as the dialogs' DoDataExchange uses it.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/base/ContextHelpDialog.h"
#include "platform/core/NumberText.h"
#include "platform/core/wx/WxText.h"
#include "tests/dialogs/WxTestApp.h"
#include "tests/support/TestSupport.h"

namespace {

// A small dialog that holds one member for each kind of control the exchange handles. Its starting
// values differ from what fresh controls show (empty fields, a clear box, no choice), so a
// transfer that did nothing would be noticed. Window building and data exchange meet only through
// the numeric control ids, which must agree in both methods.
class TableNameDlg : public CContextHelpDialog
{
public:
    TableNameDlg() : CContextHelpDialog(202, nullptr) {}
    CString m_strTableName = "st_product";
    int m_nColumns = 3;
    double m_dRate = 7.25;
    int m_bValidate = 1;
    // Position inside the radio group that starts at 1222, counted from zero: 1 stands for button
    // 1223, 0 for 1222.
    int m_nArea = 1;
    int m_nUnit = 2;
    CString m_strShipBy = "UPS";
    // The refusal rows of the decimal comma test expect this 10 to be still here, so no accepted
    // row there may use 10 as its value.
    double m_dLessThan = 10;

    template <typename T> T* ctrl(int id) { return Control<T>(this, id); }

protected:
    bool BuildWindow(wxWindow* parent) override
    {
        if (!Create(parent, wxID_ANY, "Table Name")) return false;
        auto* col = new wxBoxSizer(wxVERTICAL);
        col->Add(new wxTextCtrl(this, 1015));
        col->Add(new wxTextCtrl(this, 1016));
        col->Add(new wxTextCtrl(this, 1221));
        col->Add(new wxCheckBox(this, 1005, "&Validate"));
        // wxRB_GROUP opens a group, and buttons made after it join until the next one with that
        // style. Creation order therefore matters: 1222 and 1223 belong together, while 1224
        // starts a group of its own.
        col->Add(new wxRadioButton(this, 1222, "State", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
        col->Add(new wxRadioButton(this, 1223, "Zip"));
        col->Add(new wxRadioButton(this, 1224, "Other group", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
        wxString units[] = {"Pixels", "Percent", "Points"};
        col->Add(new wxChoice(this, 1030, wxDefaultPosition, wxDefaultSize, 3, units));
        wxString ways[] = {"FedEx", "UPS Ground", "Mail"};
        col->Add(new wxComboBox(this, 1231, "", wxDefaultPosition, wxDefaultSize, 3, ways));
        // Made directly before field 1225, whose refusal message is expected to call it "Less
        // Than", without the ampersand and the colon. Fields 1016 and 1221 have no such text, and
        // the messages expected for them name no field.
        col->Add(new wxStaticText(this, wxID_ANY, "&Less Than:"));
        col->Add(new wxTextCtrl(this, 1225));
        col->Add(new wxButton(this, IDOK, "OK"));
        SetSizerAndFit(col);
        return true;
    }
    // One list serves both directions: pDX decides whether members go to the controls or controls
    // to the members.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1015, m_strTableName);
        DDX_Text(pDX, 1016, m_nColumns);
        DDX_Text(pDX, 1221, m_dRate);
        DDX_Check(pDX, 1005, m_bValidate);
        DDX_Radio(pDX, 1222, m_nArea);
        DDX_CBIndex(pDX, 1030, m_nUnit);
        DDX_CBString(pDX, 1231, m_strShipBy);
        DDX_Text(pDX, 1225, m_dLessThan);
        DDX_Text(pDX, 9999, m_strTableName); // no such control: skipped
    }
};

class DialogsDataExchange : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // A fatal failure in SetUp makes Google Test skip the test body, so no window is created
        // without a display.
        ASSERT_TRUE(WxStarted()) << "no display: window tests run under xvfb-run";
    }
};

} // namespace

TEST_F(DialogsDataExchange, MembersToControlsAndBack)
{
    TableNameDlg dlg;
    ASSERT_TRUE(dlg.CreateDialogWindow());
    EXPECT_EQ(dlg.ctrl<wxTextCtrl>(1015)->GetValue(), "st_product");
    EXPECT_EQ(dlg.ctrl<wxTextCtrl>(1016)->GetValue(), "3");
    EXPECT_EQ(dlg.ctrl<wxTextCtrl>(1221)->GetValue(), "7.25");
    EXPECT_TRUE(dlg.ctrl<wxCheckBox>(1005)->GetValue());
    EXPECT_TRUE(dlg.ctrl<wxRadioButton>(1223)->GetValue());
    EXPECT_EQ(dlg.ctrl<wxChoice>(1030)->GetSelection(), 2);
    EXPECT_EQ(dlg.ctrl<wxComboBox>(1231)->GetSelection(), 1); // "UPS Ground" starts with "UPS"

    // ChangeValue sets the text without sending a text event. The single byte 0xE9 must come back
    // unchanged below, which checks the conversion both ways.
    dlg.ctrl<wxTextCtrl>(1015)->ChangeValue(ToWx("caf\xe9"));
    dlg.ctrl<wxTextCtrl>(1016)->ChangeValue(" 12 ");
    dlg.ctrl<wxTextCtrl>(1221)->ChangeValue("0.5");
    dlg.ctrl<wxCheckBox>(1005)->SetValue(false);
    // Checking 1222 clears 1223 in the same group, so m_nArea goes from 1 to 0.
    dlg.ctrl<wxRadioButton>(1222)->SetValue(true);
    dlg.ctrl<wxChoice>(1030)->SetSelection(0);
    dlg.ctrl<wxComboBox>(1231)->SetSelection(2);
    ASSERT_TRUE(Click(&dlg, IDOK));
    EXPECT_EQ(dlg.GetReturnCode(), IDOK);
    EXPECT_EQ(dlg.m_strTableName, "caf\xe9");
    EXPECT_EQ(dlg.m_nColumns, 12);
    EXPECT_DOUBLE_EQ(dlg.m_dRate, 0.5);
    EXPECT_EQ(dlg.m_bValidate, 0);
    EXPECT_EQ(dlg.m_nArea, 0);
    EXPECT_EQ(dlg.m_nUnit, 0);
    EXPECT_EQ(dlg.m_strShipBy, "Mail");
}

TEST_F(DialogsDataExchange, BadNumberKeepsTheDialogAndItsMembers)
{
    struct Case
    {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {1016, "12x", "Please enter an integer."},
        {1016, "", "Please enter an integer."},
        {1221, "abc", "Please enter a number."},
    };
    for (const Case& c : cases) {
        TableNameDlg dlg;
        ASSERT_TRUE(dlg.CreateDialogWindow());
        dlg.ctrl<wxTextCtrl>(c.id)->ChangeValue(c.text);
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        // Sets a known code first: an accepted OK would replace it with IDOK, so a 0 after the
        // click shows that the dialog was not ended.
        dlg.SetReturnCode(0);
        ASSERT_TRUE(Click(&dlg, IDOK));
        EXPECT_EQ(dlg.GetReturnCode(), 0) << c.text;
        EXPECT_EQ(boxes.Texts(), (std::vector<CString>{c.message})) << c.text;
        // Both members are checked in every row. With "abc" in 1221, field 1016 still holds "3",
        // so the column count stays 3 either way.
        EXPECT_EQ(dlg.m_nColumns, 3);
        EXPECT_DOUBLE_EQ(dlg.m_dRate, 7.25);
    }
}

// A number field reads the user's decimal comma as well as the point; one it cannot read is
// refused with a message naming the field by its label, and the text typed stays.
TEST_F(DialogsDataExchange, NumbersTakeTheDecimalCommaAndARefusalNamesTheField)
{
    // Set once ahead of the loop so that all rows run with a comma as the user's separator.
    SetUserDecimalSeparator(',');
    // "4,90" and "4.90" both give 4.9. "1.000,50" mixes a thousands point with a decimal comma and
    // is refused, not read as 1000.5.
    struct Case
    {
        const char* text;
        double value; // 10: refused
        const char* message;
    } cases[] = {
        {"4,90", 4.9, nullptr},
        {"4.90", 4.9, nullptr},
        {"4,9x", 10, "\"Less Than\" must be a number, such as 3.50 or 3,50; \"4,9x\" is not one."},
        {"1.000,50", 10, "\"Less Than\" must be a number, such as 3.50 or 3,50; \"1.000,50\" is not one."},
    };
    for (const Case& c : cases) {
        TableNameDlg dlg;
        ASSERT_TRUE(dlg.CreateDialogWindow());
        dlg.ctrl<wxTextCtrl>(1225)->ChangeValue(c.text);
        ScriptedMessageBoxes boxes;
        // Only refusal rows script an answer; the accepted ones must show no box at all, which the
        // empty list below checks.
        if (c.message) boxes.Answer(IDOK);
        dlg.SetReturnCode(0);
        ASSERT_TRUE(Click(&dlg, IDOK));
        EXPECT_DOUBLE_EQ(dlg.m_dLessThan, c.value) << c.text;
        EXPECT_EQ(dlg.GetReturnCode(), c.message ? 0 : IDOK) << c.text;
        EXPECT_EQ(boxes.Texts(), c.message ? std::vector<CString>{c.message} : std::vector<CString>{}) << c.text;
        // Holds for accepted rows too: "4.90" is not rewritten with a comma or shortened to 4.9.
        EXPECT_EQ(dlg.ctrl<wxTextCtrl>(1225)->GetValue(), c.text) << "the text typed stays";
    }
    SetUserDecimalSeparator(0);
}
