/*
 * Holds one form field as the texts of a dictionary row and decides which settings its type and
 * validation kind may carry. Two flag tables drive the rules: both settings structs look up their
 * words there, check the entered texts against them and empty what does not apply. Data travels
 * from a row through LoadFrom into a settings struct, is checked by Validate, and goes back
 * through StoreTo as text. StoreTo neither checks nor clears anything and leaves the status column
 * alone, so validation, clearing and MarkModified are separate steps for the caller.
 */
#include "wizards/FormFieldData.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/StringTable.h"
#include "wizards/WizardStrings.h"

// These constants get external linkage only because the header declares them extern first; without
// that include, a const array at namespace scope would be private to its file and other users
// would fail to link.
const char kStatusNew[] = "NEW";
const char kStatusRead[] = "READ";
const char kStatusModified[] = "MODIFIED";
const char kStatusDelete[] = "DELETE";
const char kKindUser[] = "USER";
const char kKindSystem[] = "SYSTEM";
const char kKindOption[] = "OPTION";

namespace {

// One table entry: the settings an id must have and those it may have. The two words share no
// bits, so "has this setting" is a test on their union and "must be filled in" a test on the first
// word alone.
struct TypeFlags
{
    int id;
    unsigned required;
    unsigned allowed;
};

// The words are sums of FT_ bits. Text allows 464 = 256 + 128 + 64 + 16, so the Required tick, max
// length, validation and default are optional, while its 7 contains 4 and 2, which make width and
// description compulsory.
const TypeFlags kTypeFlags[] = {
    {FIELD_TEXT, 7, 464},      {FIELD_TEXTAREA, 15, 336}, {FIELD_LISTBOX, 43, 384},
    {FIELD_HIDDEN, 147, 0},    {FIELD_CHECKBOX, 3, 1040}, {FIELD_RADIO, 35, 256},
    {FIELD_DROPDOWN, 35, 384}, {FIELD_FILE, 135, 256},    {FIELD_PASSWORD, 135, 320},
};

// The words are sums of VK_ bits. Number and Currency allow 24 = 8 + 16, the low and high bounds.
// Custom allows 996 = 512 + 256 + 128 + 64 + 32 + 4: the character classes, the special characters
// and a minimum length.
const TypeFlags kKindFlags[] = {
    {VALID_NONE, 0, 0},  {VALID_ALPHANUMERIC, 2, 4}, {VALID_CREDIT_CARD, 2, 4},
    {VALID_PHONE, 2, 4}, {VALID_CUSTOM, 2, 996},     {VALID_NUMBER, 2, 24},
    {VALID_EMAIL, 2, 4}, {VALID_URL, 2, 4},          {VALID_CURRENCY, 2, 24},
};

void Lookup(const TypeFlags* table, size_t count, int id, unsigned& required, unsigned& allowed)
{
    // Cleared first so that an id not in the table yields no bits, which makes every Has and Needs
    // test on it false.
    required = allowed = 0;
    for (size_t i = 0; i < count; ++i)
        if (table[i].id == id) {
            required = table[i].required;
            allowed = table[i].allowed;
        }
}

// Tells whether the text is made up only of characters from the set. Empty text passes, so a
// caller that needs a value must test for that itself.
bool AllDigits(const CString& text, const char* set)
{
    // The zero test is needed because strchr also finds the terminator of the set and would accept
    // a zero character.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == 0 || !std::strchr(set, text[i])) return false;
    return true;
}

CString Trim(CString text)
{
    text.Trim();
    return text;
}

// A whole number from 1 to 255, as the page's number exchange reads it; false when it is not.
bool ReadRange(const CString& text, int low, int high, int& value, CFormCheck& check, int control)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // On empty text strtol stops at once on the terminator, which would look like a complete
    // number, hence the separate test. Anything left after the digits, as in "12px", is refused.
    const bool number = !text.IsEmpty() && end && *end == '\0';
    if (!number) {
        check = {LoadResString(IDS_FORM_ENTER_INTEGER), control};
        return false;
    }
    // A number too big for long is clamped by strtol to the largest long, so it fails here as out
    // of range and the cast below never sees it.
    if (n < low || n > high) {
        CString message;
        message.Format(LoadResString(IDS_FORM_INTEGER_RANGE), low, high);
        check = {message, control};
        return false;
    }
    value = static_cast<int>(n);
    return true;
}

} // namespace

