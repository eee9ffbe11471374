// Field entry checks of the table design: name clean-up, widths by type, the refusals of Add and
// Modify, the width limits and the confirmations for fields that hold data.

#include "tests/tabledesign/TableDesignTestSupport.h"

#include "platform/core/StringTable.h"

namespace {

// Puts field entries through the checks of a table design and compares the verdict, the notices
// and the entry or row left behind. The first tests call CleanFieldNameEntry and
// NormalizeWidthForType, which correct the value passed to them in place. The later ones use
// TableDesignEntry, whose design works on rows the test supplies and sends its questions to
// m_requests. ValidateFieldEntry only judges an entry, while OnAdd and OnModify also write it to
// the field list. A test that expects a question scripts the answer first.
class TableDesignValidation : public TwTest
{
};

// Blanks at both ends go, letters become capitals, and a hyphen or inner blank becomes an
// underscore. In "-ABC" the leading hyphen turns into an A instead. An empty entry passes here;
// the missing name is refused later, by ValidateFieldEntry.
TEST_F(TableDesignValidation, NamesAreCleanedAsTheyLeaveTheEdit)
{
    struct Case
    {
        const char* typed;
        // Compared for refused names too: they lose their outer blanks but keep their case. The
        // literals are split before the "e" because it is a hexadecimal digit and would otherwise
        // be read as part of the escape.
        const char* cleaned;
        int result;
    } cases[] = {
        {" my-field 2", "MY_FIELD_2", 1},
        {"-ABC", "AABC", 1},
        {"", "", 1},
        {"123", "", 0},
        // An accented letter is refused, the name kept as typed: the dialog goes back to it.
        {"price\xE9", "price\xE9", 0},
        {" Gr\xF6\xDF"
         "e ",
         "Gr\xF6\xDF"
         "e",
         0},
    };
    for (const Case& c : cases) {
        CString name = c.typed;
        const CUserResult cleaned = CleanFieldNameEntry(name);
        EXPECT_EQ(cleaned.ok(), c.result == 1) << c.typed;
        EXPECT_EQ(name, CString(c.cleaned)) << c.typed;
        if (!c.result) {
            ASSERT_EQ(cleaned.notices.size(), 1u);
            // A name of digits alone is emptied, so its message quotes no name; the other refusals
            // quote the trimmed one.
            if (CString(c.typed) == "123")
                EXPECT_EQ(cleaned.Texts()[0], CString("Table Name can't be a number.\nPlease re-enter a valid Name."));
            else
                EXPECT_EQ(cleaned.Texts()[0], "The field name " + CString(c.cleaned) +
                                                  " can't be used: a field name is made of the letters A to Z, the "
                                                  "digits 0 to 9 and \"_\".\nPlease re-enter a valid Name.");
        } else {
            EXPECT_TRUE(cleaned.notices.empty()) << c.typed;
        }
    }
}

// Above 254 a Text field turns into a Memo, while an Email field is cut to 254. A negative width
// loses its sign, so -20 gives 20. Memo, Date, Yes/No and Password take 10, 8, 1 and 10 in place
// of the entered width.
TEST_F(TableDesignValidation, WidthAndDecimalsFollowTheType)
{
    struct Case
    {
        const char* type;
        int width, decimals;
        const char* newType;
        // Decimals stay only where they fit a Number: 2 in a width of 8 are kept, while 13 in a
        // width of 8, or 2 in a width of 2, fall back to 0 and not to the largest count that fits.
        int newWidth, newDecimals, result;
    } cases[] = {
        {"Text", 300, 0, "Memo", 10, 0, 1},
        {"Text", 255, 0, "Memo", 10, 0, 1}, // dBase text columns stop at 254
        {"Text", 254, 0, "Text", 254, 0, 1},
        {"Text", -20, 3, "Text", 20, 0, 1},
        {"Memo", 80, 0, "Memo", 10, 0, 1},
        {"Date", 3, 0, "Date", 8, 0, 1},
        {"Yes/No", 9, 0, "Yes/No", 1, 0, 1},
        {"Password", 12, 0, "Password", 10, 0, 1},
        {"Number", 8, 2, "Number", 8, 2, 1},
        {"Number", 8, 13, "Number", 8, 0, 1},
        {"Number", 2, 2, "Number", 2, 0, 1},
        {"Email", 400, 0, "Email", 254, 0, 1},
        {"Currency", 10, 2, "Currency", 10, 0, 1},
        {"Text", 0, 0, "Text", 0, 0, 0},
        {"Unknown Type", 10, 0, "Unknown Type", 10, 0, 0},
    };
    for (const Case& c : cases) {
        CFieldEntry e = Entry("F", c.type, c.width, 0, -1, c.decimals);
        EXPECT_EQ(NormalizeWidthForType(e), c.result) << c.type << " " << c.width;
        EXPECT_EQ(e.type, CString(c.newType)) << c.type << " " << c.width;
        EXPECT_EQ(e.width, c.newWidth) << c.type << " " << c.width;
        EXPECT_EQ(e.decimals, c.newDecimals) << c.type << " " << c.width;
    }
}

// A design holding ID (AutoNumber, primary key) and CITY (Text), both in the stored table.
class TableDesignEntry : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        CDataDictionaryRowArray* rows = &m_rows;
        // Row 0 is the header, so a field's list row is one less than its index here: CITY is list
        // row 1 and m_rows[2].
        rows->push_back(CDataDictionaryRow::MakeHeaderRow());
        rows->push_back(std::make_unique<CDataDictionaryRow>(RowTexts({"ID", "AutoNumber", "6", "1"}, "Read", "1")));
        rows->push_back(std::make_unique<CDataDictionaryRow>(RowTexts({"CITY", "Text", "20"}, "Read", "2")));
        m_design.UseSuppliedRows(rows, nullptr, 1);
    }

    CDataDictionaryRowArray m_rows;
    ScriptedRequests m_requests;
    // Declared last because its initializer uses m_requests and members are initialized in order
    // of declaration. It is also destroyed first, before the rows it was given a pointer to.
    CTableDesign m_design{"", CTableDesign::kModifyExisting, m_requests};
};

