// The form-field dialogs without windows: their OK checks as tables, the element each one inserts
// (written HTML against golden files), and each change of an existing field or form as one undo
// step that gives back the page byte for byte.

#include "tests/form_elements/FormTestUtil.h"

#include "editor/formdialogs/FormFieldModels.h"
#include "editor/formdialogs/FormPropertiesModel.h"
#include "editor/formdialogs/ListBoxModel.h"
#include "editor/formdialogs/UndoStep.h"
#include "elements/Blocks.h"
#include "elements/EditTransaction.h"
#include "elements/UndoHistory.h"
#include "elements/form/Form.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The fixture adds no state of its own; the tests below build their pages and models themselves
// and share nothing between them but the helpers.
class EditorDialogsModels : public TwTest
{
protected:
    void TearDown() override { TwTest::TearDown(); }
};

// The golden files of this suite sit in the formdialogs folder of the fixtures, so callers pass
// the bare file name.
CString Golden(const char* name)
{
    return FixturePath((std::string("formdialogs/") + name).c_str());
}

// Answers the single element of the given type, or null when the page holds none or more than one,
// so the caller has to assert the result before using it. T and type are given separately and must
// be kept matching by the caller.
template <class T> T* Only(CFormPage& page, std::uint32_t type)
{
    auto found = FindAll<T>(page.page, type);
    return found.size() == 1 ? found[0] : nullptr;
}

// A page whose form holds one paragraph; inserted fields go at the paragraph's end.
struct InsertPage
{
    // The paragraph gives Insert a text block to add to. This markup is also part of what
    // inserted-fields.html is compared with, so changing it here changes the expected file too.
    InsertPage() : form("<form action=\"/cgi-bin/mail\" method=post>\n<p>Fields: </p>\n</form>") {}
    // Appends to the last text block, so the fields are written in the order of the Insert calls.
    void Insert(CFormControl* control)
    {
        auto blocks = FindAll<CTextBlock>(form.page, ElementType::TextBlock);
        // A fatal assertion leaves only this helper: the control is then not added and the calling
        // test goes on.
        ASSERT_FALSE(blocks.empty());
        blocks.back()->AddChild(control, nullptr);
    }
    CFormPage form;
};

// Applies an edit as one undo step and checks the step: one record, undo gives back the page as
// it was, redo the changed page. Answers the changed page.
std::string ApplyAsOneStep(CFormPage& page, const std::function<void(CEditTransaction&)>& edit)
{
    // The history is new for each call, so the count of 1 below speaks for this edit alone, even
    // when a test applies two edits to the same page.
    CUndoHistory history;
    const std::string before = page.Write();
    // The edit receives the transaction of the step and must pass it on to whatever it changes,
    // since undo and redo below are checked against the whole written page.
    EXPECT_TRUE(RunAsUndoStep(history, &page, edit));
    EXPECT_EQ(history.GetCount(), 1);
    const std::string after = page.Write();
    // An edit that changed nothing would pass the undo and redo comparisons without proving
    // anything, so the page has to differ first.
    EXPECT_NE(before, after);
    CEditTransaction replay;
    // The undo must come before the redo: StepRedo has a record to give only because StepUndo has
    // stepped back over it.
    history.StepUndo()->Undo(&replay);
    EXPECT_TRUE(SameBytes(before, page.Write())) << "undo";
    history.StepRedo()->Redo(&replay);
    EXPECT_TRUE(SameBytes(after, page.Write())) << "redo";
    // The redo was the last replay, so the page is left in its changed state and the caller can go
    // on editing it, as the list box block does with a second edit.
    return after;
}

} // namespace

// ---- checks ---------------------------------------------------------------------------------------

