// The table design's field editing: the type rules and key choices of the entry, selecting rows
// the user may or may not alter, Remove with its questions, Move Up and Move Down, and the
// buttons the list and the entry allow.

#include "tests/tabledesign/TableDesignTestSupport.h"

#include "data/SharedCode4.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

namespace {

class DefineDataEditing : public TwTest
{
protected:
    // A stored table "people" (ID, NAME, COLOUR as a radio form field with two options, CITY)
    // opened for modification.
    void OpenPeople(CTableDesign& design, const CString& folder = CString())
    {
        const CString at = folder.IsEmpty() ? TempDir() : folder;
        CreateFolder(at);
        CDataDictionaryRowArray rows;
        {
            CDataDictionary dictionary(&rows, at + "people");
            dictionary.AddRow(RowTexts({"ID", "Number", "6", "", "", "System"}));
            dictionary.AddRow(RowTexts({"NAME", "Text", "20"}));
            std::vector<CString> colour = RowTexts({"COLOUR", "Text", "10"});
            colour[DD_FORMTYPE] = "Radio";
            colour[DD_FORMLEN] = "10";
            dictionary.AddRow(colour);
            for (const char* choice : {"Red", "Blue"}) {
                std::vector<CString> option = RowTexts({"COLOUR", "Text", "10", "", "", "Option"});
                option[DD_OPTION] = choice;
                dictionary.AddRow(option);
            }
            dictionary.AddRow(RowTexts({"CITY", "Text", "20"}));
            ASSERT_EQ(dictionary.CreateDataTable(at + "people"), 0);
            ASSERT_EQ(dictionary.CreateDictionaryFile(at + "people"), 0);
        }
        ASSERT_EQ(design.OpenOwnDictionary("people"), 1);
    }

