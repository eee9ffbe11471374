// The controls over a control host: each element makes its live control and shows its state in
// it; typing committed into a text control is one undo step; a properties edit replaces the
// element by an edited clone that keeps the live control.

#include "FormTestUtil.h"

#include "elements/EditTransaction.h"
#include "elements/UndoRecord.h"
#include "elements/form/ControlEdits.h"
#include "elements/form/Form.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
using namespace ElementType;

// These tests build pages from HTML over a fake control host, which records each live window, and
// check that elements and windows agree. An edit runs inside a transaction that fills an undo
// record, and the transaction's scope closes before the record is read or replayed. An edit puts a
// new element in the page and hands it the old one's window. Undo brings back the earlier element
// object and gives it the window again, so the tests compare pointers as well as values.
class FormElementsControlHost : public TwTest
{
protected:
    // As a fixture member the host outlives the page that a test makes in its body, and its
    // metrics can be set before that page is built.
    FakeControlHost m_host;
};

// One control of each of the eight kinds, in the order in which the test below lists the kinds.
// The options and attributes give each window some state to show.
const char* const kEveryKind = "<form><input name=t value=old maxlength=5><textarea name=a>one\ntwo</textarea>"
                               "<input type=checkbox name=c checked><input type=radio name=r>"
                               "<input type=submit><input type=reset value=Clear>"
                               "<select name=d><option>x<option>y</select>"
                               "<select name=l multiple><option>p<option selected>q<option selected>r</select></form>";
} // namespace

TEST_F(FormElementsControlHost, EachControlMakesItsWindowAndShowsItsState)
{
    CFormPage page(kEveryKind, &m_host);
    ASSERT_EQ(m_host.m_windows.size(), 8u);
    const int kinds[] = {KindEditBox, KindMultiEdit, KindCheckBox, KindRadioButton,
                         KindSubmit,  KindReset,     KindComboBox, KindListBox};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(m_host.m_windows[i]->m_nKind, kinds[i]) << i;
        // The page counts the control ids from 1, each control taking the next.
        EXPECT_EQ(m_host.m_windows[i]->m_nId, static_cast<int>(i) + 2) << i;
        EXPECT_NE(m_host.m_windows[i]->m_pOwner, nullptr) << i;
    }
    // The first control has id 2 and the eighth has 9, so the counter stands at the last id given
    // out, not at the next free one.
    EXPECT_EQ(page.page.m_nControlId, 9);
    auto& w = m_host.m_windows;
    EXPECT_EQ(w[0]->m_strText, "old");
    EXPECT_EQ(w[0]->m_nLimit, 5);
    EXPECT_EQ(w[1]->m_strText, "one\ntwo");
    EXPECT_TRUE(w[2]->m_bChecked);
    EXPECT_FALSE(w[3]->m_bChecked);
    EXPECT_EQ(w[4]->m_strText, "Submit"); // shown, not written
    EXPECT_EQ(w[5]->m_strText, "Clear");
    EXPECT_EQ(w[6]->m_items, (std::vector<CString>{"x", "y"}));
    EXPECT_EQ(w[6]->m_selected, std::vector<int>{0}); // none selected: the first shows
    // Indexes count from 0, so the selected options q and r are 1 and 2.
    EXPECT_EQ(w[7]->m_selected, (std::vector<int>{1, 2}));
    // The default caption belongs to the window alone; writing it out would add an attribute that
    // the page never had.
    EXPECT_EQ(page.Write().find("value=\"Submit\""), std::string::npos);
}

TEST_F(FormElementsControlHost, SizesFollowTheHostMetrics)
{
    // The metrics are changed before the page is made, so that its controls are measured with
    // them.
    m_host.m_metrics.m_nBaseX = 10;
    m_host.m_metrics.m_nBaseY = 20;
    CFormPage page("<form><input name=t size=4><input type=checkbox name=c><input type=submit value=Go>"
                   "<select name=s><option>a rather long option text</select></form>",
                   &m_host);
    auto controls = FindAll<CFormControl>(page.page, FormControl);
    ASSERT_EQ(controls.size(), 4u);
    const CControlMetrics& m = m_host.m_metrics;
    // Four characters of base width 10 give 40, plus a border on each side.
    EXPECT_EQ(controls[0]->GetWidth(), 10 * 4 + 2 * m.m_nBorder);
    EXPECT_EQ(controls[0]->GetHeight(), m.m_nTextHeight + 2 * m.m_nFrame);
    // The division is in integers: 70 / 4 gives a width of 17, and 140 / 8 below gives a height of
    // 17.
    EXPECT_EQ(controls[1]->GetWidth(), 10 * 7 / 4);
    EXPECT_EQ(controls[1]->GetHeight(), 20 * 7 / 8);
    // The two letters of the caption take 6 each and the padding is twice the base width: 12 + 20
    // = 32. The height is 15 plus half the base height, 25.
    EXPECT_EQ(controls[2]->GetWidth(), 2 * 6 + 10 * 2);
    EXPECT_EQ(controls[2]->GetHeight(), 15 + 20 / 2);
    // A long option widens the drop-down, never beyond ten of the widest characters.
    EXPECT_EQ(controls[3]->GetWidth(), 10 * m.m_nMaxCharWidth);
    EXPECT_EQ(controls[0]->GetLayoutExtent().cx, controls[0]->GetWidth() + 2 * m.m_nFrame);
}