void GetFieldTypeFlags(int typeId, unsigned& required, unsigned& allowed)
{
    Lookup(kTypeFlags, std::size(kTypeFlags), typeId, required, allowed);
}

const std::vector<int>& OfferedFieldTypes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. FieldTypeIdFromName searches this list, so a type left out of it cannot be recognised
    // by that function.
    static const std::vector<int> types = {FIELD_TEXT,    FIELD_TEXTAREA, FIELD_HIDDEN, FIELD_CHECKBOX, FIELD_RADIO,
                                           FIELD_LISTBOX, FIELD_DROPDOWN, FIELD_FILE,   FIELD_PASSWORD};
    return types;
}

CString FieldTypeName(int typeId)
{
    const char* name = FindResString(static_cast<UINT>(typeId));
    return name ? CString(name) : CString();
}

int FieldTypeIdFromName(const char* name)
{
    // A null name is compared as empty text. Names come from the string table, so changing a
    // type's string also changes which stored rows are recognised.
    for (int id : OfferedFieldTypes())
        if (FieldTypeName(id).CompareNoCase(name ? name : "") == 0) return id;
    return 0;
}

int AnyFieldTypeIdFromName(const char* name)
{
    // The offered types are tried first; the two extra ids are kept out of OfferedFieldTypes so
    // that the type box does not list them.
    if (int id = FieldTypeIdFromName(name)) return id;
    for (int id : {FIELD_IMAGE_FILE, FIELD_DATE_TIME})
        if (FieldTypeName(id).CompareNoCase(name ? name : "") == 0) return id;
    return 0;
}

void GetValidationKindFlags(int kind, unsigned& required, unsigned& allowed)
{
    Lookup(kKindFlags, std::size(kKindFlags), kind, required, allowed);
}

const std::vector<int>& OfferedValidationKinds()
{
    static const std::vector<int> kinds = {VALID_NONE,   VALID_ALPHANUMERIC, VALID_CREDIT_CARD, VALID_PHONE,
                                           VALID_CUSTOM, VALID_NUMBER,       VALID_EMAIL,       VALID_CURRENCY};
    return kinds;
}

CString ValidationKindName(int kind)
{
    // Kinds and field types draw their names from one string table and their ids do not overlap,
    // so the same lookup serves both.
    return FieldTypeName(kind);
}

int ValidationKindFromName(const char* name)
{
    // Walks the ids themselves, not the offered list, which is how "URL" is found. This relies on
    // the kinds being numbered without gaps from VALID_NONE to VALID_CURRENCY; a new kind outside
    // that span would not be recognised.
    for (int kind = VALID_NONE; kind <= VALID_CURRENCY; ++kind)
        if (ValidationKindName(kind) == CString(name ? name : "")) return kind;
    return 0;
}

CString DefaultValidationMessage(int kind)
{
    switch (kind) {
    case VALID_ALPHANUMERIC: return "Only Alphanumeric values can be entered in this field";
    case VALID_CREDIT_CARD: return "Only valid credit card numbers can be entered in this field";
    case VALID_CUSTOM: return "Invalid Data Entered";
    case VALID_NUMBER: return "Only Numeric values can be entered in this field";
    case VALID_EMAIL: return "Only Email addresses can be entered for this field";
    case VALID_URL: return "Only valid URL's can be entered for this field";
    case VALID_CURRENCY: return "Only Currency values can be entered in this field";
    // Phone and the "none" kind end up here; the empty result tells ChooseKind to leave the
    // present error text in place.
    default: return CString();
    }
}

bool TypeAllowsValidation(int typeId)
{
    unsigned required, allowed;
    GetFieldTypeFlags(typeId, required, allowed);
    return ((required | allowed) & FT_VALIDATION) != 0;
}

// True for the types whose words contain 32: list box (43 = 32 + 8 + 2 + 1), radio and drop-down
// (35 = 32 + 2 + 1).
bool TypeNeedsOptions(int typeId)
{
    unsigned required, allowed;
    GetFieldTypeFlags(typeId, required, allowed);
    return ((required | allowed) & FT_OPTIONS) != 0;
}

// ---- the field ----

CFormFieldData::CFormFieldData() = default;

// Takes over the row alone; the options are rows of their own and have to be added afterwards with
// AddOption.
CFormFieldData::CFormFieldData(const CDataDictionaryRow& row) : m_row(row) {}