    static int OptionRows(CTableDesign& design)
    {
        int n = 0;
        for (size_t i = 1; i < design.FieldRows().size(); ++i)
            if (IsOptionRow(*design.FieldRows()[i])) ++n;
        return n;
    }
};

TEST_F(DefineDataEditing, TypeRulesFixWidthsAndTheEditorsTheyLeaveOpen)
{
    struct Case
    {
        const char* type;
        int width, decimals;
        int newWidth, newDecimals;
        bool widthOpen, decimalOpen, keyOpen;
    } cases[] = {
        {"Yes/No", 7, 0, 1, 0, false, false, true},  {"Date", 3, 2, 8, 0, false, false, true},
        {"Memo", 80, 0, 10, 0, false, false, false}, {"Password", 4, 0, 10, 0, false, false, false},
        {"Number", 9, 3, 9, 3, true, true, true},    {"Number", 9, 14, 9, 0, true, true, true},
        {"Text", 40, 2, 40, 0, true, false, true},   {"Currency", 10, 2, 10, 0, true, false, true},
        {"URL", 80, 0, 80, 0, true, false, true},
    };
    for (const Case& c : cases) {
        CFieldEntry e = Entry("F", c.type, c.width, 3, 1, c.decimals);
        TypeControls controls = ApplyTypeRules(e);
        EXPECT_EQ(e.width, c.newWidth) << c.type;
        EXPECT_EQ(e.decimals, c.newDecimals) << c.type;
        EXPECT_EQ(controls.widthEnabled, c.widthOpen) << c.type;
        EXPECT_EQ(controls.decimalEnabled, c.decimalOpen) << c.type;
        EXPECT_EQ(controls.keyEnabled, c.keyOpen) << c.type;
        // Memo and password columns lose the key they had.
        EXPECT_EQ(e.key != 0, c.keyOpen) << c.type;
        EXPECT_EQ(e.keyState, c.keyOpen ? 3 : 0) << c.type;
    }
    EXPECT_EQ(TypeCodeFromName("yes/no"), 4);
    EXPECT_EQ(TypeCodeFromName("AutoNumber"), 7);
    EXPECT_EQ(TypeCodeFromName("Unknown Type"), 13);
}

TEST_F(DefineDataEditing, KeyChoicesSetRequiredAndTheKeyType)
{
    CFieldEntry e = Entry("F", "Text", 10);
    SetEntryKey(e, true);
    EXPECT_EQ(std::tuple(e.key, e.keyState, e.keyKind, e.required, e.sortOrder), std::tuple(1, 3, 1, 1, 0));
    e.sortOrder = 1;
    SetEntryPrimaryKey(e);
    EXPECT_EQ(std::tuple(e.keyState, e.keyKind, e.required, e.sortOrder), std::tuple(1, 0, 1, 1));
    SetEntryDuplicates(e);
    EXPECT_EQ(std::tuple(e.keyState, e.keyKind), std::tuple(3, 1));
    SetEntryKey(e, false);
    EXPECT_EQ(std::tuple(e.key, e.keyState, e.keyKind), std::tuple(0, 0, -1));

    // What the entry's key becomes in the list row.
    CTableDesign design(TempDir(), CTableDesign::kCreateNew, MessageBoxPrompt());
    ASSERT_EQ(design.OpenOwnDictionary(""), 1);
    CFieldEntry primary = Entry("CODE", "Text", 8);
    SetEntryKey(primary, true);
    SetEntryPrimaryKey(primary);
    ASSERT_EQ(design.OnAdd(primary), 1);
    CFieldEntry dup = Entry("CITY", "Text", 8);
    SetEntryKey(dup, true);
    dup.sortOrder = 1;
    ASSERT_EQ(design.OnAdd(dup), 1);
    EXPECT_EQ(design.List()[0][DD_KEYTYPE], CString("1"));
    EXPECT_EQ(design.List()[1][DD_KEYTYPE], CString("3"));
    EXPECT_EQ(design.List()[1][DD_SORTORDER], CString("1"));
    EXPECT_EQ(design.List()[0][DD_REQUIRED], CString("Y"));
}

TEST_F(DefineDataEditing, SelectingARowLoadsItUnlessTheSystemKeepsIt)
{
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, MessageBoxPrompt());
    OpenPeople(design);
    ASSERT_EQ(design.List().size(), 4u); // option rows are not listed

    design.SelectListRow(ListRowNamed(design, "NAME"));
    CFieldEntry e;
    EXPECT_EQ(design.LoadSelectedRow(e), 1);
    EXPECT_EQ(std::tuple(e.name, e.type, e.width, e.key), std::tuple(CString("NAME"), CString("Text"), 20, 0));
    EXPECT_FALSE(design.IsEditingNewField());

    design.SelectListRow(ListRowNamed(design, "ID"));
    EXPECT_EQ(design.LoadSelectedRow(e), 0);
    EXPECT_TRUE(e.name.IsEmpty());
    EXPECT_EQ(e.width, 1);
}

