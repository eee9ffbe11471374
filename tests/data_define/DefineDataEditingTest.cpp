// The table design's field editing: the type rules and key choices of the entry, selecting rows
// the user may or may not alter, Remove with its questions, Move Up and Move Down, and the
// buttons the list and the entry allow.

#include "tests/tabledesign/TableDesignTestSupport.h"

#include "data/SharedCode4.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"

namespace {

// Drives CTableDesign and its field entry without a window, the way a user would work the table
// design dialog. OpenPeople() writes a real table and its dictionary and then opens them in the
// design, so tests start from stored fields; other tests start an empty design and add to it. Two
// views are compared throughout: List(), which shows the fields, and FieldRows(), which also holds
// a leading row, the option rows and fields marked as deleted. Questions to the user go to
// ScriptedRequests, whose answers must be queued before the action that asks.
class DefineDataEditing : public TwTest
{
protected:
    // A stored table "people" (ID, NAME, COLOUR as a radio form field with two options, CITY)
    // opened for modification.
    void OpenPeople(CTableDesign& design, const CString& folder = CString())
    {
        // The design opens the table by its bare name, so it must have been built on this same
        // folder.
        const CString at = folder.IsEmpty() ? TempDir() : folder;
        CreateFolder(at);
        // The dictionary works on this array through a pointer, so the array is declared outside
        // the block and outlives it.
        CDataDictionaryRowArray rows;
        {
            CDataDictionary dictionary(&rows, at + "people");
            dictionary.AddRow(RowTexts({"ID", "Number", "6", "", "", "System"}));
            dictionary.AddRow(RowTexts({"NAME", "Text", "20"}));
            std::vector<CString> colour = RowTexts({"COLOUR", "Text", "10"});
            colour[DD_FORMTYPE] = "Radio";
            colour[DD_FORMLEN] = "10";
            dictionary.AddRow(colour);
            // Each choice becomes a row of its own that repeats the field's name, so a search by
            // name alone can also hit option rows.
            for (const char* choice : {"Red", "Blue"}) {
                std::vector<CString> option = RowTexts({"COLOUR", "Text", "10", "", "", "Option"});
                option[DD_OPTION] = choice;
                dictionary.AddRow(option);
            }
            dictionary.AddRow(RowTexts({"CITY", "Text", "20"}));
            ASSERT_EQ(dictionary.CreateDataTable(at + "people"), 0);
            ASSERT_EQ(dictionary.CreateDictionaryFile(at + "people"), 0);
        }
        // A failed assertion here ends only this helper, not the calling test, which would go on
        // with an unopened design.
        ASSERT_TRUE(design.OpenOwnDictionary("people").ok());
    }

    static int OptionRows(CTableDesign& design)
    {
        int n = 0;
        // Row 0 is skipped because it describes no field.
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
        // Types with a fixed size override what was entered: Date turns 3 wide with 2 decimals
        // into 8 and 0. Number keeps 3 decimals in a width of 9, but 14 decimals fall back to 0.
        bool widthOpen, decimalOpen, keyOpen;
    } cases[] = {
        {"Yes/No", 7, 0, 1, 0, false, false, true},  {"Date", 3, 2, 8, 0, false, false, true},
        {"Memo", 80, 0, 10, 0, false, false, false}, {"Password", 4, 0, 10, 0, false, false, false},
        {"Number", 9, 3, 9, 3, true, true, true},    {"Number", 9, 14, 9, 0, true, true, true},
        {"Text", 40, 2, 40, 0, true, false, true},   {"Currency", 10, 2, 10, 0, true, false, true},
        {"URL", 80, 0, 80, 0, true, false, true},
    };
    for (const Case& c : cases) {
        // The entry starts with a key (state 3, kind 1), so the checks below can tell a type that
        // keeps its key from one that clears it.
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
    // Names are matched without regard to case, and an unknown name gets a code of its own, 13.
    EXPECT_EQ(TypeCodeFromName("yes/no"), 4);
    EXPECT_EQ(TypeCodeFromName("AutoNumber"), 7);
    EXPECT_EQ(TypeCodeFromName("Unknown Type"), 13);
}

TEST_F(DefineDataEditing, KeyChoicesSetRequiredAndTheKeyType)
{
    CFieldEntry e = Entry("F", "Text", 10);
    SetEntryKey(e, true);
    // A newly set key starts as one that allows duplicates, the same state 3 and kind 1 that
    // SetEntryDuplicates() gives, and makes the field required.
    EXPECT_EQ(std::tuple(e.key, e.keyState, e.keyKind, e.required, e.sortOrder), std::tuple(1, 3, 1, 1, 0));
    // Set by hand to show that choosing a primary key leaves the sort order alone.
    e.sortOrder = 1;
    SetEntryPrimaryKey(e);
    EXPECT_EQ(std::tuple(e.keyState, e.keyKind, e.required, e.sortOrder), std::tuple(1, 0, 1, 1));
    SetEntryDuplicates(e);
    EXPECT_EQ(std::tuple(e.keyState, e.keyKind), std::tuple(3, 1));
    SetEntryKey(e, false);
    EXPECT_EQ(std::tuple(e.key, e.keyState, e.keyKind), std::tuple(0, 0, -1));

    // What the entry's key becomes in the list row.
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kCreateNew, requests);
    ASSERT_TRUE(design.OpenOwnDictionary("").ok());
    CFieldEntry primary = Entry("CODE", "Text", 8);
    SetEntryKey(primary, true);
    // The order counts: SetEntryKey() sets state 3, and this call then narrows it to 1.
    SetEntryPrimaryKey(primary);
    ASSERT_TRUE(design.OnAdd(primary).ok());
    CFieldEntry dup = Entry("CITY", "Text", 8);
    SetEntryKey(dup, true);
    dup.sortOrder = 1;
    ASSERT_TRUE(design.OnAdd(dup).ok());
    // The list row stores the entry's key state as text: 1 for the primary key, 3 for the one with
    // duplicates.
    EXPECT_EQ(design.List()[0][DD_KEYTYPE], CString("1"));
    EXPECT_EQ(design.List()[1][DD_KEYTYPE], CString("3"));
    EXPECT_EQ(design.List()[1][DD_SORTORDER], CString("1"));
    EXPECT_EQ(design.List()[0][DD_REQUIRED], CString("Y"));
}

TEST_F(DefineDataEditing, SelectingARowLoadsItUnlessTheSystemKeepsIt)
{
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, requests);
    OpenPeople(design);
    ASSERT_EQ(design.List().size(), 4u); // option rows are not listed

