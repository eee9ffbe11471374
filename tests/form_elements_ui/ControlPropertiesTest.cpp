// The properties command of a form control: the kind's dialog gets the element's values, OK
// replaces the element by an edited clone as one undo step, anything else changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/form_elements/FormTestUtil.h"
#include "tests/support/TestSupport.h"
#include "view/PageView.h"
#include "view/formctl_ui/ControlProperties.h"
#include "view/insert/ViewDialogHooks.h"

namespace {
using namespace ElementType;

// Fixture for tests that edit controls with no window. Load() puts a fresh page into the view,
// Write() turns that page back into markup for comparison, and Controls() searches the page again
// on each call. Tests ask Controls() again after an edit, because the element found before may no
// longer be the one in the page.
class FormElementsProperties : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        // The hooks are one shared object reached through ViewDialogHooks(), so each test starts
        // from empty ones and cannot be answered by a hook another test left behind.
        ViewDialogHooks() = CViewDialogHooks();
    }
    void TearDown() override
    {
        // Some hooks hold lambdas that captured a test's local string by reference. Clearing them
        // here keeps such a lambda from being called after its string is gone.
        ViewDialogHooks() = CViewDialogHooks();
        TwTest::TearDown();
    }
    void Load(const std::string& html)
    {
        auto page = std::make_unique<CHTMLDoc>();
        // The factory has to be in place before LoadBuffer() reads the markup, and the page keeps
        // a plain pointer to it.
        page->m_pFactory = &m_factory;
        page->LoadBuffer(html);
        m_view.Resize(700, 500);
        m_view.SetPage(std::move(page));
    }
    std::string Write()
    {
        CMemoryHtmlFormatter out(false);
        m_view.GetPage().WriteHtml(out);
        return out.Take();
    }
    std::vector<CFormControl*> Controls() { return FindAll<CFormControl>(m_view.GetPage(), FormControl); }

    // Declared before m_view because members are destroyed in reverse order: the view, and the
    // page it holds, go first while the factory they point to still exists.
    CFormElementFactory m_factory;
    CPageView m_view;
};

} // namespace