TEST_F(DefineDataEditing, RemoveAsksOnceForANewFieldAndMoreForStoredOnes)
{
    struct Case
    {
        const char* field;
        std::vector<int> answers;
        int removed;
        int optionRowsLeft;
    } cases[] = {
        {"NEWONE", {IDYES}, 1, 2},
        {"NEWONE", {IDNO}, 0, 2},
        {"CITY", {IDYES, IDYES}, 1, 2},
        {"CITY", {IDYES, IDNO}, 0, 2},
        {"COLOUR", {IDYES, IDYES, IDYES}, 1, 0},
        {"COLOUR", {IDYES, IDYES, IDNO}, 0, 2},
    };
    int run = 0;
    for (const Case& c : cases) {
        CString folder;
        folder.Format("%scase%d/", TempDir().c_str(), run++);
        CTableDesign design(folder, CTableDesign::kModifyExisting, MessageBoxPrompt());
        OpenPeople(design, folder);
        CFieldEntry added = Entry("NEWONE", "Text", 5);
        ASSERT_EQ(design.OnAdd(added), 1);
        const size_t rowsBefore = design.FieldRows().size();
        ScriptedMessageBoxes boxes;
        for (int answer : c.answers)
            boxes.Answer(answer);
        design.SelectListRow(ListRowNamed(design, c.field));
        EXPECT_EQ(design.OnRemove(), c.removed) << c.field;
        EXPECT_EQ(boxes.Texts().size(), c.answers.size()) << c.field;
        EXPECT_EQ(boxes.Texts()[0], LoadResString(61544));
        EXPECT_EQ(OptionRows(design), c.optionRowsLeft) << c.field;
        bool listed = false;
        for (const CDataDictionaryRow& row : design.List())
            if (row[DD_NAME] == c.field) listed = true;
        EXPECT_EQ(listed, !c.removed) << c.field;
        if (!c.removed) continue;
        if (CString(c.field) == "NEWONE") {
            // A field added in this run leaves no row behind.
            EXPECT_EQ(design.FieldRows().size(), rowsBefore - 1);
        } else {
            for (size_t i = 1; i < design.FieldRows().size(); ++i)
                if ((*design.FieldRows()[i])[DD_NAME] == c.field && !IsOptionRow(*design.FieldRows()[i])) {
                    EXPECT_EQ((*design.FieldRows()[i])[DD_FIELDSTATUS], CString("MarkedAsDeleted"));
                }
        }
    }
}

// Remove puts its questions to the prompt the design was given, in their order, with their
// buttons; it never shows a message box of its own.
using StructureQuietTableDesign = DefineDataEditing;

TEST_F(StructureQuietTableDesign, RemoveAsksItsPromptNeverABox)
{
    const CString asked = LoadResString(61544);
    const CString stored = "WARNING:  Your Web Site may rely on the current field name (%s).\nDo you really want to "
                           "delete this field name?";
    const CString form = "WARNING:  This is a FORM FIELD!\nYour Web Site may rely on the current field name "
                         "(%s).\nDo you really want to delete this field name?";
    const UINT question = MB_YESNO | MB_ICONQUESTION, stop = MB_YESNO | MB_ICONSTOP;
    struct Question
    {
        CString text; // "%s" stands for the field's name
        UINT type;
        int answer;
    };
    struct Case
    {
        const char* field;
        std::vector<Question> questions;
        int removed;
    } cases[] = {
        {"NEWONE", {{asked, question, IDYES}}, 1},
        {"NEWONE", {{asked, question, IDNO}}, 0},
        {"NAME", {{asked, question, IDYES}, {stored, stop, IDYES}}, 1},
        {"NAME", {{asked, question, IDYES}, {stored, stop, IDNO}}, 0},
        {"COLOUR", {{asked, question, IDYES}, {stored, stop, IDYES}, {form, stop, IDYES}}, 1},
        {"COLOUR", {{asked, question, IDYES}, {stored, stop, IDYES}, {form, stop, IDNO}}, 0},
        {"COLOUR", {{asked, question, IDNO}}, 0},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " with " << c.questions.size() << " question(s)");
        CString folder;
        folder.Format("%squiet%d/", TempDir().c_str(), run++);
        ScriptedPrompt prompt;
        CTableDesign design(folder, CTableDesign::kModifyExisting, prompt);
        OpenPeople(design, folder);
        CFieldEntry added = Entry("NEWONE", "Text", 5);
        ASSERT_EQ(design.OnAdd(added), 1);
        ASSERT_TRUE(prompt.Shown().empty());
        for (const Question& q : c.questions)
            prompt.Answer(q.answer);
        ScriptedMessageBoxes boxes; // none expected: any box fails the test
        design.SelectListRow(ListRowNamed(design, c.field));
        EXPECT_EQ(design.OnRemove(), c.removed);
        ASSERT_EQ(prompt.Shown().size(), c.questions.size());
        for (size_t i = 0; i < c.questions.size(); ++i) {
            CString text = c.questions[i].text;
            text.Replace("%s", c.field);
            EXPECT_EQ(prompt.Shown()[i].text, text) << i;
            EXPECT_EQ(prompt.Shown()[i].type, c.questions[i].type) << i;
            EXPECT_EQ(prompt.Shown()[i].helpId, 0u) << i;
            EXPECT_TRUE(prompt.Shown()[i].caption.IsEmpty()) << i;
        }
        bool listed = false;
        for (const CDataDictionaryRow& row : design.List())
            if (row[DD_NAME] == c.field) listed = true;
        EXPECT_EQ(listed, !c.removed);
    }
}