    design.SelectListRow(ListRowNamed(design, "NAME"));
    CFieldEntry e;
    EXPECT_EQ(design.LoadSelectedRow(e), 1);
    EXPECT_EQ(std::tuple(e.name, e.type, e.width, e.key), std::tuple(CString("NAME"), CString("Text"), 20, 0));
    EXPECT_FALSE(design.IsEditingNewField());

    design.SelectListRow(ListRowNamed(design, "ID"));
    // The ID row was stored as a System field, so it cannot be loaded. The entry still held NAME
    // from the load above, so the empty name and width 1 prove that it was reset.
    EXPECT_EQ(design.LoadSelectedRow(e), 0);
    EXPECT_TRUE(e.name.IsEmpty());
    EXPECT_EQ(e.width, 1);
}

// Remove decides once, before any row changes, naming what makes the field weigh more: stored in
// the table (the web may rely on its name) and offered by a form with choices. Keep leaves the
// list and every row as they were.
TEST_F(DefineDataEditing, RemoveDecidesOnceWhatTheFieldIsAndKeepChangesNothing)
{
    struct Case
    {
        const char* field;
        RemoveField answer;
        bool stored, formField;
        int optionRowsLeft;
    } cases[] = {
        {"NEWONE", RemoveField::Remove, false, false, 2}, {"NEWONE", RemoveField::Keep, false, false, 2},
        {"CITY", RemoveField::Remove, true, false, 2},    {"CITY", RemoveField::Keep, true, false, 2},
        {"COLOUR", RemoveField::Remove, true, true, 0},   {"COLOUR", RemoveField::Keep, true, true, 2},
    };
    // Each case gets its own folder (case0/, case1/, ...), since removing a field changes the
    // design and OpenPeople() writes the files anew.
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << (c.answer == RemoveField::Remove ? " removed" : " kept"));
        CString folder;
        folder.Format("%scase%d/", TempDir().c_str(), run++);
        // Declared before the design, which puts its questions to this object later, so that it is
        // destroyed after it.
        ScriptedRequests requests;
        CTableDesign design(folder, CTableDesign::kModifyExisting, requests);
        OpenPeople(design, folder);
        CFieldEntry added = Entry("NEWONE", "Text", 5);
        ASSERT_TRUE(design.OnAdd(added).ok());
        // Adding a field asks nothing, so the single request counted after OnRemove() must come
        // from the removal.
        ASSERT_EQ(requests.Count(), 0u);
        const size_t rowsBefore = design.FieldRows().size();
        // Statuses are collected from row 1 on, so row i is found at index i - 1 when they are
        // compared.
        std::vector<CString> statusesBefore;
        for (size_t i = 1; i < rowsBefore; ++i)
            statusesBefore.push_back((*design.FieldRows()[i])[DD_FIELDSTATUS]);
        const size_t listedBefore = design.List().size();

        requests.Answer<CRemoveFieldRequest>(c.answer);
        design.SelectListRow(ListRowNamed(design, c.field));
        const bool removed = design.OnRemove();
        EXPECT_EQ(removed, c.answer == RemoveField::Remove);
        ASSERT_EQ(requests.Count(), 1u);
        if (auto* r = requests.Made<CRemoveFieldRequest>(0)) {
            EXPECT_EQ(r->field, CString(c.field));
            EXPECT_EQ(r->stored, c.stored);
            EXPECT_EQ(r->formField, c.formField);
        }
        // Removing COLOUR takes its two option rows with it; removing CITY or NEWONE leaves both
        // in place.
        EXPECT_EQ(OptionRows(design), c.optionRowsLeft);
        bool listed = false;
        for (const CDataDictionaryRow& row : design.List())
            if (row[DD_NAME] == c.field) listed = true;
        EXPECT_EQ(listed, !removed);
        if (!removed) {
            EXPECT_EQ(design.List().size(), listedBefore);
            ASSERT_EQ(design.FieldRows().size(), rowsBefore);
            for (size_t i = 1; i < rowsBefore; ++i)
                EXPECT_EQ((*design.FieldRows()[i])[DD_FIELDSTATUS], statusesBefore[i - 1]) << i;
        } else if (!c.stored) {
            // A field added in this run leaves no row behind.
            EXPECT_EQ(design.FieldRows().size(), rowsBefore - 1);
        } else {
            // A stored field leaves List(), but its row stays in FieldRows() with a deleted mark.
            // Option rows are passed over because they carry the same name.
            for (size_t i = 1; i < design.FieldRows().size(); ++i)
                if ((*design.FieldRows()[i])[DD_NAME] == c.field && !IsOptionRow(*design.FieldRows()[i])) {
                    EXPECT_EQ((*design.FieldRows()[i])[DD_FIELDSTATUS], CString("MarkedAsDeleted"));
                }
        }
    }
}