// A deep copy: the options are held by unique_ptr and cannot be shared, so each is cloned in order
// and later edits to the copy leave the original alone.
CFormFieldData::CFormFieldData(const CFormFieldData& other) : m_row(other.m_row)
{
    for (const auto& option : other.m_options)
        m_options.push_back(std::make_unique<CFormFieldData>(*option));
}

bool CFormFieldData::IsYes(int column) const
{
    // The dictionary keeps these columns as logical fields, which read back as "T" or "F".
    const CString& text = m_row[column];
    return !text.IsEmpty() && (text[0] == 'Y' || text[0] == 'y' || text[0] == 'T' || text[0] == 't');
}

void CFormFieldData::MarkModified()
{
    // A new field keeps NEW, since it has no stored version that could have been modified. Any
    // other status, even an empty one, is replaced.
    if (!IsNew()) m_row[DD_FIELDSTATUS] = kStatusModified;
}

unsigned CFormFieldData::CharacterClasses() const
{
    // An empty column reads as 0, meaning no class is ticked.
    return static_cast<unsigned>(std::atoi(m_row[DD_VALIDSPEC1]));
}

void CFormFieldData::SetCharacterClasses(unsigned bits)
{
    m_row[DD_VALIDSPEC1].Format("%d", static_cast<int>(bits));
}

CFormFieldData& CFormFieldData::AddOption(const CString& text, const CString& value, bool selected)
{
    // The option is a field object itself, told apart by its kind OPTION. It lives on the heap, so
    // the returned reference survives growth of the list and ends only when the option is removed.
    auto option = std::make_unique<CFormFieldData>();
    option->Set(DD_INTERNAL, kKindOption);
    option->Set(DD_OPTION, text);
    option->Set(DD_VALUE, value);
    option->SetYes(DD_CHECKED, selected);
    m_options.push_back(std::move(option));
    return *m_options.back();
}

CString CFormFieldData::OptionValue() const
{
    return m_row[DD_VALUE].IsEmpty() ? m_row[DD_OPTION] : m_row[DD_VALUE];
}

namespace {

// Shared base of the system fields: a Text column shown on the form as a hidden control. The
// SYSTEM kind is what makes IsSystem true. No status is set, so IsNew is false for a field fresh
// from here.
std::unique_ptr<CFormFieldData> NewSystemField(const char* name, const char* maxLength)
{
    auto field = std::make_unique<CFormFieldData>();
    field->Set(DD_INTERNAL, kKindSystem);
    field->Set(DD_NAME, name);
    field->Set(DD_DESC, name);
    field->Set(DD_TYPE, "Text");
    field->Set(DD_FORMTYPE, FieldTypeName(FIELD_HIDDEN));
    field->Set(DD_LENGTH, maxLength);
    return field;
}

} // namespace

std::unique_ptr<CFormFieldData> NewDateTimeFieldDefinition()
{
    return NewSystemField("DATETIME", "14");
}

std::unique_ptr<CFormFieldData> NewIdFieldDefinition()
{
    // Differs from DATETIME by its length and by being a sorted key that refuses duplicates.
    auto field = NewSystemField("ID", "16");
    field->Set(DD_SORTORDER, "Ascending");
    field->Set(DD_KEYTYPE, "DuplicateNotAllowed");
    return field;
}

// ---- the "Form Field" page ----

bool CFormFieldSettings::Has(unsigned bit) const
{
    unsigned required, allowed;
    GetFieldTypeFlags(type, required, allowed);
    return ((required | allowed) & bit) != 0;
}

bool CFormFieldSettings::Needs(unsigned bit) const
{
    unsigned required, allowed;
    GetFieldTypeFlags(type, required, allowed);
    return (required & bit) != 0;
}