TEST_F(DefineDataEditing, MovesSwapNeighboursAndNoteTheirPlaces)
{
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, MessageBoxPrompt());
    OpenPeople(design);
    auto names = [&design] {
        std::string out;
        for (const CDataDictionaryRow& row : design.List())
            out += std::string(row[DD_NAME].str()) + " ";
        return out;
    };
    design.SelectListRow(0);
    EXPECT_EQ(design.OnMoveUp(), 0);
    design.SelectListRow(3);
    EXPECT_EQ(design.OnMoveDown(), 0);
    EXPECT_EQ(names(), "ID NAME COLOUR CITY ");
    EXPECT_EQ(design.List()[0][DD_FIELDSTATUS], CString("Read"));

    EXPECT_EQ(design.OnMoveUp(), 1);
    EXPECT_EQ(design.GetSelectedListRow(), 2);
    EXPECT_EQ(names(), "ID NAME CITY COLOUR ");
    EXPECT_EQ(design.List()[2][DD_FIELDSTATUS], CString("Modify"));
    EXPECT_EQ(design.List()[2][DD_NEWLOCATION], CString("3"));
    EXPECT_EQ(design.OnMoveDown(), 1);
    EXPECT_EQ(names(), "ID NAME COLOUR CITY ");
}

TEST_F(DefineDataEditing, ButtonsFollowTheListAndTheEntry)
{
    CTableDesign design(TempDir(), CTableDesign::kCreateNew, MessageBoxPrompt());
    ASSERT_EQ(design.OpenOwnDictionary(""), 1);
    using B = CTableDesign::FieldButtons;
    auto state = [&design](const CFieldEntry& e) {
        B b = design.GetFieldButtons(e);
        return std::tuple(b.add, b.modify, b.remove, b.moveUp, b.moveDown, b.ok, static_cast<int>(b.defaultButton));
    };
    CFieldEntry empty;
    EXPECT_EQ(state(empty), std::tuple(false, false, false, false, false, false, int(B::kOK)));
    CFieldEntry a = Entry("A", "Text", 5);
    EXPECT_EQ(state(a), std::tuple(true, false, false, false, false, false, int(B::kAdd)));
    CFieldEntry noDisplay = a;
    noDisplay.display.Empty();
    EXPECT_EQ(state(noDisplay), std::tuple(false, false, false, false, false, false, int(B::kOK)));
    CFieldEntry noType = a;
    noType.type = "Unknown Type";
    EXPECT_FALSE(design.GetFieldButtons(noType).add);

    ASSERT_EQ(design.OnAdd(a), 1);
    CFieldEntry b = Entry("B", "Text", 5);
    ASSERT_EQ(design.OnAdd(b), 1);
    EXPECT_EQ(state(CFieldEntry()), std::tuple(false, false, false, false, false, true, int(B::kOK)));
    design.SelectListRow(0);
    CFieldEntry loaded;
    design.LoadSelectedRow(loaded);
    EXPECT_EQ(state(loaded), std::tuple(false, true, true, false, true, true, int(B::kModify)));
    design.SelectListRow(1);
    design.LoadSelectedRow(loaded);
    EXPECT_EQ(state(loaded), std::tuple(false, true, true, true, false, true, int(B::kModify)));
}

} // namespace