TEST_F(EditorDialogsModels, TextBoxTypesAnExistingFieldMayTake)
{
    // The allowed column is indexed by type number. Unlocked, all four types are open; a locked
    // password or file field may move among 0 to 2 but not to 3, and a locked text area stays at
    // 3.
    const struct
    {
        int type;
        bool locked;
        bool allowed[4];
    } cases[] = {
        {CTextBoxModel::SingleLine, false, {true, true, true, true}},
        {CTextBoxModel::Password, true, {true, true, true, false}},
        {CTextBoxModel::File, true, {true, true, true, false}},
        {CTextBoxModel::MultipleLine, true, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        CTextBoxModel model;
        model.SetType(c.type);
        // The type is set before the lock, so the lock meets a field that already has its kind,
        // which is the state LoadFrom leaves for an existing field.
        if (c.locked) model.LockType();
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(model.IsTypeAllowed(t), c.allowed[t]) << "type " << c.type << " to " << t;
        // Four is one past the last type number and is refused for locked and unlocked models
        // alike.
        EXPECT_FALSE(model.IsTypeAllowed(4));
    }
    // A new box: width 30, length 30, one line; OK needs a name.
    CTextBoxModel fresh;
    EXPECT_EQ(fresh.m_nWidth, 30);
    EXPECT_EQ(fresh.m_nLength, 30);
    EXPECT_EQ(fresh.m_nType, CTextBoxModel::SingleLine);
    EXPECT_FALSE(fresh.CanOK(""));
    EXPECT_TRUE(fresh.CanOK("email"));
}

// TakeNumbers takes both numbers or neither: when one is refused, the model keeps 30 and 30 even
// if the other could be read. Numbers it can read are brought into range, so -3 becomes 0 and
// 99999 becomes 65535, and an empty width counts as 0. The width " 8 " passes with its blanks,
// since the refusal in that row names the length, while " 7x" is refused as a whole and not read
// as 7.
TEST_F(EditorDialogsModels, TextBoxNumbersAreReadWholeAndKeptInRange)
{
    const struct
    {
        const char* width;
        const char* length;
        // For several lines the second number is a line count, so its refusal says "Number of
        // Lines", yet the focus goes to the same control as for "Maximum Length".
        bool multi;
        int wantWidth, wantLength; // what the model holds afterwards (30 and 30 when refused)
        const char* refusal;       // the message, empty when taken
        // The control that gets the focus after a refusal; 0 when both numbers are taken.
        int focus;
    } cases[] = {
        {"40", "12", false, 40, 12, "", 0},
        {"", "-3", false, 0, 0, "", 0},
        {"99999", "+65", false, 65535, 65, "", 0},
        {" 8 ", "99999999999999999999", false, 30, 30,
         "\"Maximum Length\" must be a whole number, such as 10; \"99999999999999999999\" is not one.",
         CTextBoxModel::IDC_LENGTH},
        {" 7x", "12", false, 30, 30, "\"Character Width\" must be a whole number, such as 10; \" 7x\" is not one.",
         CTextBoxModel::IDC_WIDTH},
        {"7", "abc", false, 30, 30, "\"Maximum Length\" must be a whole number, such as 10; \"abc\" is not one.",
         CTextBoxModel::IDC_LENGTH},
        {"7", "4,5", true, 30, 30, "\"Number of Lines\" must be a whole number, such as 10; \"4,5\" is not one.",
         CTextBoxModel::IDC_LENGTH},
        {"1.5", "4", true, 30, 30, "\"Character Width\" must be a whole number, such as 10; \"1.5\" is not one.",
         CTextBoxModel::IDC_WIDTH},
    };
    for (const auto& c : cases) {
        CTextBoxModel model;
        // The type has to be set before TakeNumbers, because it decides which label the message
        // for the second number uses.
        if (c.multi) model.SetType(CTextBoxModel::MultipleLine);
        const CDialogCheck check = model.TakeNumbers(c.width, c.length);
        // An empty refusal text stands for a pair that is taken, so one column gives both the
        // expected result and the expected message.
        EXPECT_EQ(check.ok, c.refusal[0] == 0) << c.width << " " << c.length;
        EXPECT_EQ(check.Text(), CString(c.refusal)) << c.width << " " << c.length;
        EXPECT_EQ(check.focusId, c.focus) << c.width << " " << c.length;
        EXPECT_EQ(model.m_nWidth, c.wantWidth) << c.width;
        EXPECT_EQ(model.m_nLength, c.wantLength) << c.length;
    }
}

// OnOK can stop in two ways. A wrong entry is refused with a message id and no question; a warning
// that the user cancels ends with message id 0 and just the control to return to. In the table
// 1130 follows the cancelled rows warning and 1057 the cancelled length warning.
TEST_F(EditorDialogsModels, TextAreaOkChecksRowsNameWidthAndLength)
{
    const struct
    {
        const char* what;
        // Name, rows, width, length and lines, then three flags. Cases that leave the flags out
        // get the defaults of Input, which give the same type flags, 1, as {true, false, false};
        // setting the second flag as well gives 3.
        CMultiLineTextBoxModel::Input input;
        bool textArea;
        // The length of this list is also the number of warnings expected, so an empty list
        // demands that nothing is asked.
        std::vector<bool> answers; // to the warnings, in order
        bool ok;
        UINT message;
        int focus;
        // The text after OK. Several lines each end in CR LF, the last one included, while a
        // single line gets no line end. Three lines in two rows keep the first two:
        // "l1\r\nl2\r\n". A null entry means the line of 150 characters, which the check below
        // builds again.
        const char* text;
        // An empty length gives 256, or 0 for a text area, and "0" gives 65535. A length of 4 cuts
        // "abcdefg" to "abcd", but a cut never splits a line end: "ab" and "cd" with length 3 give
        // "ab\r\n", which is four characters.
        int maxLength;
        int flags;
    } cases[] = {
        {"plain",
         {"memo", "3", "40", "100", {"a", "b"}, true, false, false},
         false,
         {},
         true,
         0,
         0,
         "a\r\nb\r\n",
         100,
         1},
        {"one line has no line end",
         {"memo", "2", "40", "100", {"a"}, true, true, false},
         false,
         {},
         true,
         0,
         0,
         "a",
         100,
         3},
        {"rows not a number", {"memo", "two", "40", "", {"a"}}, false, {}, false, IDS_NUMERIC_ONLY, 1084, "", 0, 0},
        {"no rows", {"memo", "0", "40", "", {"a"}}, false, {}, false, IDS_NUMERIC_ONLY, 1084, "", 0, 0},
        {"three lines in two rows, OK",
         {"memo", "2", "40", "", {"l1", "l2", "l3"}},
         false,
         {true},
         true,
         0,
         0,
         "l1\r\nl2\r\n",
         256,
         1},
        {"three lines in two rows, Cancel",
         {"memo", "2", "40", "", {"l1", "l2", "l3"}},
         false,
         {false},
         false,
         0,
         1130,
         "",
         0,
         0},
        {"no name", {"", "2", "40", "", {"a"}}, false, {}, false, IDS_NAME_NOT_SPECIFIED, 1058, "", 0, 0},
        {"width not a number", {"memo", "2", "wide", "", {"a"}}, false, {}, false, IDS_NUMERIC_ONLY, 1086, "", 0, 0},
        {"length 0 means none", {"memo", "1", "40", "0", {"abc"}}, false, {}, true, 0, 0, "abc", 65535, 1},
        {"length cut on OK", {"memo", "1", "40", "4", {"abcdefg"}}, false, {true}, true, 0, 0, "abcd", 4, 1},
        {"length cut keeps line end",
         {"memo", "2", "40", "3", {"ab", "cd"}},
         false,
         {true},
         true,
         0,
         0,
         "ab\r\n",
         3,
         1},
        {"length warning cancelled", {"memo", "1", "40", "4", {"abcdefg"}}, false, {false}, false, 0, 1057, "", 0, 0},
        {"a script value is never cut",
         {"memo", "1", "40", "4", {"*(price*2)"}},
         false,
         {},
         true,
         0,
         0,
         "*(price*2)",
         4,
         1},
        {"a text area's text is never cut",
         {"memo", "1", "40", "", {"a long default text"}},
         true,
         {},
         true,
         0,
         0,
         "a long default text",
         0,
         1},
        {"a line longer than a hundred characters stays whole",
         {"memo", "1", "40", "500", {CString('x', 150)}},
         false,
         {},
         true,
         0,
         0,
         nullptr,
         500,
         1},
    };
    for (const auto& c : cases) {
        CMultiLineTextBoxModel model;
        // Set before OnOK, which goes by it: for a text area an empty length becomes 0 and the
        // text is kept whole without a warning.
        model.m_bTextArea = c.textArea;
        std::vector<UINT> asked;
        size_t next = 0;
        // Records each warning and answers it with the next scripted reply. A warning beyond the
        // script counts as Cancel and also makes the comparison of the counts below fail.
        const CDialogCheck check = model.OnOK(c.input, [&](UINT id) {
            asked.push_back(id);
            return next < c.answers.size() ? static_cast<bool>(c.answers[next++]) : false;
        });
        EXPECT_EQ(asked.size(), c.answers.size()) << c.what;
        EXPECT_EQ(check.ok, c.ok) << c.what;
        EXPECT_EQ(check.messageId, c.message) << c.what;
        EXPECT_EQ(check.focusId, c.focus) << c.what;
        // After a refusal the model is not compared, so the text, length and flags given in those
        // rows carry no meaning.
        if (!c.ok) continue;
        EXPECT_EQ(model.m_strText, c.text ? CString(c.text) : CString('x', 150)) << c.what;
        EXPECT_EQ(model.m_nMaxLength, c.maxLength) << c.what;
        EXPECT_EQ(model.m_nTypeFlags, c.flags) << c.what;
        EXPECT_EQ(model.m_strName, "memo");
    }
    // The dialog without type radios gives no type flags.
    CMultiLineTextBoxModel plain(CMultiLineTextBoxModel::IDD_PLAIN);
    // One line in two rows, well within the length, raises no warning, so no callback is needed.
    // All three flags are passed as true to show that they are ignored here.
    ASSERT_TRUE(plain.OnOK({"memo", "2", "40", "", {"a"}, true, true, true}, nullptr).ok);
    EXPECT_EQ(plain.m_nTypeFlags, 0);
}

// Check boxes and radio buttons share one model; the constructor's flag selects the kind, which
// shows here in the control that a refusal sends the focus to, 1077 for a radio button and 1074
// for a check box.
TEST_F(EditorDialogsModels, CheckBoxRadioButtonAndHiddenFieldNeedTheirNames)
{
    for (bool radio : {false, true}) {
        CToggleFieldModel model(radio);
        EXPECT_FALSE(model.CanOK(""));
        const CDialogCheck refused = model.OnOK("", "v", true);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.messageId, IDS_NAME_NOT_SPECIFIED);
        EXPECT_EQ(refused.Text(), " Name not specified");
        EXPECT_EQ(refused.focusId, radio ? 1077 : 1074);
        EXPECT_TRUE(model.m_strName.IsEmpty()) << "a refused OK takes nothing";
        // Names and values longer than the dialog's 256 characters are cut there.
        ASSERT_TRUE(model.OnOK(CString('n', 300), CString('v', 260), true).ok);
        EXPECT_EQ(model.m_strName.GetLength(), 256);
        EXPECT_EQ(model.m_strValue.GetLength(), 256);
        EXPECT_TRUE(model.m_bChecked);
    }
    const struct
    {
        const char *name, *value;
        bool ok;
    } hidden[] = {{"", "", false}, {"a", "", false}, {"", "b", false}, {"a", "b", true}};
    // A hidden field needs a name and a value, so of the four combinations just the last passes.
    for (const auto& c : hidden)
        EXPECT_EQ(CHiddenFieldModel::CanOK(c.name, c.value), c.ok) << c.name << "/" << c.value;

    CButtonFieldModel button;
    EXPECT_EQ(button.m_nKind, 1);
    EXPECT_FALSE(button.CanOK(""));
    // ChooseKind also replaces the label with the standard one of that kind: 0 brings "Reset" and
    // 1 brings "Submit". A new button starts as kind 1.
    button.ChooseKind(0);
    EXPECT_EQ(button.m_strLabel, "Reset");
    button.ChooseKind(1);
    EXPECT_EQ(button.m_strLabel, "Submit");
}