TEST_F(FormElementsProperties, OkReplacesTheControlInOneUndoStepAndCancelChangesNothing)
{
    // Each row pairs one kind of control with the hook its dialog goes through. The text box and
    // the text area share the textBox hook and differ in m_nType; submit and reset buttons share
    // the button hook and differ in m_bSubmit.
    const struct
    {
        const char* html;
        std::function<void(CViewDialogHooks&, std::string& seen)> hook; // answers OK, notes what it was given
        const char* seen;                                               // what the dialog was filled with
        const char* after;                                              // a piece of the page afterwards
    } cases[] = {
        {"<form><input name=t value=old size=9 maxlength=20></form>",
         [](CViewDialogHooks& h, std::string& seen) {
             h.textBox = [&seen](CTextBoxValues& v) {
                 // Joined as name|value|width|max length|type, so size=9 and maxlength=20 give
                 // "t|old|9|20|0", where 0 is the type of a plain text box.
                 seen = std::string(v.m_strName.c_str()) + "|" + v.m_strValue.c_str() + "|" +
                        std::to_string(v.m_nWidth) + "|" + std::to_string(v.m_nMaxLength) + "|" +
                        std::to_string(v.m_nType);
                 v.m_strValue = "new";
                 v.m_nType = CTextBoxValues::Password;
                 return true;
             };
         },
         "t|old|9|20|0", "type = password name = \"t\" size = 9 maxlength = 20 value = \"new\""},
        {"<form><textarea name=a rows=2 cols=30>text</textarea></form>",
         [](CViewDialogHooks& h, std::string& seen) {
             h.textBox = [&seen](CTextBoxValues& v) {
                 // The text between the tags arrives as m_strValue, rows=2 as m_nLines, and the
                 // type is 3, which gives "text|2|3".
                 seen = std::string(v.m_strValue.c_str()) + "|" + std::to_string(v.m_nLines) + "|" +
                        std::to_string(v.m_nType);
                 v.m_nLines = 5;
                 return true;
             };
         },
         "text|2|3", "rows = 5 cols = 30>text</textarea>"},
        {"<form><input type=checkbox name=c value=yes></form>",
         [](CViewDialogHooks& h, std::string& seen) {
             h.checkBox = [&seen](CToggleValues& v) {
                 seen = std::string(v.m_strName.c_str()) + "|" + v.m_strValue.c_str() + (v.m_bChecked ? "|on" : "|off");
                 v.m_bChecked = true;
                 return true;
             };
         },
         "c|yes|off", "value = \"yes\" checked"},
        {"<form><input type=reset value=Clear name=r></form>",
         [](CViewDialogHooks& h, std::string& seen) {
             h.button = [&seen](CButtonValues& v) {
                 seen = std::string(v.m_strName.c_str()) + "|" + v.m_strLabel.c_str() +
                        (v.m_bSubmit ? "|submit" : "|reset");
                 // Turning the reset button into a submit button must change the written type
                 // while the name the hook left alone stays "r".
                 v.m_bSubmit = true;
                 v.m_strLabel = "Go";
                 return true;
             };
         },
         "r|Clear|reset", "type=\"submit\" value=\"Go\" name=\"r\""},
        {"<form><select name=s size=3><option>a<option selected>b</select></form>",
         [](CViewDialogHooks& h, std::string& seen) {
             h.listBox = [&seen](CListBoxValues& v) {
                 // Joined as name|height|number of options|kind, so size=3 with two options gives
                 // "s|3|2|list".
                 seen = std::string(v.m_strName.c_str()) + "|" + std::to_string(v.m_nHeight) + "|" +
                        std::to_string(v.m_items.size()) + (v.m_bListBox ? "|list" : "|drop");
                 // Drops the selected option b, so the expected markup goes straight from option a
                 // to the closing tag.
                 v.m_items.pop_back();
                 v.m_nHeight = 2;
                 return true;
             };
         },
         "s|3|2|list", " SIZE=2>\n<option>a</select>"},
    };
    // Every case runs twice on the same page, first with Cancel and then with OK. The cancelled
    // run has to leave the undo history empty, or the check for a single step at the end would not
    // hold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        Load(c.html);
        const std::string before = Write();
        // Cancel: nothing changes and no step is recorded.
        ViewDialogHooks() = CViewDialogHooks();
        std::string seen;
        // All four hooks refuse, so the loop need not know which dialog the control at hand opens.
        ViewDialogHooks().textBox = [](CTextBoxValues&) { return false; };
        ViewDialogHooks().checkBox = [](CToggleValues&) { return false; };
        ViewDialogHooks().button = [](CButtonValues&) { return false; };
        ViewDialogHooks().listBox = [](CListBoxValues&) { return false; };
        ASSERT_EQ(Controls().size(), 1u);
        EXPECT_FALSE(EditControlProperties(m_view, *Controls()[0]));
        EXPECT_EQ(Write(), before);
        EXPECT_FALSE(m_view.CanUndo());

        // Replaces one of the four refusing hooks. If the command opened a dialog of another kind,
        // that hook would still answer false and the edit below would fail.
        c.hook(ViewDialogHooks(), seen);
        // Kept for comparing addresses after the edit; it is not dereferenced once the edit has
        // run.
        CFormControl* old = Controls()[0];
        EXPECT_TRUE(EditControlProperties(m_view, *old));
        EXPECT_EQ(seen, c.seen);
        EXPECT_NE(Write().find(c.after), std::string::npos) << Write();
        ASSERT_EQ(Controls().size(), 1u);
        EXPECT_NE(Controls()[0], old);
        ASSERT_TRUE(m_view.Undo());
        EXPECT_EQ(Write(), before);
        // One Undo() brought back the old markup and nothing is left to undo, so replacing the
        // control was a single step.
        EXPECT_FALSE(m_view.CanUndo());
    }
}

// The first two buttons are named "Ship" and "ship", which shows that names are matched without
// regard to case. The third is checked under another name and must stay checked.
TEST_F(FormElementsProperties, CheckingARadioButtonUnchecksItsNamesakeInTheSameStep)
{
    Load("<form><input type=radio name=Ship value=a checked><input type=radio name=ship value=b>"
         "<input type=radio name=other value=c checked></form>");
    const std::string before = Write();
    ViewDialogHooks().radioButton = [](CToggleValues& v) {
        v.m_bChecked = true;
        return true;
    };
    ASSERT_EQ(Controls().size(), 3u);
    ASSERT_TRUE(EditControlProperties(m_view, *Controls()[1]));
    // Collected again, since the edit may have put new elements in place of both the checked and
    // the unchecked button.
    const auto controls = Controls();
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_FALSE(static_cast<CFormToggle*>(controls[0])->m_bChecked);
    EXPECT_TRUE(static_cast<CFormToggle*>(controls[1])->m_bChecked);
    EXPECT_TRUE(static_cast<CFormToggle*>(controls[2])->m_bChecked); // another name
    // A single Undo() has to restore both buttons; a separate step for the namesake would leave
    // the markup different from before.
    ASSERT_TRUE(m_view.Undo());
    EXPECT_EQ(Write(), before);
    EXPECT_FALSE(m_view.CanUndo());
}