CFormCheck CFormFieldSettings::Validate()
{
    // Cut to 80 characters before trimming, so leading spaces count towards the 80. These changes
    // to the texts stay even when a later check fails.
    description = Trim(description.Left(80));
    defaultValue = Trim(defaultValue.Left(80));
    width = Trim(width);
    height = Trim(height);
    maxLength = Trim(maxLength);

    CFormCheck check;
    if (type == 0) return {LoadResString(IDS_FORM_SELECT_TYPE), IDC_FIELD_TYPE};
    if (Needs(FT_DESCRIPTION) && description.IsEmpty()) return {LoadResString(IDS_FORM_NEED_DESC), IDC_FIELD_DESC};
    int widthValue = 0;
    bool widthRead = false;
    // A number the type does not require is still checked once something was entered; one that is
    // neither required nor entered is skipped.
    if (Needs(FT_WIDTH) || !width.IsEmpty()) {
        if (!ReadRange(width, 1, 255, widthValue, check, IDC_FIELD_WIDTH)) return check;
        widthRead = true;
    }
    int value = 0;
    if ((Needs(FT_HEIGHT) || !height.IsEmpty()) && !ReadRange(height, 1, 255, value, check, IDC_FIELD_HEIGHT))
        return check;
    // The max length may not be less than the width when one was read: with width 40, a max length
    // of 30 is refused and 40 to 255 passes. Without a width the lower limit is 1. This is why
    // width has to be read first.
    if ((Needs(FT_MAXLENGTH) || !maxLength.IsEmpty()) &&
        !ReadRange(maxLength, widthRead ? widthValue : 1, 255, value, check, IDC_FIELD_MAXLEN))
        return check;
    if (Needs(FT_DEFAULT) && defaultValue.IsEmpty()) return {LoadResString(IDS_FORM_NEED_DEFAULT), IDC_FIELD_DEFAULT};
    // Done only after all checks have passed, so a refused page keeps what the user typed. The
    // check returned next is still empty, which means passed.
    DropDisallowed();
    return check;
}

// A radio field, with 35 and 256, has none of the bits for width, max length, height or default,
// so only its Required tick can survive.
void CFormFieldSettings::DropDisallowed()
{
    if (!Has(FT_WIDTH)) width.Empty();
    if (!Has(FT_MAXLENGTH)) maxLength.Empty();
    if (!Has(FT_HEIGHT)) height.Empty();
    if (!Has(FT_DEFAULT)) defaultValue.Empty();
    if (!Has(FT_REQUIRED)) required = FALSE;
}

void CFormFieldSettings::LoadFrom(const CFormFieldData& field)
{
    // A form type that is not offered, such as "Image File", gives 0, and Validate then asks for a
    // type.
    type = FieldTypeIdFromName(field.FormType());
    description = field.Desc();
    width = field.Get(DD_FORMLEN);
    height = field.Get(DD_FORMHEIGHT);
    defaultValue = field.Get(DD_VALUE);
    maxLength = field.Get(DD_LENGTH);
    name = field.Name();
    required = field.IsYes(DD_REQUIRED) ? TRUE : FALSE;
    initiallyChecked = field.IsYes(DD_CHECKED) ? TRUE : FALSE;
}

void CFormFieldSettings::StoreTo(CFormFieldData& field) const
{
    field.Set(DD_FORMTYPE, FieldTypeName(type));
    field.Set(DD_DESC, description);
    field.Set(DD_FORMLEN, width);
    field.Set(DD_FORMHEIGHT, height);
    field.Set(DD_VALUE, defaultValue);
    field.Set(DD_LENGTH, maxLength);
    field.Set(DD_NAME, name);
    field.SetYes(DD_REQUIRED, required != FALSE);
    field.SetYes(DD_CHECKED, initiallyChecked != FALSE);
    // Must follow the general stores above, because it overwrites the width and max length they
    // have just written.
    if (type == FIELD_PASSWORD) {
        field.Set(DD_FORMLEN, "10");
        field.Set(DD_LENGTH, "10");
    }
}

// ---- the "Field Validation" page ----

bool CFieldValidationSettings::Has(unsigned bit) const
{
    unsigned required, allowed;
    GetValidationKindFlags(kind, required, allowed);
    return ((required | allowed) & bit) != 0;
}

