// The field sheet's checks, the type and kind tables, and the Design Form page's field list:
// adding, removing, moving, and the dictionary rows rebuilt from it.

#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "tests/form_wizard/FormWizardDesigns.h"
#include "tests/support/TestSupport.h"
#include "wizards/FormDesignModel.h"

namespace {

// One spec with the answer the page has to give. control is the id reported along with the
// message, and 0 when the check passes.
struct FieldCheckCase
{
    const char* what;
    FieldSpec spec;
    const char* message; // "" when the page lets it through
    int control;
};

TEST(FormWizardFields, FormFieldPageChecks)
{
    // The values after the description are width, max length, height and default. The lower bound
    // of the max length follows the width: with width 20, a max length of 10 is refused with the
    // range 20 to 255, while 20 itself passes. The list box has no width, so its max length may be
    // 1. A description of blanks counts as missing.
    const FieldCheckCase cases[] = {
        {"no type", {0, "Name"}, "Please select a field type", IDC_FIELD_TYPE},
        {"text without description", {FIELD_TEXT, "  ", "20"}, "You need to enter a description", IDC_FIELD_DESC},
        {"text without width", {FIELD_TEXT, "Name"}, "Please enter an integer.", IDC_FIELD_WIDTH},
        {"width 0", {FIELD_TEXT, "Name", "0"}, "Please enter an integer between 1 and 255.", IDC_FIELD_WIDTH},
        {"max length below width",
         {FIELD_TEXT, "Name", "20", "10"},
         "Please enter an integer between 20 and 255.",
         IDC_FIELD_MAXLEN},
        {"max length from the width", {FIELD_TEXT, "Name", "20", "20"}, "", 0},
        {"list box max length 1", {FIELD_LISTBOX, "Colour", "", "1", "3"}, "", 0},
        {"text area height 256",
         {FIELD_TEXTAREA, "Notes", "40", "", "256"},
         "Please enter an integer between 1 and 255.",
         IDC_FIELD_HEIGHT},
        {"hidden without default",
         {FIELD_HIDDEN, "Source", "", "10"},
         "You must enter a default value for this field type.",
         IDC_FIELD_DEFAULT},
        {"hidden without max length",
         {FIELD_HIDDEN, "Source", "", "", "", "web"},
         "Please enter an integer.",
         IDC_FIELD_MAXLEN},
        {"hidden with default", {FIELD_HIDDEN, "Source", "", "10", "", "web"}, "", 0},
        {"password", {FIELD_PASSWORD, "Secret", "8", "12"}, "", 0},
    };
    for (const FieldCheckCase& c : cases) {
        // Not const, because Validate() also changes the settings: it trims texts and drops what
        // the type does not allow.
        CFormFieldSettings settings = SettingsOf(c.spec);
        const CFormCheck check = settings.Validate();
        EXPECT_EQ(check.message, CString(c.message)) << c.what;
        EXPECT_EQ(check.control, c.control) << c.what;
    }
}

TEST(FormWizardFields, SettingsTheTypeDoesNotAllowAreDropped)
{
    // A hidden field is given a width, a height and the required mark, none of which it supports,
    // along with blanks around its texts. Validate() still passes and cleans them up, so the
    // checks below read the settings after that call.
    CFormFieldSettings hidden = SettingsOf({FIELD_HIDDEN, " Source ", "20", "30", "4", " web "});
    hidden.required = TRUE;
    ASSERT_TRUE(hidden.Validate().Passed());
    EXPECT_EQ(hidden.description, CString("Source"));
    EXPECT_EQ(hidden.defaultValue, CString("web"));
    EXPECT_TRUE(hidden.width.IsEmpty());
    EXPECT_TRUE(hidden.height.IsEmpty());
    EXPECT_FALSE(hidden.required);

    // Has() answers from the field type: a check box can start checked but cannot be required.
    CFormFieldSettings box = SettingsOf({FIELD_CHECKBOX, "Subscribe"});
    EXPECT_TRUE(box.Has(FT_CHECKED));
    EXPECT_FALSE(box.Has(FT_REQUIRED));

    // A password is 10 wide and 10 long whatever was typed.
    CFormFieldSettings password = SettingsOf({FIELD_PASSWORD, "Secret", "30", "40"});
    // The typed 30 and 40 pass the check. The fixed 10 shows up in the field that StoreTo() fills.
    ASSERT_TRUE(password.Validate().Passed());
    CFormFieldData field;
    password.StoreTo(field);
    EXPECT_EQ(field.Get(DD_FORMLEN), CString("10"));
    EXPECT_EQ(field.Get(DD_LENGTH), CString("10"));
}

TEST(FormWizardFields, TypeAndKindTables)
{
    // An image file is a known type but not one the field sheet can look up: FieldTypeIdFromName()
    // gives 0 for it, while AnyFieldTypeIdFromName() finds it.
    EXPECT_EQ(FieldTypeIdFromName("password"), FIELD_PASSWORD);
    EXPECT_EQ(FieldTypeIdFromName("DropDown"), FIELD_DROPDOWN);
    EXPECT_EQ(FieldTypeIdFromName("Image File"), 0);
    EXPECT_EQ(AnyFieldTypeIdFromName("image file"), FIELD_IMAGE_FILE);
    // Validation exists for text, text area and password fields only; options for lists,
    // drop-downs and radio groups.
    for (int type : OfferedFieldTypes()) {
        // The expected answers are worked out here from the type ids, so a change to the table
        // does not change them along with it.
        const bool validates = type == FIELD_TEXT || type == FIELD_TEXTAREA || type == FIELD_PASSWORD;
        const bool options = type == FIELD_LISTBOX || type == FIELD_DROPDOWN || type == FIELD_RADIO;
        EXPECT_EQ(TypeAllowsValidation(type), validates) << type;
        EXPECT_EQ(TypeNeedsOptions(type), options) << type;
    }
    EXPECT_EQ(ValidationKindFromName("URL"), VALID_URL);
    EXPECT_EQ(ValidationKindFromName("number"), 0); // the kind names are compared exactly
    EXPECT_EQ(OfferedValidationKinds().size(), 8u);
}

// Same layout as FieldCheckCase, for the validation page.
struct ValidationCase
{
    const char* what;
    FieldSpec spec;
    const char* message;
    int control;
};

TEST(FormWizardFields, ValidationPageChecks)
{
    // The specs are filled by position up to the kind, followed by message, minimum length, low,
    // high, classes and special characters. The "m" is just a non-empty error text, so that a row
    // fails for the reason it is named after. Low 5 with high -5 is refused at the high bound,
    // while a lone low bound passes. Blanks do not count as an error text or as special
    // characters.
    const ValidationCase cases[] = {
        {"range -5 to 10", {FIELD_TEXT, "Qty", "", "", "", "", false, false, VALID_NUMBER, "m", "", "-5", "10"}, "", 0},
        {"high below low",
         {FIELD_TEXT, "Qty", "", "", "", "", false, false, VALID_NUMBER, "m", "", "5", "-5"},
         "High Range Value must be Greater than the Low Range Value",
         IDC_VALID_HIGH},
        {"decimal low",
         {FIELD_TEXT, "Qty", "", "", "", "", false, false, VALID_NUMBER, "m", "", "1.5"},
         "Enter valid whole numbers only",
         IDC_VALID_LOW},
        {"only a low bound", {FIELD_TEXT, "Qty", "", "", "", "", false, false, VALID_NUMBER, "m", "", "5"}, "", 0},
        {"negative minimum length",
         {FIELD_TEXT, "Name", "", "", "", "", false, false, VALID_ALPHANUMERIC, "m", "-3"},
         "Enter valid positive whole numbers only",
         IDC_VALID_MINLEN},
        {"empty minimum length", {FIELD_TEXT, "Name", "", "", "", "", false, false, VALID_ALPHANUMERIC, "m"}, "", 0},
        {"no error text",
         {FIELD_TEXT, "Name", "", "", "", "", false, false, VALID_EMAIL, "   "},
         "You need to enter an error message",
         IDC_VALID_MESSAGE},
        {"custom with digits",
         {FIELD_TEXT, "Code", "", "", "", "", false, false, VALID_CUSTOM, "m", "", "", "", VK_DIGITS},
         "",
         0},
        {"custom untaught",
         {FIELD_TEXT, "Code", "", "", "", "", false, false, VALID_CUSTOM, "m"},
         "When you selected Custom Text you must teach the system how to validate the field",
         IDC_VALID_KIND},
        {"special without characters",
         {FIELD_TEXT, "Code", "", "", "", "", false, false, VALID_CUSTOM, "m", "", "", "", VK_SPECIAL, "  "},
         "You need to enter which special chars to use",
         IDC_VALID_SPECIAL_CHARS},
        {"none", {FIELD_TEXT, "Name"}, "", 0},
    };
    for (const ValidationCase& c : cases) {
        // ValidationOf() puts in the kind's default text first, so "no error text" has to pass
        // blanks, which replace that default.
        CFieldValidationSettings validation = ValidationOf(c.spec);
        const CFormCheck check = validation.Validate();
        EXPECT_EQ(check.message, CString(c.message)) << c.what;
        EXPECT_EQ(check.control, c.control) << c.what;
    }
}

TEST(FormWizardFields, ChoosingAKindAndCommitting)
{
    CFieldValidationSettings v;
    v.errorText = "Mine";
    v.ChooseKind(VALID_PHONE); // keeps the text
    EXPECT_EQ(v.errorText, CString("Mine"));
    // Unlike the phone kind, the number kind replaces the text "Mine" with its own default
    // message.
    v.ChooseKind(VALID_NUMBER);
    EXPECT_EQ(v.errorText, CString("Only Numeric values can be entered in this field"));
    // While the kind changes, an empty error text is let through.
    v.errorText.Empty();
    // The argument true stands for a change of kind in progress; the same empty text is refused by
    // the ordinary check.
    EXPECT_TRUE(v.Validate(true).Passed());

    // OK clears what the kind does not allow; the classes go into one decimal number.
    v.minLength = "4";
    v.low = "1";
    v.high = "9";
    v.letters = v.special = TRUE;
    v.specialChars = "-";
    // The kind is still VALID_NUMBER, so the range stays, while the minimum length, the character
    // classes and the special characters are cleared.
    v.DropDisallowed();
    EXPECT_TRUE(v.minLength.IsEmpty());
    EXPECT_EQ(v.low, CString("1"));
    EXPECT_FALSE(v.letters);
    EXPECT_TRUE(v.specialChars.IsEmpty());

    CFieldValidationSettings custom;
    custom.kind = VALID_CUSTOM;
    custom.letters = custom.whiteSpace = TRUE;
    CFormFieldData field;
    custom.StoreTo(field);
    // 192 is 128 + 64, the bits of the two classes turned on above, written as decimal text.
    EXPECT_EQ(field.Get(DD_VALIDSPEC1), CString("192"));
    EXPECT_EQ(field.Get(DD_VALIDTYPE), CString("Custom Text"));
    // Reading the number back has to split it into the same two classes and leave digits and
    // special characters off.
    CFieldValidationSettings back;
    back.LoadFrom(field);
    EXPECT_TRUE(back.letters && back.whiteSpace && !back.digits && !back.special);
}

// Starts a design run on an empty web in the temporary folder, so each test begins with a model
// that holds no fields.
class FormWizardList : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        m_web = TempDir() + "web/";
        // BeginRun() is handed this database folder, so it is made first.
        ASSERT_TRUE(CreateFolder(m_web + "db/"));
        // A new page: opening it tells nothing.
        const CUserResult begun = m_model.BeginRun(m_web, m_web + "db/", "Contact", "contact.html");
        ASSERT_TRUE(begun.ok());
        ASSERT_TRUE(begun.notices.empty());
    }
    // Gives each row as NAME/INTERNAL, for example "NAME/USER". It starts at 1 because row 0 is
    // the header.
    std::vector<CString> RowNames() const
    {
        std::vector<CString> names;
        for (size_t i = 1; i < m_model.Rows().size(); ++i)
            names.push_back((*m_model.Rows()[i])[DD_NAME] + "/" + (*m_model.Rows()[i])[DD_INTERNAL]);
        return names;
    }
    CString m_web;
    CFormDesignModel m_model;
};