// An input keeps its text in the value attribute and a textarea keeps it as content, so both ways
// of writing are tried. The typed quotes must come out as entities in both.
TEST_F(FormElementsControlHost, TypedTextIsCommittedAsOneUndoStep)
{
    const struct
    {
        const char* html;
        const char* before;
        const char* after;
    } cases[] = {
        {"<form><input name=t value=old></form>", "value = \"old\"", "value = \"new &quot;text&quot;\""},
        {"<form><textarea name=t>old</textarea></form>", ">old</textarea>", ">new &quot;text&quot;</textarea>"},
    };
    for (const auto& c : cases) {
        // Each case has its own host, so window 0 is that case's only control.
        FakeControlHost host;
        CFormPage page(c.html, &host);
        auto controls = FindAll<CFormControl>(page.page, FormControl);
        ASSERT_EQ(controls.size(), 1u);
        FakeControlWindow* window = host.m_windows.at(0);

        // Leaving a control whose text was not changed records nothing.
        CUndoRecord none;
        {
            CEditTransaction transaction(&none);
            // Getting the same element back means that no replacement was made.
            EXPECT_EQ(CommitEditedText(*controls[0], &transaction), controls[0]);
        }
        EXPECT_FALSE(none.HasActions());

        window->Type("new \"text\"");
        CUndoRecord record;
        // The caret starts on the element that is about to be replaced. The commit must move it to
        // the new element, or it would point to one that is no longer in the page.
        CHtmlNode* caret = controls[0];
        CFormControl* now;
        {
            CEditTransaction transaction(&record);
            now = CommitEditedText(*controls[0], &transaction, &caret);
        }
        EXPECT_EQ(record.GetActionCount(), 1) << c.html;
        ASSERT_NE(now, controls[0]);
        EXPECT_EQ(caret, now);
        // The live window is kept across the edit, and only its owner changes.
        EXPECT_EQ(window->m_pOwner, now);
        EXPECT_FALSE(window->IsModified());
        EXPECT_NE(page.Write().find(c.after), std::string::npos) << page.Write();

        // This transaction is given no record, so it serves to replay steps in both directions
        // without recording them.
        CEditTransaction replay;
        record.Undo(&replay);
        EXPECT_NE(page.Write().find(c.before), std::string::npos) << page.Write();
        // Undo puts back the very element that was replaced, not a copy, and the window shows its
        // old text again.
        EXPECT_EQ(window->m_pOwner, controls[0]);
        EXPECT_EQ(window->m_strText, "old");
        record.Redo(&replay);
        EXPECT_NE(page.Write().find(c.after), std::string::npos) << page.Write();
        EXPECT_EQ(window->m_pOwner, now);
        EXPECT_EQ(window->m_strText, "new \"text\"");
    }
}

// The first two names differ only in case and form one group; the third button is in a group of
// its own and must stay checked.
TEST_F(FormElementsControlHost, CheckingARadioButtonUnchecksItsNamesakesInOneStep)
{
    CFormPage page("<form><input type=radio name=Pick value=a checked><input type=radio name=pick value=b>"
                   "<input type=radio name=other value=c checked></form>",
                   &m_host);
    auto radios = FindAll<CFormRadioButton>(page.page, FormRadioButton);
    ASSERT_EQ(radios.size(), 3u);
    CControlAttributes values = radios[1]->GetAttributes();
    values.m_bChecked = 1;
    CUndoRecord record;
    {
        CEditTransaction transaction(&record);
        ApplyControlProperties(*radios[1], values, &transaction);
    }
    // The edit replaced elements in the page, so they are looked up again; the pointers in radios
    // still mean the buttons from before the edit.
    auto after = FindAll<CFormRadioButton>(page.page, FormRadioButton);
    EXPECT_EQ(after[0]->m_bChecked, 0);
    EXPECT_EQ(after[1]->m_bChecked, 1);
    EXPECT_EQ(after[2]->m_bChecked, 1);
    // The windows outlive the replaced elements, so their indexes still follow the order in which
    // the page made them.
    EXPECT_FALSE(m_host.m_windows[0]->m_bChecked);
    EXPECT_TRUE(m_host.m_windows[1]->m_bChecked);
    CEditTransaction replay;
    record.Undo(&replay);
    auto undone = FindAll<CFormRadioButton>(page.page, FormRadioButton);
    // One Undo takes back both changes, and the first button is again the original object.
    EXPECT_EQ(undone[0], radios[0]);
    EXPECT_EQ(undone[0]->m_bChecked, 1);
    EXPECT_EQ(undone[1]->m_bChecked, 0);
    EXPECT_TRUE(m_host.m_windows[0]->m_bChecked);
    EXPECT_FALSE(m_host.m_windows[1]->m_bChecked);
}