// The first flag stays on even for an empty list. The second and third need a selected row, the
// fourth a row above it and the fifth a row below it. Row 2 of 3 has one above and none below, so
// just the last flag is off.
TEST_F(EditorDialogsModels, ListButtonsFollowTheSelection)
{
    const struct
    {
        // A selection of -1 means that no row is selected.
        int selected, count;
        CListButtons want;
    } cases[] = {
        {-1, 0, {true, false, false, false, false}}, {-1, 3, {true, false, false, false, false}},
        {0, 1, {true, true, true, false, false}},    {0, 3, {true, true, true, false, true}},
        {1, 3, {true, true, true, true, true}},      {2, 3, {true, true, true, true, false}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(CListButtons::For(c.selected, c.count) == c.want) << c.selected << " of " << c.count;
}

// Each operation answers the index of the row to select next, so the caller can follow a moved row
// without searching for it. A move that is not possible answers the same index and leaves the
// order alone.
TEST_F(EditorDialogsModels, HiddenFieldRowsMoveAndRemoveLikeTheList)
{
    CFormPropertiesModel model;
    for (const char* name : {"a", "b", "c"})
        model.Add({name, CString(name) + "1"});
    // Joins the row names into one string, so a whole order is compared at once.
    auto names = [&] {
        std::string out;
        for (const auto& row : model.m_rows)
            out += row.name.str();
        return out;
    };
    // From "abc", moving row 2 up swaps c with b, which gives "acb" and selects row 1.
    EXPECT_EQ(model.MoveUp(2), 1);
    EXPECT_EQ(names(), "acb");
    EXPECT_EQ(model.MoveUp(0), 0) << "the first row cannot move up";
    EXPECT_EQ(model.MoveDown(2), 2) << "the last row cannot move down";
    // From "acb", moving row 0 down puts a behind c, which gives "cab".
    EXPECT_EQ(model.MoveDown(0), 1);
    EXPECT_EQ(names(), "cab");
    EXPECT_EQ(model.Modify(1, {"z", "9"}), 1);
    EXPECT_EQ(names(), "czb");
    // Removing the last row selects the new last row; removing the only row selects nothing.
    EXPECT_EQ(model.Remove(2), 1);
    EXPECT_EQ(model.Remove(0), 0);
    EXPECT_EQ(names(), "z");
    EXPECT_EQ(model.Remove(0), -1);
    // The list is empty by now, and removing from it answers -1 again.
    EXPECT_EQ(model.Remove(0), -1);
}

// A method of get opens as GET whatever its letter case in the table, and a missing or different
// method, such as put, opens as POST. ApplyTo then writes the method in capitals, so a form read
// with "GeT" is given back with "GET".
TEST_F(EditorDialogsModels, FormMethodOpensAsTheFormSaysIt)
{
    const struct
    {
        const char* html;
        bool get;
    } cases[] = {
        {"<form method=post action=a.asp>", false},
        {"<form method=POST>", false},
        {"<form>", false},
        {"<form method=get>", true},
        {"<form method=GeT>", true},
        {"<form method=put>", false},
    };
    for (const auto& c : cases) {
        CFormPage page(std::string(c.html) + "<p>x</p></form>");
        CForm* form = Only<CForm>(page, ElementType::Form);
        ASSERT_NE(form, nullptr) << c.html;
        CFormPropertiesModel model;
        // Starts from the opposite of the expected value, so a LoadFrom that left the member alone
        // would fail.
        model.m_bGet = !c.get;
        model.LoadFrom(form);
        EXPECT_EQ(model.m_bGet, c.get) << c.html;
        model.ApplyTo(*form);
        EXPECT_EQ(form->m_strMethod, c.get ? "GET" : "POST") << c.html;
    }
    CFormPropertiesModel none;
    // A null form means a new one. It opens with GET and an empty action, unlike an existing form
    // without a method, which opens as POST. Both members are first set to something else, so the
    // test shows that LoadFrom resets them.
    none.m_bGet = false;
    none.m_strAction = "old";
    none.LoadFrom(nullptr);
    EXPECT_TRUE(none.m_bGet);
    EXPECT_TRUE(none.m_strAction.IsEmpty());
}

TEST_F(EditorDialogsModels, ListBoxButtonsRowsAndOk)
{
    CListBoxModel model = CListBoxModel::NewListBox();
    EXPECT_EQ(model.m_nHeight, 4);
    EXPECT_TRUE(model.m_bMultiple);
    EXPECT_STREQ(model.Title(), "List Box Properties");
    EXPECT_STREQ(CListBoxModel::NewComboBox().Title(), "Combo Box Properties");
    EXPECT_FALSE(model.CanOK("colour")) << "no items yet";
    // The first member of an item says whether it is selected at the start; RowText below shows it
    // as "Yes" or "No".
    model.Add({1, "Red", "r"});
    EXPECT_TRUE(model.CanOK("colour"));
    EXPECT_FALSE(model.CanOK(""));
    // One item: it can be corrected but not removed or moved.
    EXPECT_TRUE(model.Buttons(0) == (CListBoxButtons{true, false, false, false}));
    model.Add({0, "Green", "g"});
    model.Add({0, "Blue", ""});
    // With three items the first two flags need just a selection, the third a row above and the
    // fourth a row below. Without a selection all four are off.
    const struct
    {
        int selected;
        CListBoxButtons want;
    } cases[] = {
        {-1, {false, false, false, false}},
        {0, {true, true, false, true}},
        {1, {true, true, true, true}},
        {2, {true, true, true, false}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(model.Buttons(c.selected) == c.want) << c.selected;
    EXPECT_EQ(CListBoxModel::RowText(model.m_items[0]), "Yes\t\tRed\t\tr");
    EXPECT_EQ(CListBoxModel::RowText(model.m_items[2]), "No\t\tBlue\t\t");
    // Red, Green, Blue becomes Green, Red, Blue, and moving row 2 up then gives Green, Blue, Red.
    // Both moves end on row 1.
    EXPECT_EQ(model.MoveDown(0), 1);
    EXPECT_EQ(model.MoveUp(2), 1);
    EXPECT_EQ(model.m_items[0].m_strName, "Green");
    EXPECT_EQ(model.m_items[1].m_strName, "Blue");
    EXPECT_EQ(model.m_items[2].m_strName, "Red");
    // Removing the last of several rows selects the first.
    EXPECT_EQ(model.Remove(2), 0);
    EXPECT_EQ(model.Remove(0), 0);
    EXPECT_EQ(model.m_items.size(), 1u);
    // Works on the text as typed, so the dialog can ask on each change. The text must be a whole
    // number above 1: "3x" and "5,5" do not count as 3 or 5.
    EXPECT_TRUE(CListBoxModel::MultipleEnabledFor("2"));
    EXPECT_FALSE(CListBoxModel::MultipleEnabledFor("1"));
    EXPECT_FALSE(CListBoxModel::MultipleEnabledFor("x"));
    EXPECT_FALSE(CListBoxModel::MultipleEnabledFor("3x"));
    EXPECT_FALSE(CListBoxModel::MultipleEnabledFor("5,5"));
}

// The height settles the kind on OK. Height 1 gives a drop-down, which also drops the multiple
// choice even when it was asked for; 4, 5 and 99 give a list box, which keeps the choice as given.
// 0 and 100 fall just outside the range and are refused.
TEST_F(EditorDialogsModels, ListBoxHeightDecidesTheKind)
{
    const struct
    {
        const char* height;
        bool multiple;
        bool ok;
        int listBox, wantMultiple;
    } cases[] = {
        {"4", true, true, 1, 1},    {"1", true, true, 0, 0},   {"99", false, true, 1, 0},  {"0", true, false, 0, 0},
        {"100", true, false, 0, 0}, {"-2", true, false, 0, 0}, {"two", true, false, 0, 0}, {" 5 ", true, true, 1, 1},
    };
    for (const auto& c : cases) {
        CListBoxModel model = CListBoxModel::NewListBox();
        // With a name and one item in place, the height alone decides whether OK is taken.
        model.Add({0, "A", "a"});
        const CDialogCheck check = model.OnOK("pick", c.height, c.multiple);
        EXPECT_EQ(check.ok, c.ok) << c.height;
        if (!c.ok) {
            EXPECT_EQ(check.focusId, CListBoxModel::IDC_HEIGHT) << c.height;
            EXPECT_FALSE(check.Text().IsEmpty());
            // 4 is the height that NewListBox starts with.
            EXPECT_EQ(model.m_nHeight, 4) << "a refused OK takes nothing";
            continue;
        }
        EXPECT_EQ(model.m_bListBox, c.listBox) << c.height;
        EXPECT_EQ(model.m_bMultiple, c.wantMultiple) << c.height;
    }
}

// ---- inserted elements ---------------------------------------------------------------------------

TEST_F(EditorDialogsModels, InsertedFieldsWriteTheirHtml)
{
    // All fields go into one page and one golden file, in the order of the Insert calls, so a
    // field added or moved here changes that file as well.
    InsertPage page;
    CTextBoxModel text;
    text.m_strName = "email";
    text.m_strValue = "you@example.com";
    text.TakeNumbers("40", "80");
    page.Insert(text.MakeElement(nullptr, &page.form.page));

    CTextBoxModel secret;
    secret.m_strName = "pin";
    secret.SetType(CTextBoxModel::Password);
    page.Insert(secret.MakeElement(nullptr, &page.form.page));

    CTextBoxModel upload;
    upload.m_strName = "photo";
    upload.SetType(CTextBoxModel::File);
    page.Insert(upload.MakeElement(nullptr, &page.form.page));

    CTextBoxModel area;
    area.m_strName = "message";
    area.SetType(CTextBoxModel::MultipleLine);
    // A value of two lines, so the golden file also shows how a line break is written inside a
    // text area.
    area.m_strValue = "Dear shop,\r\nplease send";
    // The type is already set to several lines, so the second number is the count of lines: 50
    // wide and 6 high.
    area.TakeNumbers("50", "6");
    page.Insert(area.MakeElement(nullptr, &page.form.page));

    CToggleFieldModel check(false);
    ASSERT_TRUE(check.OnOK("news", "yes", true).ok);
    page.Insert(check.MakeElement(nullptr, &page.form.page));

    CToggleFieldModel radio(true);
    ASSERT_TRUE(radio.OnOK("size", "M", false).ok);
    page.Insert(radio.MakeElement(nullptr, &page.form.page));

    CListBoxModel combo = CListBoxModel::NewComboBox();
    combo.Add({0, "Post", "post"});
    combo.Add({1, "Courier", "courier"});
    // Height "1" keeps this a drop-down; the list below is given "3" and so stays a list box.
    ASSERT_TRUE(combo.OnOK("delivery", "1", false).ok);
    page.Insert(combo.MakeElement(nullptr, &page.form.page));

    CListBoxModel list = CListBoxModel::NewListBox();
    list.Add({1, "Red", "r"});
    // Green has an empty value beside Red with "r", so the golden file covers both sorts of
    // option.
    list.Add({0, "Green", ""});
    ASSERT_TRUE(list.OnOK("colours", "3", true).ok);
    page.Insert(list.MakeElement(nullptr, &page.form.page));

    CButtonFieldModel submit;
    submit.m_strName = "send";
    submit.ChooseKind(1);
    page.Insert(submit.MakeElement(nullptr, &page.form.page));
    // The reset button goes in without a name. CanOK would refuse that, but MakeElement is called
    // directly here.
    CButtonFieldModel reset;
    reset.ChooseKind(0);
    page.Insert(reset.MakeElement(nullptr, &page.form.page));

    ExpectMatchesGolden(page.form.Write(), Golden("inserted-fields.html"));
}

// Starts from the defaults of a new form, as the sheet does when there is no form yet, and applies
// the model to a form that stands outside any page, so the golden file holds the form alone.
TEST_F(EditorDialogsModels, NewFormTakesTheSheetsValues)
{
    CForm form;
    CFormPropertiesModel model;
    model.LoadFrom(nullptr);
    model.m_strAction = "/cgi-bin/order";
    // The quotes inside the value make the golden file show how they are written in an attribute.
    model.Add({"shop", "harbour \"north\""});
    model.Add({"lang", "en"});
    model.ApplyTo(form);
    CMemoryHtmlFormatter out(false);
    form.WriteHtml(out);
    ExpectMatchesGolden(out.Take(), Golden("new-form.html"));
}

// ---- changes of existing fields, each one undo step -------------------------------------------

TEST_F(EditorDialogsModels, ChangedFieldsAreOneUndoStepEach)
{
    // Each block below reads this text into a page of its own, so the changes do not build up from
    // block to block. It holds eight fields: q, t, c, the two buttons of r, go, s and l.
    const char* const html = "<form action=go.asp>\n<p><input name=q size=10 maxlength=20 value=hi id=q1 "
                             "onfocus=\"f()\">"
                             "<textarea name=t rows=2 cols=20>one\ntwo</textarea>"
                             "<input type=checkbox name=c value=1>"
                             "<input type=radio name=r value=a checked><input type=radio name=r value=b>"
                             "<input type=submit name=go value=Go>"
                             "<select name=s><option value=1>One</select>"
                             "<select name=l size=3 multiple><option>A<option selected>B</select></p>\n</form>";
    // The changed pages are joined in the order of the blocks and compared with one golden file,
    // so reordering the blocks changes the expected text.
    std::string changed;
    {
        CFormPage page(html);
        auto* box = FindAll<CFormControl>(page.page, ElementType::FormEditBox)[0];
        CTextBoxModel model;
        model.LoadFrom(*box);
        // LoadFrom locks the type because the field already exists: this box may become a password
        // field, but not a text area.
        EXPECT_TRUE(model.m_bTypeLocked);
        EXPECT_EQ(model.m_nWidth, 10);
        EXPECT_EQ(model.m_nLength, 20);
        EXPECT_EQ(model.m_strValue, "hi");
        ASSERT_TRUE(model.IsTypeAllowed(CTextBoxModel::Password));
        model.SetType(CTextBoxModel::Password);
        model.m_strName = "secret";
        changed += ApplyAsOneStep(page, [&](CEditTransaction& t) { model.Apply(*box, &t); });
    }
    {
        CFormPage page(html);
        auto* area = FindAll<CFormControl>(page.page, ElementType::FormMultiEdit)[0];
        CMultiLineTextBoxModel model;
        model.LoadFrom(*area);
        EXPECT_EQ(model.m_nRows, 2);
        // Three lines fit three rows and the text is short, so no warning comes up and no callback
        // is needed.
        ASSERT_TRUE(model.OnOK({"notes", "3", "30", "", {"first", "second", "third"}}, nullptr).ok);
        changed += ApplyAsOneStep(page, [&](CEditTransaction& t) { model.Apply(*area, &t); });
    }
    {
        CFormPage page(html);
        // The second button of the group, with value b; the first one is the checked one on this
        // page.
        auto* radio = FindAll<CFormControl>(page.page, ElementType::FormRadioButton)[1];
        CToggleFieldModel model(true);
        model.LoadFrom(*radio);
        EXPECT_EQ(model.m_strValue, "b");
        EXPECT_FALSE(model.m_bChecked);
        ASSERT_TRUE(model.OnOK("r", "b", true).ok);
        // Checking the second button of the group unchecks the first, in the same step.
        changed += ApplyAsOneStep(page, [&](CEditTransaction& t) { model.Apply(*radio, &t); });
    }
    {
        CFormPage page(html);
        auto* button = FindAll<CFormControl>(page.page, ElementType::FormPushButton)[0];
        CButtonFieldModel model;
        model.LoadFrom(*button);
        EXPECT_EQ(model.m_strName, "go");
        EXPECT_EQ(model.m_strLabel, "Go");
        model.ChooseKind(0);
        changed += ApplyAsOneStep(page, [&](CEditTransaction& t) { model.Apply(*button, &t); });
    }
    {
        // A drop-down given a height of 3 becomes a list box, and the list box of height 1 a
        // drop-down.
        CFormPage page(html);
        auto* combo = FindAll<CFormControl>(page.page, ElementType::FormComboBox)[0];
        CListBoxModel model;
        model.LoadFrom(*combo);
        EXPECT_EQ(model.m_bListBox, 0);
        model.Add({1, "Two", "2"});
        ASSERT_TRUE(model.OnOK("s", "3", true).ok);
        changed += ApplyAsOneStep(page, [&](CEditTransaction& t) { model.Apply(*combo, &t); });
        // The field is looked up again under its new type. The former drop-down s stands before l
        // on the page, so the first list box is the one just made, holding One and the added Two.
        auto* list = FindAll<CFormControl>(page.page, ElementType::FormListBox)[0];
        CListBoxModel second;
        second.LoadFrom(*list);
        EXPECT_EQ(second.m_nHeight, 3);
        ASSERT_EQ(second.m_items.size(), 2u);
        ASSERT_TRUE(second.OnOK("s", "1", true).ok);
        changed += ApplyAsOneStep(page, [&](CEditTransaction& t) { second.Apply(*list, &t); });
        // The page began with one drop-down, had none after the first change and has one again
        // now.
        EXPECT_EQ(FindAll<CFormControl>(page.page, ElementType::FormComboBox).size(), 1u);
    }
    {
        CFormPage page(html);
        CForm* form = Only<CForm>(page, ElementType::Form);
        ASSERT_NE(form, nullptr);
        CFormPropertiesModel model;
        model.LoadFrom(form);
        EXPECT_FALSE(model.m_bGet);
        EXPECT_EQ(model.m_strAction, "go.asp");
        model.m_bGet = true;
        model.Add({"from", "web"});
        changed += ApplyAsOneStep(page, [&](CEditTransaction& t) { model.Apply(*form, &t); });
        // The form keeps its fields: they moved into the changed form.
        EXPECT_EQ(FindAll<CFormControl>(page.page, ElementType::FormControl).size(), 8u);
    }
    ExpectMatchesGolden(changed, Golden("changed-fields.html"));
}

TEST_F(EditorDialogsModels, AnEmptyValueThePageGivesStaysWhileUnchanged)
{
    // Without its empty value a check box would send "on", and a button would show the
    // browser's own label.
    const struct
    {
        const char* html;
        // The check box is written with blanks round the equals sign and the button without, so
        // each case looks for its own exact spelling.
        const char* kept;
    } cases[] = {
        {"<form><p><input type=checkbox name=c value=\"\"></p></form>", "value = \"\""},
        {"<form><p><input type=submit name=go value=\"\"></p></form>", "value=\"\""},
    };
    for (const auto& c : cases) {
        CFormPage page(c.html);
        auto controls = FindAll<CFormControl>(page.page, ElementType::FormControl);
        ASSERT_EQ(controls.size(), 1u) << c.html;
        CFormControl& control = *controls[0];
        if (control.IsType(ElementType::FormCheckBox)) {
            CToggleFieldModel model(false);
            model.LoadFrom(control);
            // Another property is changed, here the checked mark and below the name, so the field
            // is applied with a real change while its value stays untouched.
            model.m_bChecked = true;
            // No transaction is passed, since this test looks at the written page and not at undo.
            model.Apply(control, nullptr);
        } else {
            CButtonFieldModel model;
            model.LoadFrom(control);
            model.m_strName = "send";
            model.Apply(control, nullptr);
        }
        EXPECT_NE(page.Write().find(c.kept), std::string::npos) << c.html << "\n" << page.Write();
    }
}