TEST_F(TableDesignEntry, AddRefusesWhatWouldBreakTheTable)
{
    // One text covers both a name of 11 characters and the hyphen in A-B: this check refuses such
    // a name and does not clean it as CleanFieldNameEntry does.
    const CString tooLong = LoadResString(61700);
    struct Case
    {
        CFieldEntry entry;
        // 1 means accepted, which does not rule out notices: the width warnings also come with
        // accepted entries.
        int result;
        std::vector<CString> texts;
        int widthAfter;
    } cases[] = {
        {Entry("", "Text", 10), 0, {"Please make sure to enter the field name."}, 10},
        {[] {
             // Entry derives the display name from the field name, so a blank one has to be made
             // by hand.
             CFieldEntry e = Entry("TOWN", "Text", 10);
             e.display.Empty();
             return e;
         }(),
         0,
         {"Please make sure to enter the display name."},
         10},
        {Entry("city", "Text", 10), 0, {"Duplicate field names are not allowed."}, 10},
        {Entry("ABCDEFGHIJK", "Text", 10), 0, {tooLong}, 10},
        {Entry("A-B", "Text", 10), 0, {tooLong}, 10},
        {Entry("COUNTER", "AutoNumber", 6), 0, {"Table already contains field of AutoNumber type."}, 6},
        {Entry("CODE", "Text", 6, 1, 0), 0, {"Table already contains a primary key."}, 6},
        {Entry("CODE", "Text", 6, 3, 1), 1, {}, 6},
        {Entry("CODE", "Text", 0), 0, {"Width must be > 0."}, 0},
        {Entry("PRICE", "Number", 20),
         1,
         {"WARNING:  Numberic fields are limited to 15 digits.  Resetting to maximum."},
         15},
        {Entry("PRICE", "Currency", 3),
         1,
         {"WARNING:  Currency fields must be at least 6 digits.  Resetting to minimum."},
         6},
        {Entry("PRICE", "Currency", 20),
         1,
         {"WARNING:  Currency fields are limited to 16 digits.  Resetting to maximum."},
         16},
        {Entry("PASS", "Password", 12), 1, {"WARNING:  Password fields are set to 10 digits."}, 10},
        // The width limits apply even when the entry is refused.
        {Entry("CITY", "Number", 20),
         0,
         {"Duplicate field names are not allowed.",
          "WARNING:  Numberic fields are limited to 15 digits.  Resetting to maximum."},
         15},
    };
    for (Case& c : cases) {
        // The check adds nothing to the list, which is why PRICE can be accepted three times in a
        // row. It does change the entry, hence the non-const reference.
        const CUserResult checked = m_design.ValidateFieldEntry(c.entry, 0);
        EXPECT_EQ(checked.ok(), c.result == 1) << c.entry.name.str();
        EXPECT_EQ(checked.Texts(), c.texts) << c.entry.name.str();
        EXPECT_EQ(c.entry.width, c.widthAfter) << c.entry.name.str();
    }
    EXPECT_EQ(m_requests.Count(), 0u); // an added field decides nothing
}