// A description is put in upper case, characters a name cannot hold become underscores and the
// result is cut to ten characters. "name!" gives NAME_, and a leading dash turns "-rate" into
// ARATE. A clash gets a two-digit number, which takes the place of the last characters when the
// name is full: "abcdefghijXY" is cut to ABCDEFGHIJ, already taken, and becomes ABCDEFGH02. The
// number runs on over all clashes, from NAME01 to ID03, where ID clashes with the system column.
TEST_F(FormWizardList, NamesAreDerivedFromDescriptions)
{
    AddFields(m_model, {{FIELD_TEXT, "Name", "20"},
                        {FIELD_TEXT, "name!", "20"},
                        {FIELD_TEXT, "Name", "20"},
                        {FIELD_TEXT, "Abcdefghijkl", "20"},
                        {FIELD_TEXT, "abcdefghijXY", "20"},
                        {FIELD_TEXT, "-rate", "20"},
                        {FIELD_TEXT, "ID", "20"}});
    m_model.RebuildDictionaryRows();
    const std::vector<CString> expected = {"ID/SYSTEM",       "DATETIME/SYSTEM", "NAME/USER",
                                           "NAME_/USER",      "NAME01/USER",     "ABCDEFGHIJ/USER",
                                           "ABCDEFGH02/USER", "ARATE/USER",      "ID03/USER"};
    EXPECT_EQ(RowNames(), expected);
    // A second rebuild (Modify Database, then Finish) gives the same rows.
    m_model.RebuildDictionaryRows();
    EXPECT_EQ(RowNames(), expected);
}