TEST_F(FormElementsControlHost, SelectPropertiesReplaceTheOptions)
{
    CFormPage page("<form><select name=s><option>old</select></form>", &m_host);
    // The lookup goes by the general control type and the result is used as a select, which holds
    // because the select is the page's only control.
    auto selects = FindAll<CFormSelect>(page.page, FormControl);
    ASSERT_EQ(selects.size(), 1u);
    CControlAttributes values = selects[0]->GetAttributes();
    values.m_options.clear();
    COptionDefinition option;
    option.m_strText = "first";
    values.m_options.push_back(option);
    // The list holds a copy of the first option, so the same variable can be changed and added
    // again as the second.
    option.m_strText = "second";
    option.m_bSelected = 1;
    option.m_bHasValue = true;
    option.m_strValue = "2";
    values.m_options.push_back(option);
    CUndoRecord record;
    {
        CEditTransaction transaction(&record);
        ApplyControlProperties(*selects[0], values, &transaction);
    }
    EXPECT_EQ(m_host.m_windows[0]->m_items, (std::vector<CString>{"first", "second"}));
    EXPECT_EQ(m_host.m_windows[0]->m_selected, std::vector<int>{1});
    // The first option was given no value, so it is written without the attribute. The line break
    // stands between options, not after the last one.
    EXPECT_NE(page.Write().find("<option>first\r\n<option selected value = \"2\">second</select>"), std::string::npos)
        << page.Write();
    CEditTransaction replay;
    record.Undo(&replay);
    EXPECT_EQ(m_host.m_windows[0]->m_items, std::vector<CString>{"old"});
    EXPECT_NE(page.Write().find("<option>old</select>"), std::string::npos);
}

TEST_F(FormElementsControlHost, ControlOutOfThePageIsHiddenAndDisabled)
{
    CFormPage page("<form><input name=t></form>", &m_host);
    auto controls = FindAll<CFormControl>(page.page, FormControl);
    ASSERT_EQ(controls.size(), 1u);
    FakeControlWindow* window = m_host.m_windows.at(0);
    EXPECT_TRUE(controls[0]->PlaceWindow(10, 20));
    EXPECT_TRUE(window->m_bVisible);
    EXPECT_EQ(window->m_rect[0], 10 + m_host.m_metrics.m_nFrame);
    EXPECT_EQ(window->m_rect[2], controls[0]->GetWidth());
    // Drawn again at the same place, it is not moved again.
    controls[0]->PlaceWindow(10, 20);
    // The counter shows that the second call, with an unchanged position, left the window alone.
    EXPECT_EQ(window->m_nMoves, 1);

    // Unregistering stands for the control leaving the page. From then on PlaceWindow returns
    // false and does not show the window.
    controls[0]->UnregisterName();
    EXPECT_FALSE(window->m_bVisible);
    EXPECT_FALSE(window->m_bEnabled);
    EXPECT_FALSE(controls[0]->PlaceWindow(10, 20));
    // Registering enables the window again, and the next successful placement makes it visible.
    controls[0]->RegisterName();
    EXPECT_TRUE(window->m_bEnabled);
    EXPECT_TRUE(controls[0]->PlaceWindow(10, 20));
    EXPECT_TRUE(window->m_bVisible);
}

TEST_F(FormElementsControlHost, WithoutAHostControlsMeasureThroughTheLayoutRoutine)
{
    struct Restore
    {
        // The routine is static and would leak into later tests, so a destructor resets it however
        // this test ends.
        ~Restore() { CFormControl::s_measureRoutine = nullptr; }
    } restore;
    const std::string html = "<form><input type=submit value=Go></form>";
    const CControlMetrics defaults;
    // Each call builds a new page, so the button is measured with the routine set at that moment.
    // A missing button gives -1, which matches neither expected width.
    auto widthOf = [&] {
        CFormPage page(html);
        auto buttons = FindAll<CFormControl>(page.page, FormControl);
        return buttons.empty() ? -1 : buttons[0]->GetWidth();
    };
    EXPECT_EQ(widthOf(), 2 * defaults.m_nAveCharWidth + 2 * defaults.m_nBaseX);
    // At 11 units a character the caption measures 22, and the same padding as before is added to
    // it.
    CFormControl::s_measureRoutine = [](const CString& text) { return CControlSize{text.GetLength() * 11, 13}; };
    EXPECT_EQ(widthOf(), 2 * 11 + 2 * defaults.m_nBaseX);
}