TEST_F(TableDesignEntry, PrimaryKeyWithoutWidthPassesWhenNoneExists)
{
    // Takes the key from ID in the list, where the check looks for it. With the key left there,
    // CODE would be refused as a second primary key.
    m_design.List()[0][DD_KEYTYPE] = "0";
    CFieldEntry e = Entry("CODE", "Text", 0, 1, 0);
    const CUserResult checked = m_design.ValidateFieldEntry(e, 0);
    EXPECT_TRUE(checked.ok());
    EXPECT_TRUE(checked.notices.empty());
}

TEST_F(TableDesignEntry, ModifyKeepsItsOwnAutoNumberAndPrimaryKey)
{
    // OnModify applies to the selected list row and leaves that row out of its comparisons;
    // otherwise ID would be refused because of its own key and AutoNumber type.
    m_design.SelectListRow(ListRowNamed(m_design, "ID"));
    CFieldEntry e = Entry("ID", "AutoNumber", 8, 1, 0);
    const CUserResult kept = m_design.OnModify(e);
    EXPECT_TRUE(kept.ok());
    EXPECT_TRUE(kept.notices.empty());
    EXPECT_EQ(m_design.List()[0][DD_LENGTH], CString("8"));

    // Another field may not take the primary key: refused before anything is decided.
    m_design.SelectListRow(ListRowNamed(m_design, "CITY"));
    CFieldEntry city = Entry("CITY", "Text", 20, 1, 0);
    const CUserResult refused = m_design.OnModify(city);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.Texts(), std::vector<CString>{"Table already contains a primary key."});
    EXPECT_EQ(m_requests.Count(), 0u);
}

TEST_F(TableDesignEntry, ChangesToStoredFieldsAreDecidedAndKeepLeavesTheRowAlone)
{
    // Which of the changes the decision names, for entries that change CITY (Text, 20).
    struct Case
    {
        // Each entry is measured against the listed CITY: Email at 30 is wider than 20, so it is
        // retyped but not narrowed, while Email at 10 is both.
        CFieldEntry entry;
        bool renamed, retyped, narrowed;
    } cases[] = {
        {Entry("TOWN", "Email", 10), true, true, true},
        {Entry("TOWN", "Text", 20), true, false, false},
        {Entry("CITY", "Email", 30), false, true, false},
        {Entry("CITY", "Text", 12), false, false, true},
    };
    size_t asked = 0;
    for (Case& c : cases) {
        int city = ListRowNamed(m_design, "CITY");
        CDataDictionaryRow before = m_design.List()[static_cast<size_t>(city)];
        m_design.SelectListRow(city);
        m_requests.Answer<CChangeStoredFieldRequest>(ChangeField::Keep);
        const CString name = c.entry.name;
        const CUserResult kept = m_design.OnModify(c.entry);
        // Keep gives a result that is not ok and yet has no notice, so a failed result cannot be
        // taken to hold a text.
        EXPECT_FALSE(kept.ok()) << name.str();
        EXPECT_TRUE(kept.notices.empty()) << name.str();
        // One question for each pass; the increment also makes asked - 1 the index of the newest
        // request.
        ASSERT_EQ(m_requests.Count(), ++asked);
        if (auto* r = m_requests.Made<CChangeStoredFieldRequest>(asked - 1)) {
            EXPECT_EQ(r->oldName, CString("CITY"));
            EXPECT_EQ(r->newName, name);
            EXPECT_EQ(r->renamed, c.renamed) << name.str();
            EXPECT_EQ(r->retyped, c.retyped) << name.str();
            EXPECT_EQ(r->narrowed, c.narrowed) << name.str();
        }
        for (int col = 0; col < DD_COLUMN_COUNT; ++col)
            EXPECT_EQ(m_design.List()[static_cast<size_t>(city)][col], before[col]) << col;
    }
    // The same field unchanged decides nothing.
    m_design.SelectListRow(ListRowNamed(m_design, "CITY"));
    CFieldEntry same = Entry("CITY", "Text", 20);
    EXPECT_TRUE(m_design.OnModify(same).ok());
    EXPECT_EQ(m_requests.Count(), asked);

    m_requests.Answer<CChangeStoredFieldRequest>(ChangeField::Change);
    m_design.SelectListRow(1);
    CFieldEntry e = Entry("town", "Email", 10);
    EXPECT_TRUE(m_design.OnModify(e).ok());
    const CDataDictionaryRow& row = m_design.List()[1];
    EXPECT_EQ(row[DD_NAME], CString("TOWN"));
    EXPECT_EQ(row[DD_TYPE], CString("Email"));
    EXPECT_EQ(row[DD_LENGTH], CString("10"));
    EXPECT_EQ(row[DD_FIELDSTATUS], CString("Modify"));
    EXPECT_EQ(row[DD_NEWLOCATION], CString("2"));
    // The supplied row is marked at once, without waiting for OnOK.
    EXPECT_EQ((*m_rows[2])[DD_FIELDSTATUS], CString("Modify"));
    EXPECT_TRUE(m_design.IsEditingNewField());
}