TEST_F(FormWizardList, RowsCarryTypesOptionsAndLocations)
{
    AddFields(m_model, {{FIELD_TEXTAREA, "Notes", "40", "", "4"},
                        Choice(FIELD_RADIO, "Size", {{"Small", "S", false}, {"Large", "", true}}),
                        {FIELD_PASSWORD, "Pin", "4", "4"},
                        {FIELD_CHECKBOX, "Subscribe"}});
    // The rows come out as 1 ID, 2 DATETIME, 3 NOTES, 4 SIZE, 5 and 6 its options, 7 PIN and 8
    // SUBSCRIBE; the indices below rely on this.
    m_model.RebuildDictionaryRows();
    const auto& rows = m_model.Rows();
    ASSERT_EQ(rows.size(), 9u); // header, ID, DATETIME, 4 fields, 2 options
    EXPECT_EQ((*rows[1])[DD_KEYTYPE], CString("DuplicateNotAllowed"));
    EXPECT_EQ((*rows[1])[DD_LENGTH], CString("16"));
    EXPECT_EQ((*rows[3])[DD_TYPE], CString("Memo"));
    EXPECT_EQ((*rows[3])[DD_LENGTH], CString("10"));
    // The location is one less than the row index here, as the header row is not counted.
    EXPECT_EQ((*rows[3])[DD_NEWLOCATION], CString("2"));
    EXPECT_EQ((*rows[4])[DD_NAME], CString("SIZE"));
    // The radio field was given no length, so this is the value the rebuild supplies.
    EXPECT_EQ((*rows[4])[DD_LENGTH], CString("30"));
    // Option rows follow their field and repeat its name and description; OPTION in DD_INTERNAL
    // tells them apart from the field itself.
    for (int option : {5, 6}) {
        EXPECT_EQ((*rows[option])[DD_INTERNAL], CString("OPTION"));
        EXPECT_EQ((*rows[option])[DD_NAME], CString("SIZE"));
        EXPECT_EQ((*rows[option])[DD_DESC], CString("Size"));
    }
    EXPECT_EQ((*rows[6])[DD_CHECKED], CString("YES"));
    EXPECT_EQ((*rows[7])[DD_TYPE], CString("Password"));
    // The pin was entered with length 4, yet the row holds the fixed password length.
    EXPECT_EQ((*rows[7])[DD_LENGTH], CString("10"));
    // A check box has no validation of its own.
    EXPECT_TRUE((*rows[8])[DD_VALIDTYPE].IsEmpty());
}

