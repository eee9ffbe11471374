// The form of the record editor without a window: field descriptions from a dictionary or a
// field's type, the layout of the rows in dialog units, shown values, typed values and checks.

#include "RecordsTestTables.h"
#include "data/RecordFields.h"
#include "data/RecordLayout.h"
#include "data/RecordValues.h"

namespace {

// Checks the path from a table's fields to a form and back, with no window involved.
// DescribeTableFields turns the table and its dictionary into CRecordField entries, and
// LayoutFieldControls places their controls and hands out ids. DisplayTextOfStored,
// ValidateFieldText, FormatFieldText and StoredDateOfShown convert between stored and shown text.
// Field arrays keep entry 0 unused, so an index equals the field's number in the table. The layout
// and value tests build their fields by hand with Field and Typed; the description tests read real
// tables.
CRecordField Field(int kind, const char* label, int formLength, int formHeight = 1)
{
    CRecordField f;
    f.nKind = kind;
    f.strLabel = label;
    f.nFormLength = formLength;
    f.nFormHeight = formHeight;
    return f;
}

// One expected control. The numbers are edges, not widths, and labels have the id -1 because
// nothing needs to find them.
struct Box
{
    RecordItemKind kind;
    int id, left, top, right, bottom;
};

TEST(RecordsLayout, RowsAreLaidOutInDialogUnits)
{
    // Starts with the unused entry 0, so the first field pushed is number 1 and its edit gets id
    // 101.
    CRecordFieldArray fields(1);
    fields.push_back(Field(kFieldText, "Name", 10));          // 1
    fields.push_back(Field(kFieldText, "Title", 30));         // 2: edit capped at 184
    fields.push_back(Field(kFieldFileName, "File", 30));      // 3: browse button
    fields.push_back(Field(kFieldMultiLine, "Notes", 40, 4)); // 4
    fields.push_back(Field(kFieldCheckBox, "Active", 1));     // 5
    fields.push_back(Field(kFieldList, "Size", 6));           // 6
    CRecordField radio = Field(kFieldRadio, "Color", 5);
    for (const char* c : {"Red", "Green", "Blue"})
        radio.options.push_back({c, c});
    fields.push_back(radio);                          // 7
    fields.push_back(Field(kFieldPassword, "Pw", 8)); // 8
    CRecordField hidden = Field(kFieldText, "Secret", 10);
    // A hidden field takes a number but no row: the next field is still number 10, yet it sits 18
    // units below the password.
    hidden.bHidden = 1;
    fields.push_back(hidden);                            // 9: no controls
    fields.push_back(Field(kFieldImageName, "Pic", 10)); // 10: short edit, button after it

    // Also writes the ids of the radio buttons into the options of the array passed in, which is
    // checked further down.
    RecordFormLayout form = LayoutFieldControls(fields);
    // Rows start at 6 and usually advance by 18. The notes take 4 x 14 = 56 units and the next row
    // starts 4 below, at 120. Labels are 5 units per character with the colon: "Name:" runs from 4
    // to 29. The File edit ends at 139 to leave a gap of 5 and a button of 40 within 184. Button
    // ids are 356 plus the field number: 359 and 366.
    const Box expected[] = {
        {kItemStatic, -1, 4, 6, 29, 20},
        {kItemEdit, 101, 54, 6, 124, 20},
        {kItemStatic, -1, 4, 24, 34, 38},
        {kItemEdit, 102, 54, 24, 184, 38},
        {kItemStatic, -1, 4, 42, 29, 56},
        {kItemEdit, 103, 54, 42, 139, 56},
        {kItemButton, 359, 144, 42, 184, 56},
        {kItemStatic, -1, 4, 60, 34, 74},
        {kItemMultiLineEdit, 104, 54, 60, 184, 116},
        {kItemCheckBox, 105, 4, 120, 46, 134},
        {kItemStatic, -1, 4, 138, 29, 152},
        {kItemDropDown, 106, 54, 138, 84, 180},
        {kItemStatic, -1, 4, 156, 34, 170},
        {kItemRadio, 612, 54, 156, 184, 168},
        {kItemRadio, 613, 54, 166, 184, 178},
        {kItemRadio, 614, 54, 176, 184, 188},
        {kItemStatic, -1, 4, 194, 19, 208},
        {kItemPasswordEdit, 108, 54, 194, 94, 208},
        {kItemStatic, -1, 4, 212, 24, 226},
        {kItemEdit, 110, 54, 212, 104, 226},
        {kItemButton, 366, 109, 212, 149, 226},
    };
    // Must stop the test on a mismatch, since the loop below indexes form.items by the expected
    // count.
    ASSERT_EQ(form.items.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        const RecordLayoutItem& item = form.items[k];
        const Box& e = expected[k];
        EXPECT_EQ(item.kind, e.kind) << k;
        EXPECT_EQ(item.id, e.id) << k;
        EXPECT_EQ(item.left, e.left) << k;
        EXPECT_EQ(item.top, e.top) << k;
        EXPECT_EQ(item.right, e.right) << k;
        EXPECT_EQ(item.bottom, e.bottom) << k;
    }
    EXPECT_EQ(form.items[0].text, "Name:");
    // Items 13 and 14 are the first two radio buttons; only the first opens the group, which keeps
    // the three options together.
    EXPECT_TRUE(form.items[13].groupStart);
    EXPECT_FALSE(form.items[14].groupStart);
    // The last row starts at 212 and adds its 18 units.
    EXPECT_EQ(form.height, 230);
    // The radio group of three options took 3 x 10 + 8 units; its ids are recorded.
    EXPECT_EQ(fields[7].options[2].nControlId, 614);
    // Ids map back to their fields.
    EXPECT_EQ(form.FieldIndexFromControlId(103), 3);
    // The edit and its browse button lead to the same field. 615 is one past the last radio option
    // and 50 lies below the ids in use, so both give -1.
    EXPECT_EQ(form.FieldIndexFromControlId(359), 3);
    EXPECT_EQ(form.FieldIndexFromControlId(613), 7);
    EXPECT_EQ(form.FieldIndexFromControlId(615), -1);
    EXPECT_EQ(form.FieldIndexFromControlId(50), -1);
    // Text limits: edits of plain kinds only.
    EXPECT_EQ(FieldTextLimit(fields[1]), 10);
    EXPECT_EQ(FieldTextLimit(fields[4]), 0);
    EXPECT_EQ(FieldTextLimit(fields[8]), 8);
}

// Describes a field by its stored type and width, where Field describes its size on the form.
CRecordField Typed(int kind, char type, int width, int decimals = 0)
{
    CRecordField f;
    f.nKind = kind;
    f.cType = type;
    f.nFieldLength = width;
    f.nFieldDecimals = decimals;
    return f;
}

TEST(RecordsValues, TypedTextIsCheckedAndRewritten)
{
    struct
    {
        CRecordField field;
        const char* typed;
        int valid;
        const char* after;
    } cases[] = {
        {Typed(kFieldNumber, 'N', 6, 2), "-12.50", 1, "-12.50"},
        // A number is kept as typed, every character of it: the store reads it or refuses it
        // with a message (RecordsEditor.TypedNumbersAreStoredWithThePointOrRefusedByName).
        {Typed(kFieldNumber, 'N', 6, 2), "1234.5", 1, "1234.5"},
        {Typed(kFieldNumber, 'N', 6, 2), "1.234", 1, "1.234"},
        {Typed(kFieldNumber, 'N', 6, 2), "12a", 1, "12a"},
        {Typed(kFieldNumber, 'N', 6, 2), "3,50", 1, "3,50"},
        {Typed(kFieldNumber, 'N', 5, 0), "+1234", 1, "+1234"},
        {Typed(kFieldCurrency, 'N', 20, 2), "drei,95", 1, "drei,95"},
        {Typed(kFieldDate, 'D', 8), "01152026", 1, "01/15/2026"},
        {Typed(kFieldDate, 'D', 8), "20260115", 1, "01/15/2026"},
        {Typed(kFieldDate, 'D', 8), "011526", 1, "01/15/2026"},
        {Typed(kFieldDate, 'D', 8), "1/5", 1, "1/5"},
        {Typed(kFieldDate, 'D', 8), "01-15", 0, ""},
        {Typed(kFieldText, 'C', 4), "anything at all", 1, "anything at all"},
    };
    for (auto& c : cases) {
        CString text = c.typed;
        // The text is rewritten in place, and "20" is the century put before a two-digit year:
        // 011526 becomes 01/15/2026. Eight digits are understood month first or year first. The
        // unfinished "1/5" passes unchanged, while "01-15" is refused.
        EXPECT_EQ(ValidateFieldText(text, c.field, "20"), c.valid) << c.typed;
        // What a refused text looks like afterwards is not compared, so the empty "after" of that
        // case is no promise.
        if (c.valid) {
            EXPECT_EQ(text, c.after) << c.typed;
        }
    }
}

TEST(RecordsValues, StoredValuesAreShownAndShownDatesStored)
{
    CRecordField date = Typed(kFieldDate, 'D', 8);
    EXPECT_EQ(DisplayTextOfStored(date, "20260115", false, "", "20"), "01/15/2026");
    // A date field of blanks is an empty date and shows as nothing, not as slashes.
    EXPECT_EQ(DisplayTextOfStored(date, "        ", false, "", "20"), "");
    CRecordField number = Typed(kFieldNumber, 'N', 8, 2);
    EXPECT_EQ(DisplayTextOfStored(number, "   12.50", false, "", "20"), "12.50");
    CRecordField check = Typed(kFieldCheckBox, 'L', 1);
    // A ticked box shows the value handed in, an unticked one shows an empty text.
    EXPECT_EQ(DisplayTextOfStored(check, "T", true, "Yes", "20"), "Yes");
    EXPECT_EQ(DisplayTextOfStored(check, "F", false, "Yes", "20"), "");
    EXPECT_EQ(DisplayTextOfStored(Typed(kFieldText, 'C', 6), "ab    ", false, "", "20"), "ab");

    // Months and days are padded and short years get the century: 1/5/2026 becomes 20260105 and
    // 1/15/26 becomes 20260115. A date already in stored form passes through, and an empty one
    // stays empty.
    struct
    {
        const char* shown;
        const char* stored;
    } dates[] = {{"01/15/2026", "20260115"}, {"01/15/26", "20260115"}, {"1/5/2026", "20260105"},
                 {"1/15/26", "20260115"},    {"20260115", "20260115"}, {"", ""}};
    for (const auto& d : dates)
        EXPECT_EQ(StoredDateOfShown(d.shown, "20"), d.stored) << d.shown;
    // The first two digits of the year, not the century's ordinal: the "20" that the other
    // functions take.
    EXPECT_EQ(CenturyOfYear(2026), "20");
    EXPECT_EQ(CenturyOfYear(1999), "19");
}

TEST(RecordsValues, EditsBecomeTheStoredForms)
{
    CRecordField date = Typed(kFieldDate, 'D', 8);
    EXPECT_EQ(FormatFieldText(date, "20260115", "20"), "01/15/2026");
    EXPECT_EQ(FormatFieldText(date, "01", "20"), "01") << "the slash comes once one was typed";
    // With one slash typed, the second is added as soon as the day has two digits.
    EXPECT_EQ(FormatFieldText(date, "01/15", "20"), "01/15/");
    CRecordField check = Typed(kFieldCheckBox, 'L', 1);
    check.strValue = "Y";
    // "1" means ticked and becomes the field's value; an empty text means unticked and stays
    // empty.
    EXPECT_EQ(FormatFieldText(check, "1", "20"), "Y");
    EXPECT_EQ(FormatFieldText(check, "", "20"), "");
    CRecordField list = Typed(kFieldList, 'C', 2);
    list.options = {{"Small", "S"}, {"Large", "L"}};
    // A list turns the text shown into the value stored, and a text that is no option becomes
    // empty.
    EXPECT_EQ(FormatFieldText(list, "Large", "20"), "L");
    EXPECT_EQ(FormatFieldText(list, "Huge", "20"), "");
    // The last argument says whether case is ignored. The index counts from 0, so "l" finds Large
    // at 1, or nothing, which gives -1.
    EXPECT_EQ(OptionIndexOfValue(list, "l", true), 1);
    EXPECT_EQ(OptionIndexOfValue(list, "l", false), -1);
}

// Adds nothing to TwTest; it only gives these tests the temporary folder that the plain TEST cases
// do without.
class RecordsFields : public TwTest
{
};

TEST_F(RecordsFields, DescriptionsComeFromTheDictionaryOrTheFieldType)
{
    const CString db = TempDir();
    MakeTable(db + "sizes.dbf", {{"LABEL", 'C', 10}, {"CODE", 'C', 2}}, {{"Small", "S"}, {"Large", "L"}});
    MakeTable(db + "items.dbf", {{"NAME", 'C', 20},
                                 {"QTY", 'N', 5},
                                 {"SIZE", 'C', 2},
                                 {"COLOR", 'C', 5},
                                 {"NOTES", 'M', 10},
                                 {"OK", 'L', 1},
                                 {"SEEN", 'D', 8},
                                 {"GIFT", 'L', 1},
                                 {"TAG", 'C', 8}});
    // Rows are matched to fields by NAME. The two COLOR rows marked Option add choices to the
    // COLOR field and do not count as fields. SEEN has no row at all.
    MakeDictionary(db + "items_DEF.dbf",
                   {
                       {{"NAME", "NAME"}, {"DESC", "Item name"}, {"INTERNAL", "User"}, {"FORMLEN", "15"}},
                       // TYPE Number wins over FORMTYPE CheckBox.
                       {{"NAME", "QTY"}, {"INTERNAL", "user"}, {"TYPE", "Number"}, {"FORMTYPE", "CheckBox"}},
                       // A drop-down with an option table wins over TYPE.
                       {{"NAME", "SIZE"},
                        {"INTERNAL", "User"},
                        {"TYPE", "Date"},
                        {"FORMTYPE", "DropDown"},
                        {"OPTIONDB", "sizes"},
                        {"OPTION", "LABEL"},
                        {"VALUE", "CODE"}},
                       {{"NAME", "COLOR"}, {"INTERNAL", "User"}, {"FORMTYPE", "Radio"}},
                       {{"NAME", "COLOR"}, {"INTERNAL", "Option"}, {"OPTION", "Red"}, {"VALUE", "R"}},
                       {{"NAME", "COLOR"}, {"INTERNAL", "Option"}, {"OPTION", "Blue"}},
                       {{"NAME", "NOTES"}, {"INTERNAL", "User"}, {"FORMHEIGHT", "1"}},
                       {{"NAME", "OK"}, {"INTERNAL", "User"}, {"CHECKED", "T"}, {"VALUE", "T"}},
                       // Not taken: INTERNAL is not user, system or query.
                       {{"NAME", "GIFT"}, {"INTERNAL", "hidden"}, {"DESC", "ignored"}},
                       {{"NAME", "TAG"}, {"INTERNAL", "System"}, {"FORMTYPE", "hidden"}},
                   });
    Code4 code;
    // The file was made as items.dbf; the other spelling of the extension must still open it and
    // lead to its dictionary.
    Data4* t = TableOpen(code, db + "items.DBF");
    ASSERT_NE(t, nullptr);
    std::vector<CString> warnings;
    CRecordFieldArray f = DescribeTableFields(t, db + "items.DBF", db, "20260115", nullptr, &warnings);
    TableClose(t);
    // Nine fields and the unused entry 0.
    ASSERT_EQ(f.size(), 10u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(f[1].strLabel, "Item name");
    EXPECT_EQ(f[1].nFormLength, 15);
    EXPECT_EQ(f[1].nKind, kFieldText);
    EXPECT_EQ(f[2].nKind, kFieldNumber);
    EXPECT_EQ(f[2].strLabel, "QTY");
    EXPECT_EQ(f[2].nFormLength, 5) << "no FORMLEN: the field's width";
    EXPECT_EQ(f[3].nKind, kFieldList);
    ASSERT_EQ(f[3].options.size(), 2u);
    EXPECT_EQ(f[3].options[1].strText, "Large");
    // The texts come from the LABEL column of sizes.dbf and the values from CODE, as OPTION and
    // VALUE name them.
    EXPECT_EQ(f[3].options[1].strValue, "L");
    EXPECT_EQ(f[3].strValue, "") << "VALUE names the option table's column, not a default";
    EXPECT_EQ(f[4].nKind, kFieldRadio);
    ASSERT_EQ(f[4].options.size(), 2u);
    EXPECT_EQ(f[4].options[0].strValue, "R");
    EXPECT_EQ(f[4].options[1].strValue, "Blue") << "an option without VALUE stores its text";
    EXPECT_EQ(f[5].nKind, kFieldMultiLine);
    // The dictionary asks for a height of 1, but a memo gets at least 4 lines. Its form length is
    // 40, not the 10 of its field.
    EXPECT_EQ(f[5].nFormHeight, 4);
    EXPECT_EQ(f[5].nFormLength, 40);
    EXPECT_EQ(f[6].nKind, kFieldCheckBox);
    EXPECT_TRUE(f[6].bInitiallyChecked);
    EXPECT_EQ(f[6].strValue, "T");
    EXPECT_EQ(f[7].nKind, kFieldDate) << "no row: from the type";
    // Today's date as passed to DescribeTableFields becomes the default of a date field.
    EXPECT_EQ(f[7].strValue, "20260115");
    EXPECT_EQ(f[8].nKind, kFieldCheckBox);
    // GIFT's row is not taken, so it is described like a field without one: the label is made from
    // the name and the check value is Y. QTY has a row without DESC and keeps its name as it is.
    EXPECT_EQ(f[8].strLabel, "Gift");
    EXPECT_EQ(f[8].strValue, "Y");
    // A hidden field stays in the array, so the numbers still match the table's fields.
    EXPECT_TRUE(f[9].bHidden);
    EXPECT_TRUE(f[9].bSystem);
}

TEST_F(RecordsFields, AMissingOptionTableLeavesTheListEmptyWithAReason)
{
    const CString db = TempDir();
    MakeTable(db + "t.dbf", {{"SIZE", 'C', 2}});
    MakeDictionary(db + "t_DEF.dbf", {{{"NAME", "SIZE"},
                                       {"INTERNAL", "User"},
                                       {"FORMTYPE", "ListBox"},
                                       {"OPTIONDB", "nothere"},
                                       {"OPTION", "LABEL"}}});
    Code4 code;
    Data4* t = TableOpen(code, db + "t");
    ASSERT_NE(t, nullptr);
    std::vector<CString> warnings;
    CRecordFieldArray f = DescribeTableFields(t, db + "t.dbf", db, "20260115", nullptr, &warnings);
    TableClose(t);
    // The missing table costs only the options: the field remains a list, and the single warning
    // carries the reason.
    EXPECT_EQ(f[1].nKind, kFieldList);
    EXPECT_TRUE(f[1].options.empty());
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(RecordsFieldsPaths, DictionaryPathOfATable)
{
    // The extension is dropped whatever its case and "_DEF.dbf" is added; a path without an
    // extension just gets the ending. Both kinds of slash are kept as given.
    EXPECT_EQ(DictionaryPathOfTable("C:\\web\\db\\items.DBF"), "C:\\web\\db\\items_DEF.dbf");
    EXPECT_EQ(DictionaryPathOfTable("/web/db/items"), "/web/db/items_DEF.dbf");
}

} // namespace
