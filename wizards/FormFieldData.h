#pragma once
// One field of a generated form, over one row of the form table's data dictionary, and the
// rules of the two pages that define it ("Form Field" and "Field Validation") without their
// windows: which settings a field type or a validation kind has, and the checks a page runs
// before it lets the user go on. A check that fails gives the message to show and the control
// to put the focus on.

#include <memory>
#include <vector>

#include "data/DataDictionaryRow.h"
#include "platform/core/CString.h"

// Field types: their string ids are their codes (res/strings/wizards.str).
enum FormFieldType : int {
    FIELD_TEXT = 1200,
    FIELD_TEXTAREA = 1201,
    FIELD_LISTBOX = 1202,
    FIELD_HIDDEN = 1203,
    FIELD_CHECKBOX = 1204,
    FIELD_RADIO = 1205,
    FIELD_DROPDOWN = 1206,
    FIELD_FILE = 1207,
    FIELD_PASSWORD = 1208,
    FIELD_IMAGE_FILE = 1228,
    FIELD_DATE_TIME = 1229
};

// Validation kinds, likewise.
enum ValidationKind : int {
    VALID_NONE = 1209,
    VALID_ALPHANUMERIC = 1210,
    VALID_CREDIT_CARD = 1211,
    VALID_PHONE = 1212,
    VALID_CUSTOM = 1213,
    VALID_NUMBER = 1214,
    VALID_EMAIL = 1215,
    VALID_URL = 1216,
    VALID_CURRENCY = 1217
};

// Bits of a field type's two words.
enum FieldTypeBit : unsigned {
    FT_DESCRIPTION = 2,
    FT_WIDTH = 4,
    FT_HEIGHT = 8,
    FT_DEFAULT = 16,
    FT_OPTIONS = 32,
    FT_VALIDATION = 64,
    FT_MAXLENGTH = 128,
    FT_REQUIRED = 256,
    FT_CHECKED = 1024
};

// Bits of a validation kind's two words.
enum ValidationBit : unsigned {
    VK_MESSAGE = 2,
    VK_MINLENGTH = 4,
    VK_LOW = 8,
    VK_HIGH = 16,
    VK_DIGITS = 32,
    VK_LETTERS = 64,
    VK_WHITESPACE = 128,
    VK_SPECIAL = 256,
    VK_SPECIAL_CHARS = 512
};

// Control ids of the two pages (their dialogs' numbers).
enum FormFieldControl : int {
    IDC_FIELD_TYPE = 1178,
    IDC_FIELD_DESC = 1008,
    IDC_FIELD_WIDTH = 1013,
    IDC_FIELD_MAXLEN = 1015,
    IDC_FIELD_HEIGHT = 1115,
    IDC_FIELD_DEFAULT = 1009,
    IDC_FIELD_REQUIRED = 1173,
    IDC_FIELD_CHECKED = 1241,
    IDC_VALID_KIND = 1207,
    IDC_VALID_MESSAGE = 1011,
    IDC_VALID_MINLEN = 1012,
    IDC_VALID_LOW = 1171,
    IDC_VALID_HIGH = 1172,
    IDC_VALID_DIGITS = 1200,
    IDC_VALID_LETTERS = 1201,
    IDC_VALID_WHITE = 1010,
    IDC_VALID_SPECIAL = 1202,
    IDC_VALID_SPECIAL_CHARS = 1203
};

// The type's required and allowed words; 0 and 0 for an unknown id.
void GetFieldTypeFlags(int typeId, unsigned& required, unsigned& allowed);
// The type ids in the order the type box offers them.
const std::vector<int>& OfferedFieldTypes();
// The type's name ("Text", ...); empty for an unknown id.
CString FieldTypeName(int typeId);
// The id of a type name, compared without regard to case with the offered types; 0 for none.
int FieldTypeIdFromName(const char* name);
// Also knows "Image File" and "Date Time", which only the store's fields use.
int AnyFieldTypeIdFromName(const char* name);

void GetValidationKindFlags(int kind, unsigned& required, unsigned& allowed);
// The kinds in the order the Validation box offers them ("URL" is not offered).
const std::vector<int>& OfferedValidationKinds();
CString ValidationKindName(int kind);
// Exact comparison, "URL" included; 0 for none.
int ValidationKindFromName(const char* name);
// The error text a kind puts in when it is chosen; empty when the kind keeps the old text.
CString DefaultValidationMessage(int kind);

// A check that stopped the user: the message and the control to focus. Empty when it passed.
struct CFormCheck
{
    CString message;
    int control = 0;
    bool Passed() const { return message.IsEmpty(); }
};