TEST_F(DefineDataEditing, MovesSwapNeighboursAndNoteTheirPlaces)
{
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kModifyExisting, requests);
    OpenPeople(design);
    auto names = [&design] {
        std::string out;
        for (const CDataDictionaryRow& row : design.List())
            out += std::string(row[DD_NAME].str()) + " ";
        return out;
    };
    // The first row cannot go up and the last cannot go down: both calls return 0 and leave order
    // and status untouched.
    design.SelectListRow(0);
    EXPECT_EQ(design.OnMoveUp(), 0);
    design.SelectListRow(3);
    EXPECT_EQ(design.OnMoveDown(), 0);
    EXPECT_EQ(names(), "ID NAME COLOUR CITY ");
    EXPECT_EQ(design.List()[0][DD_FIELDSTATUS], CString("Read"));

    // Row 3 is still selected after the refused move. CITY moves from index 3 to 2, and the
    // selection follows it.
    EXPECT_EQ(design.OnMoveUp(), 1);
    EXPECT_EQ(design.GetSelectedListRow(), 2);
    EXPECT_EQ(names(), "ID NAME CITY COLOUR ");
    EXPECT_EQ(design.List()[2][DD_FIELDSTATUS], CString("Modify"));
    // Locations count from 1, so list index 2 is noted as 3.
    EXPECT_EQ(design.List()[2][DD_NEWLOCATION], CString("3"));
    EXPECT_EQ(design.OnMoveDown(), 1);
    EXPECT_EQ(names(), "ID NAME COLOUR CITY ");
}

TEST_F(DefineDataEditing, ButtonsFollowTheListAndTheEntry)
{
    ScriptedRequests requests;
    CTableDesign design(TempDir(), CTableDesign::kCreateNew, requests);
    ASSERT_TRUE(design.OpenOwnDictionary("").ok());
    using B = CTableDesign::FieldButtons;
    // Packs the six button flags and the default button into one value, so each situation is
    // checked as a whole.
    auto state = [&design](const CFieldEntry& e) {
        B b = design.GetFieldButtons(e);
        return std::tuple(b.add, b.modify, b.remove, b.moveUp, b.moveDown, b.ok, static_cast<int>(b.defaultButton));
    };
    CFieldEntry empty;
    EXPECT_EQ(state(empty), std::tuple(false, false, false, false, false, false, int(B::kOK)));
    CFieldEntry a = Entry("A", "Text", 5);
    EXPECT_EQ(state(a), std::tuple(true, false, false, false, false, false, int(B::kAdd)));
    CFieldEntry noDisplay = a;
    // An entry without display text cannot be added, even with its name and type filled in.
    noDisplay.display.Empty();
    EXPECT_EQ(state(noDisplay), std::tuple(false, false, false, false, false, false, int(B::kOK)));
    CFieldEntry noType = a;
    noType.type = "Unknown Type";
    EXPECT_FALSE(design.GetFieldButtons(noType).add);

    ASSERT_TRUE(design.OnAdd(a).ok());
    CFieldEntry b = Entry("B", "Text", 5);
    ASSERT_TRUE(design.OnAdd(b).ok());
    // OK depends on the list, not on the entry: an empty entry now leaves it enabled because two
    // fields exist.
    EXPECT_EQ(state(CFieldEntry()), std::tuple(false, false, false, false, false, true, int(B::kOK)));
    design.SelectListRow(0);
    CFieldEntry loaded;
    // Loading the row is what turns the entry from a new field into an existing one, so Modify and
    // Remove replace Add.
    design.LoadSelectedRow(loaded);
    EXPECT_EQ(state(loaded), std::tuple(false, true, true, false, true, true, int(B::kModify)));
    design.SelectListRow(1);
    design.LoadSelectedRow(loaded);
    // As the last of two rows B can only move up, the mirror image of A above.
    EXPECT_EQ(state(loaded), std::tuple(false, true, true, true, false, true, int(B::kModify)));
}

} // namespace