// The expected ids follow a pattern. Each class has a base, 40044 for check boxes, radio buttons
// and buttons, 40048 for text, 40052 for list boxes and 40056 for combo boxes. Properties is the
// base, Insert Anchor base + 1, Rename base + 2 and Delete base + 3. A control with an id offers
// Rename and Delete, one without it offers Insert, so a text box with an id gives 40048, 40050 and
// 40051.
TEST_F(FormElementsProperties, TheContextMenuOffersPropertiesAndTheAnchorCommands)
{
    // control, the menu's texts and ids
    const struct
    {
        const char* html;
        std::vector<std::string> texts;
        std::vector<int> ids;
    } cases[] = {
        {"<input type=checkbox name=c>", {"Check Box Properties", "Insert Anchor..."}, {40044, 40045}},
        {"<input type=submit id=go>",
         {"Button Properties", "Rename Anchor...", "Delete Anchor"},
         {40044, 40046, 40047}},
        {"<input type=reset>", {"Button Properties", "Insert Anchor..."}, {40044, 40045}},
        {"<input type=radio name=r>", {"Radio Button Properties", "Insert Anchor..."}, {40044, 40045}},
        {"<input name=t id=box>", {"Text Box Properties", "Rename Anchor...", "Delete Anchor"}, {40048, 40050, 40051}},
        {"<textarea name=a></textarea>", {"Multi-line Text Box Properties", "Insert Anchor..."}, {40048, 40049}},
        {"<select name=l size=3><option>x</select>", {"List Box Properties", "Insert Anchor..."}, {40052, 40053}},
        {"<select name=d><option>x</select>", {"Combo Box Properties", "Insert Anchor..."}, {40056, 40057}},
    };
    for (const auto& c : cases) {
        Load(std::string("<form>") + c.html + "</form>");
        ASSERT_EQ(Controls().size(), 1u) << c.html;
        std::vector<std::string> texts;
        std::vector<int> ids;
        for (const CControlMenuItem& item : ControlMenuItems(*Controls()[0])) {
            texts.push_back(item.m_strText.c_str());
            ids.push_back(item.m_nId);
        }
        EXPECT_EQ(texts, c.texts) << c.html;
        EXPECT_EQ(ids, c.ids) << c.html;
    }
}

TEST_F(FormElementsProperties, TheAnchorCommandsNameTheControlAsOneStepEach)
{
    Load("<form><input name=t value=v></form>");
    const std::string before = Write();
    ViewDialogHooks().anchor = [](CString& name) {
        // The hook receives the current anchor name. It is empty on Insert, which gives "first",
        // and holds that name on Rename, which gives "second".
        name = name.IsEmpty() ? "first" : "second";
        return true;
    };
    ASSERT_TRUE(RunControlCommand(m_view, *Controls()[0], 40049)); // Insert Anchor
    EXPECT_NE(Write().find("value = \"v\" ID=\"first\">"), std::string::npos) << Write();
    ASSERT_TRUE(RunControlCommand(m_view, *Controls()[0], 40050)); // Rename Anchor
    EXPECT_NE(Write().find("ID=\"second\">"), std::string::npos) << Write();
    ASSERT_TRUE(RunControlCommand(m_view, *Controls()[0], 40051)); // Delete Anchor
    // Deleting the anchor leaves no empty ID attribute behind: the markup is the same as before
    // the first command.
    EXPECT_EQ(Write(), before);
    // Another class's ids are not this control's.
    EXPECT_FALSE(RunControlCommand(m_view, *Controls()[0], 40045));
    // Three commands succeeded and the refused one must not have added a step, so exactly three
    // undos empty the history.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(m_view.Undo()) << step;
    EXPECT_EQ(Write(), before);
    EXPECT_FALSE(m_view.CanUndo());
}