// Field status words and kinds.
extern const char kStatusNew[];
extern const char kStatusRead[];
extern const char kStatusModified[];
extern const char kStatusDelete[];
extern const char kKindUser[];
extern const char kKindSystem[];
extern const char kKindOption[];

// A field of a form: its settings are the texts of one dictionary row. It owns its options,
// each a row of kind OPTION.
class CFormFieldData
{
public:
    CFormFieldData();
    explicit CFormFieldData(const CDataDictionaryRow& row);
    CFormFieldData(const CFormFieldData& other);
    CFormFieldData& operator=(const CFormFieldData&) = delete;

    const CString& Get(int column) const { return m_row[column]; }
    void Set(int column, const CString& text) { m_row[column] = text; }
    // Yes/no columns: true when the first character is "Y" (or a logical field's "T") in any
    // case; written "YES" or "NO".
    bool IsYes(int column) const;
    void SetYes(int column, bool yes) { m_row[column] = yes ? "YES" : "NO"; }

    const CString& Name() const { return m_row[DD_NAME]; }
    const CString& Desc() const { return m_row[DD_DESC]; }
    const CString& Internal() const { return m_row[DD_INTERNAL]; }
    const CString& FormType() const { return m_row[DD_FORMTYPE]; }
    const CString& Status() const { return m_row[DD_FIELDSTATUS]; }
    bool IsSystem() const { return Internal().CompareNoCase(kKindSystem) == 0; }
    bool IsNew() const { return Status().CompareNoCase(kStatusNew) == 0; }
    bool IsDeleted() const { return Status().CompareNoCase(kStatusDelete) == 0; }
    // An edited field that was read from the dictionary is marked modified.
    void MarkModified();

    // The validation character classes (decimal text of the VK_ bits).
    unsigned CharacterClasses() const;
    void SetCharacterClasses(unsigned bits);

    // Options, in order.
    CFormFieldData& AddOption(const CString& text, const CString& value, bool selected);
    void AddOption(std::unique_ptr<CFormFieldData> option) { m_options.push_back(std::move(option)); }
    const std::vector<std::unique_ptr<CFormFieldData>>& Options() const { return m_options; }
    std::vector<std::unique_ptr<CFormFieldData>>& Options() { return m_options; }
    // An option's value, or its text when the value is empty.
    CString OptionValue() const;

    const CDataDictionaryRow& Row() const { return m_row; }

private:
    CDataDictionaryRow m_row;
    std::vector<std::unique_ptr<CFormFieldData>> m_options;
};

// The two system fields every form table gets.
std::unique_ptr<CFormFieldData> NewDateTimeFieldDefinition();
std::unique_ptr<CFormFieldData> NewIdFieldDefinition();

// What the "Form Field" page shows and takes.
struct CFormFieldSettings
{
    int type = 0; // a FIELD_ id; 0: none selected
    CString description, width, height, defaultValue, maxLength, name;
    BOOL required = FALSE;
    BOOL initiallyChecked = FALSE;

    // The page's checks, in their order; the texts are trimmed and the settings the type does
    // not allow are emptied when every check passed.
    CFormCheck Validate();
    // Settings the type does not allow are emptied (width, max length, height, default; the
    // Required tick).
    void DropDisallowed();
    // Which controls are enabled and shown for the type.
    bool Has(unsigned bit) const;
    bool Needs(unsigned bit) const;

    void LoadFrom(const CFormFieldData& field);
    // Into a field: a "Password" field gets width and max length 10 whatever was entered.
    void StoreTo(CFormFieldData& field) const;
};

// What the "Field Validation" page shows and takes.
struct CFieldValidationSettings
{
    int kind = VALID_NONE;
    BOOL digits = FALSE, letters = FALSE, special = FALSE, whiteSpace = FALSE;
    CString errorText, minLength, specialChars, high, low;

    // The page's checks, in their order. `kindChanging`: an empty error text is let through.
    CFormCheck Validate(bool kindChanging = false);
    // A kind was chosen: its default error text (when it has one).
    void ChooseKind(int newKind);
    // OK: the settings the kind does not allow are cleared.
    void DropDisallowed();
    bool Has(unsigned bit) const;

    void LoadFrom(const CFormFieldData& field);
    void StoreTo(CFormFieldData& field) const;
};

// The field's validation: only "Text", "TextArea" and "Password" fields are checked.
bool TypeAllowsValidation(int typeId);
bool TypeNeedsOptions(int typeId);