CFormCheck CFieldValidationSettings::Validate(bool kindChanging)
{
    unsigned required, allowed;
    GetValidationKindFlags(kind, required, allowed);
    // Works on a copy, so trailing spaces count as empty here but the stored error text is not
    // altered.
    CString message = errorText;
    message.TrimRight();
    if ((required & VK_MESSAGE) && !kindChanging && message.IsEmpty())
        return {LoadResString(IDS_FORM_NEED_ERROR_TEXT), IDC_VALID_MESSAGE};
    // An empty minimum length passes and simply stays unset.
    if (Has(VK_MINLENGTH) && !AllDigits(minLength, "0123456789"))
        return {LoadResString(IDS_FORM_POSITIVE_WHOLE), IDC_VALID_MINLEN};
    int lowValue = 0;
    if (Has(VK_LOW)) {
        low.Trim();
        if (!AllDigits(low, "-0123456789")) return {LoadResString(IDS_FORM_WHOLE_NUMBERS), IDC_VALID_LOW};
        if (low.IsEmpty() && (required & VK_LOW)) return {LoadResString(IDS_FORM_NEED_LOW), IDC_VALID_LOW};
        // Kept for the comparison with High: a low of "10" makes a high of "9" fail, while "10"
        // passes because equal bounds are accepted.
        lowValue = std::atoi(low);
    }
    if (Has(VK_HIGH)) {
        high.Trim();
        if (!AllDigits(high, "-0123456789")) return {LoadResString(IDS_FORM_WHOLE_NUMBERS), IDC_VALID_HIGH};
        if (high.IsEmpty() && (required & VK_HIGH)) return {LoadResString(IDS_FORM_NEED_HIGH), IDC_VALID_HIGH};
        // Only a bound that was given is compared: an empty High sets no upper bound.
        if (!high.IsEmpty() && std::atoi(high) < lowValue)
            return {LoadResString(IDS_FORM_HIGH_BELOW_LOW), IDC_VALID_HIGH};
    }
    // Ticking the special class is only meaningful with characters to go with it, and blanks alone
    // do not count. The trim is on a copy, so the text stays as typed.
    if (Has(VK_SPECIAL) && special && Trim(specialChars).IsEmpty())
        return {LoadResString(IDS_FORM_NEED_SPECIAL), IDC_VALID_SPECIAL_CHARS};
    // With no class ticked a custom check would describe no permitted characters, so at least one
    // is demanded.
    if (kind == VALID_CUSTOM && !special && !digits && !letters && !whiteSpace)
        return {LoadResString(IDS_FORM_TEACH_CUSTOM), IDC_VALID_KIND};
    return {};
}

void CFieldValidationSettings::ChooseKind(int newKind)
{
    kind = newKind;
    const CString text = DefaultValidationMessage(newKind);
    // Replaces whatever error text was there, including one the user wrote, when the new kind has
    // a default.
    if (!text.IsEmpty()) errorText = text;
}

void CFieldValidationSettings::DropDisallowed()
{
    if (!Has(VK_HIGH)) high.Empty();
    if (!Has(VK_LOW)) low.Empty();
    if (!Has(VK_MINLENGTH)) minLength.Empty();
    // One bit stands for the whole group: in the kind table only Custom has VK_SPECIAL, and it has
    // the digit, letter and white space bits as well.
    if (!Has(VK_SPECIAL)) {
        specialChars.Empty();
        special = digits = letters = whiteSpace = FALSE;
    }
}

void CFieldValidationSettings::LoadFrom(const CFormFieldData& field)
{
    const int stored = ValidationKindFromName(field.Get(DD_VALIDTYPE));
    // A missing or unrecognised kind name becomes VALID_NONE, so the kind is an id that the flag
    // table knows.
    kind = stored ? stored : VALID_NONE;
    errorText = field.Get(DD_VALIDMSG);
    minLength = field.Get(DD_VALIDWIDE);
    low = field.Get(DD_VALIDLOW);
    high = field.Get(DD_VALIDHIGH);
    specialChars = field.Get(DD_VALIDSPEC2);
    const unsigned bits = field.CharacterClasses();
    digits = (bits & VK_DIGITS) ? TRUE : FALSE;
    letters = (bits & VK_LETTERS) ? TRUE : FALSE;
    whiteSpace = (bits & VK_WHITESPACE) ? TRUE : FALSE;
    special = (bits & VK_SPECIAL) ? TRUE : FALSE;
}

void CFieldValidationSettings::StoreTo(CFormFieldData& field) const
{
    field.Set(DD_VALIDTYPE, ValidationKindName(kind));
    field.Set(DD_VALIDMSG, errorText);
    field.Set(DD_VALIDWIDE, minLength);
    field.Set(DD_VALIDLOW, low);
    field.Set(DD_VALIDHIGH, high);
    field.Set(DD_VALIDSPEC2, specialChars);
    // The ticks are packed into one number: digits and special give 32 + 256 = 288, stored as the
    // text "288". LoadFrom unpacks the same four bits, so a new class has to be added in both
    // places. The special characters themselves go in their own column.
    unsigned bits = 0;
    if (digits) bits |= VK_DIGITS;
    if (letters) bits |= VK_LETTERS;
    if (whiteSpace) bits |= VK_WHITESPACE;
    if (special) bits |= VK_SPECIAL;
    field.SetCharacterClasses(bits);
}