TEST_F(TableDesignEntry, AddedFieldsGetTheirFormColumns)
{
    struct Case
    {
        CFieldEntry entry;
        const char* formType;
        // This is the length of the form control, not of the column: LONGTEXT is 120 wide, but its
        // control stops at 50.
        const char* formLength;
        const char* formHeight;
        const char* keyType;
    } cases[] = {
        {Entry("notes", "Memo", 10), "TextArea", "50", "4", "0"},
        {Entry("PAID", "Yes/No", 1), "CheckBox", "1", "", "0"},
        {Entry("LONGTEXT", "Text", 120, 3, 1), "Text", "50", "", "3"},
        {Entry("BORN", "Date", 8), "Date", "8", "", "0"},
    };
    for (Case& c : cases) {
        CString name = c.entry.name;
        ASSERT_TRUE(m_design.OnAdd(c.entry).ok()) << name.str();
        const CDataDictionaryRow& row = m_design.List().back();
        name.MakeUpper();
        EXPECT_EQ(row[DD_NAME], name);
        EXPECT_EQ(row[DD_FORMTYPE], CString(c.formType)) << name.str();
        EXPECT_EQ(row[DD_FORMLEN], CString(c.formLength)) << name.str();
        EXPECT_EQ(row[DD_FORMHEIGHT], CString(c.formHeight)) << name.str();
        EXPECT_EQ(row[DD_KEYTYPE], CString(c.keyType)) << name.str();
        // In the list an added field has the status Add and the number 0, as it has no column in
        // the stored table yet. The row that OnOK appends says New.
        EXPECT_EQ(row[DD_FIELDSTATUS], CString("Add")) << name.str();
        EXPECT_EQ(row[DD_FIELDNUMBER], CString("0")) << name.str();
    }
    // Outside callers' rows get the added fields only at OK.
    EXPECT_EQ(m_rows.size(), 3u);
    m_design.OnOK();
    ASSERT_EQ(m_rows.size(), 7u);
    EXPECT_EQ((*m_rows[3])[DD_NAME], CString("NOTES"));
    EXPECT_EQ((*m_rows[3])[DD_FIELDSTATUS], CString("New"));
}

TEST_F(TableDesignEntry, RenamingAFormFieldAsksAndTakesItsOptionsAlong)
{
    auto kind = RowTexts({"KIND", "Text", "4"}, "Read", "0");
    kind[DD_FORMTYPE] = "Radio";
    kind[DD_FORMLEN] = "4";
    m_rows.push_back(std::make_unique<CDataDictionaryRow>(kind));
    m_rows.push_back(std::make_unique<CDataDictionaryRow>(RowTexts({"KIND", "", "", "", "", "Option"}, "Read", "0")));
    // The rows were pushed after UseSuppliedRows had filled the list, so it is filled again to
    // make KIND list row 2.
    m_design.FillFieldList();
    m_requests.Answer<CChangeFormFieldRequest>(ChangeField::Keep);
    m_design.SelectListRow(ListRowNamed(m_design, "KIND"));
    CFieldEntry e = Entry("SORT", "Text", 4);
    EXPECT_FALSE(m_design.OnModify(e).ok());
    EXPECT_EQ(m_design.List()[2][DD_NAME], CString("KIND"));
    EXPECT_EQ((*m_rows[4])[DD_NAME], CString("KIND"));

    m_requests.Answer<CChangeFormFieldRequest>(ChangeField::Change);
    // A fresh entry for the second try. The row is not selected again, because the refusal left
    // KIND selected.
    e = Entry("SORT", "Text", 4);
    EXPECT_TRUE(m_design.OnModify(e).ok());
    ASSERT_EQ(m_requests.Count(), 2u);
    for (size_t i = 0; i < 2; ++i)
        if (auto* r = m_requests.Made<CChangeFormFieldRequest>(i)) {
            EXPECT_EQ(r->field, CString("SORT"));
        }
    EXPECT_EQ(m_design.List()[2][DD_NAME], CString("SORT"));
    // An option belongs to its field by name. Left as KIND, this row would have no field any more
    // and would be dropped when the rows are put in order.
    EXPECT_EQ((*m_rows[4])[DD_NAME], CString("SORT"));
    EXPECT_EQ((*m_rows[4])[DD_FIELDSTATUS], CString("Modify"));
}

} // namespace