TEST_F(FormWizardList, ButtonsRemoveAndMove)
{
    EXPECT_EQ(m_model.CheckFields().message, CString("You must enter at least one field"));
    AddFields(m_model, {{FIELD_TEXT, "A", "5"}, {FIELD_TEXT, "B", "5"}, {FIELD_TEXT, "C", "5"}});
    EXPECT_TRUE(m_model.CheckFields().Passed());
    const CFieldListButtons first = m_model.Buttons(0);
    EXPECT_TRUE(first.modify && first.remove && !first.moveUp && first.moveDown);
    const CFieldListButtons last = m_model.Buttons(2);
    EXPECT_TRUE(last.moveUp && !last.moveDown);
    // An index of -1 means that no field is selected, which leaves Add as the button to use.
    const CFieldListButtons none = m_model.Buttons(-1);
    EXPECT_TRUE(none.add && !none.modify && !none.remove);

    // Moving returns the new index of the field, so A, B, C becomes A, C, B and the result is 1. A
    // move past either end returns -1.
    EXPECT_EQ(m_model.MoveUp(2), 1);
    EXPECT_EQ(m_model.FieldAt(1).Desc(), CString("C"));
    EXPECT_TRUE(m_model.FieldAt(1).IsNew()); // moving a new field leaves it new
    EXPECT_EQ(m_model.MoveUp(0), -1);
    EXPECT_EQ(m_model.MoveDown(2), -1);
    EXPECT_TRUE(m_model.RemoveFieldAt(0));
    ASSERT_EQ(m_model.FieldCount(), 2);
    EXPECT_EQ(m_model.FieldAt(0).Desc(), CString("C"));
}

TEST_F(FormWizardList, ModifyDatabaseWorksOnCopiesOfTheCurrentFields)
{
    AddFields(m_model,
              {Choice(FIELD_RADIO, "Size", {{"Small", "S", false}, {"Large", "L", true}}), {FIELD_TEXT, "Town", "20"}});
    // A change made to a listed field in this run reaches the design.
    m_model.FieldAt(1).Set(DD_DESC, "City");

    std::vector<CString> seen;
    // Does for the rows handed over what RowNames() does for the model's own rows.
    auto names = [](const CDataDictionaryRowArray& rows) {
        std::vector<CString> out;
        for (size_t i = 1; i < rows.size(); ++i)
            out.push_back((*rows[i])[DD_NAME] + "/" + (*rows[i])[DD_INTERNAL]);
        return out;
    };
    // Cancel: the rows handed over are copies; whatever the design did to them is dropped.
    EXPECT_FALSE(m_model.ModifyDatabaseDesign([&](CDataDictionaryRowArray& rows) {
        seen = names(rows);
        (*rows[3])[DD_DESC] = "Dropped";
        // Returning false is the Cancel of the database design; the description written to the
        // copy must not reach the SIZE field.
        return false;
    }));
    // The last row is CITY and not TOWN, because the rows are rebuilt from the changed description
    // before they are handed over.
    const std::vector<CString> expected = {"ID/SYSTEM",   "DATETIME/SYSTEM", "SIZE/USER",
                                           "SIZE/OPTION", "SIZE/OPTION",     "CITY/USER"};
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(m_model.FieldCount(), 2);
    EXPECT_EQ(m_model.FieldAt(0).Desc(), CString("Size"));

    // OK: the design's rows become the fields; options stay with their field.
    EXPECT_TRUE(m_model.ModifyDatabaseDesign([](CDataDictionaryRowArray& rows) {
        (*rows[6])[DD_DESC] = "Home town";
        (*rows[6])[DD_LENGTH] = "40";
        return true;
    }));
    ASSERT_EQ(m_model.FieldCount(), 4); // the system fields are listed now
    EXPECT_EQ(m_model.FieldAt(0).Name(), CString("ID"));
    // ID and DATETIME now take places 0 and 1, so Size moves to 2 and still has both options.
    EXPECT_EQ(m_model.FieldAt(2).Options().size(), 2u);
    EXPECT_EQ(m_model.FieldAt(3).Desc(), CString("Home town"));
    // Still a new field: its column name follows its description until the table exists.
    m_model.RebuildDictionaryRows();
    std::vector<CString> rebuilt = expected;
    // The new description gives a new name, with the blank turned into an underscore. HOME_TOWN
    // has nine characters and is not cut, and the rows before it keep their names.
    rebuilt.back() = "HOME_TOWN/USER";
    EXPECT_EQ(names(m_model.Rows()), rebuilt);
    // The length set in the database design survives the rebuild and is not taken back to the 20
    // first entered.
    EXPECT_EQ((*m_model.Rows()[6])[DD_LENGTH], CString("40"));
}

} // namespace
