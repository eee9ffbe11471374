// Field entry checks of the table design and the Modify command.

#include "data/FieldValidation.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "data/TableDesign.h"
#include "data/TableFunctions.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

// Small letters are allowed because a name may be checked before WriteEntryColumns turns it into
// capitals.
const char* const kFieldNameChars = "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {

// Both spellings must be known: WriteEntryColumns stores the digit, while a row may also hold the
// word.
bool IsPrimaryKeyText(const CString& keyType)
{
    CString t = TrimmedText(keyType);
    return t == "1" || t.CompareNoCase("PrimaryKey") == 0;
}

bool IsType(const CString& type, const char* name)
{
    return TrimmedText(type).CompareNoCase(name) == 0;
}

} // namespace

// Empty text gives 1, since the loop finds no character to object to; callers that care must test
// for it first.
int IsAllDigits(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    return 1;
}

// Cleans a typed name in place. The order matters: letters outside ASCII are refused while the
// name is still as typed, and only then is it turned into capitals and are other characters
// replaced. An empty entry passes here; ValidateFieldEntry is what refuses it.
CUserResult CleanFieldNameEntry(CString& name)
{
    if (name.IsEmpty()) return {};
    name.Trim();
    // A letter beyond A to Z (an accented one) has no place in a dBase field name; replacing it
    // would change the name behind the user's back, so the name is refused as typed.
    for (int i = 0; i < name.GetLength(); ++i) {
        if (static_cast<unsigned char>(name[i]) < 0x80) continue;
        CString text;
        text.Format("The field name %s can't be used: a field name is made of the letters A to Z, the digits 0 to 9 "
                    "and \"_\".\nPlease re-enter a valid Name.",
                    name.c_str());
        return CUserResult().Tell(text).Fail();
    }
    name.MakeUpper();
    ReplaceNameChars(name, "_", kFieldNameChars);
    if (IsAllDigits(name)) {
        // A name such as "2024" is emptied as well as refused, so the caller's entry no longer
        // holds it.
        name.Empty();
        return CUserResult().Tell("Table Name can't be a number.\nPlease re-enter a valid Name.").Fail();
    }
    return {};
}

int IsValidFieldName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > kMaxFieldNameLength) return 0;
    for (int i = 0; i < name.GetLength(); ++i)
        if (!std::strchr(kFieldNameChars, name[i])) return 0;
    // dBase field names begin with a letter or an underscore.
    return std::isdigit(static_cast<unsigned char>(name[0])) ? 0 : 1;
}

// Brings width and decimals into the range of the type and may change the type itself. Returns 0
// with the entry untouched when the type is empty or unknown or the width is 0, and 1 otherwise.
int NormalizeWidthForType(CFieldEntry& entry)
{
    // This is a reference, so it follows when a long Text becomes a Memo below.
    const CString& type = entry.type;
    if (type.IsEmpty() || type.CompareNoCase("Unknown Type") == 0 || entry.width == 0) return 0;
    // The sign is dropped: -20 is taken as 20.
    if (entry.width < 0) entry.width = -entry.width;
    // A dBase text column holds at most 254 characters; a longer text is a memo.
    if (IsType(type, "Text")) {
        if (entry.width > 254) {
            // Text of width 300 becomes a Memo of width 10; the branch for Memo is not visited any
            // more, so the width is set here too.
            entry.type = "Memo";
            entry.width = 10;
        }
    } else if (IsType(type, "Memo") || IsType(type, "Password")) {
        entry.width = 10;
    } else if (IsType(type, "Date")) {
        entry.width = 8;
    } else if (IsType(type, "Yes/No")) {
        entry.width = 1;
    } else if (IsType(type, "Number")) {
        if (entry.decimals < 0 || entry.decimals > 12) entry.decimals = 0;
        if (entry.width < 1) entry.width = 0;
        // One place is kept for the decimal point: width 5 with 4 decimals leaves 5 - 4 - 1 = 0
        // and is kept, with 5 decimals it leaves -1 and the decimals are dropped.
        if (entry.width - entry.decimals - 1 < 0) entry.decimals = 0;
    } else if (IsType(type, "Email") || IsType(type, "Imagename") || IsType(type, "Filename") || IsType(type, "URL")) {
        if (entry.width > 254) entry.width = 254;
    }
    if (!IsType(entry.type, "Number")) entry.decimals = 0;
    return 1;
}

// Looks for the name among the live fields, without regard to case or outer blanks. Option rows
// are passed over because they carry the name of the field they belong to and would make it look
// like a duplicate of itself.
int CTableDesign::FieldNameExists(const CString& name) const
{
    CString wanted = TrimmedText(name);
    // Row 0 is skipped, as in the other loops over these rows.
    for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
        const CDataDictionaryRow& row = *(*m_pFieldRows)[i];
        if (IsOptionRow(row)) continue;
        CString status = row[DD_FIELDSTATUS];
        // A field marked as deleted gives its name free for a new one.
        if (IsStatusDelete(status) || status.CompareNoCase("NewMarkedAsDeleted") == 0) continue;
        if (TrimmedText(row[DD_NAME]).CompareNoCase(wanted) == 0) return 1;
    }
    // Fields added to the list but not yet mirrored into the rows count as well.
    for (const CDataDictionaryRow& row : m_list)
        if (!IsOptionRow(row) && TrimmedText(row[DD_NAME]).CompareNoCase(wanted) == 0) return 1;
    return 0;
}

int CTableDesign::HasAutoNumberField() const
{
    for (const CDataDictionaryRow& row : m_list)
        if (!IsOptionRow(row) && IsType(row[DD_TYPE], "AutoNumber")) return 1;
    return 0;
}

// Checks an entry for OnAdd (mode 0) or OnModify (mode 1) in three steps: the rules, of which the
// first broken one is reported; the user's consent to changing a stored field; and the width
// limits of the type, which are corrected in the entry with a warning. During an import nothing is
// checked or corrected.
CUserResult CTableDesign::ValidateFieldEntry(CFieldEntry& entry, int mode)
{
    if (m_bImporting) return {};
    const bool modify = mode == 1;
    // Stays null when adding or when the selection is out of range, so later uses test it first.
    const CDataDictionaryRow* selected = modify && m_selected >= 0 && m_selected < static_cast<int>(m_list.size())
                                             ? &m_list[static_cast<size_t>(m_selected)]
                                             : nullptr;
    CString oldName = selected ? TrimmedText((*selected)[DD_NAME]) : CString();
    int result = 1;
    CUserResult told;
    // Records the refusal without returning, so that the width limits below are still applied; the
    // result is marked as failed at the end.
    const auto refuse = [&](const CString& text) {
        told.Tell(text);
        result = 0;
    };

    if (entry.name.IsEmpty()) {
        refuse("Please make sure to enter the field name.");
    } else if (!IsValidFieldName(entry.name)) {
        // A longer name would be cut by the table library and could then clash with another.
        refuse(LoadResString(61700));
    } else if (entry.display.IsEmpty()) {
        refuse("Please make sure to enter the display name.");
    } else if (FieldNameExists(entry.name) && (!modify || entry.name.CompareNoCase(oldName) != 0)) {
        // A modified field may keep its own name, also in other letter case: "name" to "NAME" is
        // no duplicate.
        refuse("Duplicate field names are not allowed.");
    } else {
        bool autoNumberKept = false;
        if (IsType(entry.type, "AutoNumber") && HasAutoNumberField()) {
            if (modify && selected && IsType((*selected)[DD_TYPE], "AutoNumber")) {
                // The field being modified is the table's AutoNumber field itself, so it is not a
                // second one; the key and width checks are then skipped.
                autoNumberKept = true;
            } else {
                refuse("Table already contains field of AutoNumber type.");
            }
        }
        if (result && !autoNumberKept) {
            if (entry.keyState == 1 && entry.keyKind == 0) {
                // The field under modification may keep the primary key it already has.
                bool taken = false;
                for (size_t i = 0; i < m_list.size(); ++i)
                    if (!(modify && static_cast<int>(i) == m_selected) && IsPrimaryKeyText(m_list[i][DD_KEYTYPE]))
                        taken = true;
                if (taken) {
                    refuse("Table already contains a primary key.");
                }
            } else if (entry.width < 1) {
                refuse("Width must be > 0.");
            }
        }
    }

    // Changes to a field that holds data are confirmed; after a refusal there is nothing to
    // confirm.
    if (result && modify && selected && std::atoi(TrimmedText((*selected)[DD_FIELDNUMBER])) != 0) {
        // OnAdd gives new fields the number 0, so they get here without a question; other numbers
        // mark fields that are already stored.
        CChangeStoredFieldRequest change(oldName, entry.name);
        change.renamed = entry.name.CompareNoCase(oldName) != 0;
        change.retyped = TrimmedText(entry.type).CompareNoCase(TrimmedText((*selected)[DD_TYPE])) != 0;
        // Going from 20 to 15 asks the user, going from 20 to 30 alone does not.
        change.narrowed = entry.width < std::atoi(TrimmedText((*selected)[DD_LENGTH]));
        if ((change.renamed || change.retyped || change.narrowed) &&
            Decide(m_requests, change, told) != ChangeField::Change)
            result = 0;
    }

    // These corrections do not refuse the entry: a Number of width 20 is told about, set to 15 and
    // accepted if nothing else was wrong.
    if (IsType(entry.type, "Number")) {
        if (entry.width > 15) {
            told.Tell("WARNING:  Numberic fields are limited to 15 digits.  Resetting to maximum.");
            entry.width = 15;
        }
    } else if (IsType(entry.type, "Password")) {
        if (entry.width != 10) {
            told.Tell("WARNING:  Password fields are set to 10 digits.");
            entry.width = 10;
        }
    } else if (IsType(entry.type, "Currency")) {
        if (entry.width > 16) {
            told.Tell("WARNING:  Currency fields are limited to 16 digits.  Resetting to maximum.");
            entry.width = 16;
        } else if (entry.width < 6) {
            told.Tell("WARNING:  Currency fields must be at least 6 digits.  Resetting to minimum.");
            entry.width = 6;
        }
    }
    if (!result) told.Fail();
    return told;
}

// Fills the row's columns from the entry and picks the form control by type. It also turns the
// entry's name into capitals, so the caller's copy changes too. Status, field number and location
// are left to OnAdd and OnModify.
void CTableDesign::WriteEntryColumns(CDataDictionaryRow& row, CFieldEntry& entry)
{
    entry.name.MakeUpper();
    // The form box is at most 50 wide: width 20 gives 20, width 80 gives 50.
    int formLength = entry.width < 50 ? entry.width : 50;
    row[DD_NAME] = entry.name;
    row[DD_DESC] = entry.display;
    row[DD_TYPE] = entry.type;
    row[DD_LENGTH] = DecimalText(entry.width);
    row[DD_FORMLEN] = DecimalText(formLength);
    row[DD_DECIMAL] = DecimalText(entry.decimals);
    row[DD_REQUIRED] = entry.required ? "Y" : "N";
    if (IsType(entry.type, "Password")) {
        row[DD_FORMTYPE] = "Password";
    } else if (IsType(entry.type, "Date")) {
        row[DD_FORMTYPE] = "Date";
    } else if (IsType(entry.type, "Memo")) {
        row[DD_FORMTYPE] = "TextArea";
        // Replaces the length derived from the column width, which for a memo says nothing about
        // its text.
        row[DD_FORMLEN] = "50";
        row[DD_FORMHEIGHT] = "4";
    } else if (IsType(entry.type, "Yes/No")) {
        row[DD_FORMTYPE] = "CheckBox";
        // Overrides what was written from the entry above: a check box is stored as not required.
        row[DD_REQUIRED] = "N";
        row[DD_VALUE] = "Y";
        row[DD_CHECKED] = "N";
    } else {
        row[DD_FORMTYPE] = "Text";
    }
    // Writes the digits that ParseKeyType reads: 0 without a key, 3 for key kind 1, and 1
    // (primary) for other kinds.
    row[DD_KEYTYPE] = DecimalText(!entry.key ? 0 : entry.keyKind == 1 ? 3 : 1);
    // A sort order of -1 means none chosen and is stored as empty text, which ParseSortOrder reads
    // as 0.
    row[DD_SORTORDER] = entry.sortOrder == -1 ? CString() : DecimalText(entry.sortOrder);
}

// Validates first and returns before the lists are touched when the entry is refused. On success
// the entry is reset for the next field, and the result may still carry width warnings.
CUserResult CTableDesign::OnAdd(CFieldEntry& entry)
{
    CUserResult told = ValidateFieldEntry(entry, 0);
    if (!told.ok()) return told;
    CDataDictionaryRow row;
    for (int c = 0; c < DD_COLUMN_COUNT; ++c)
        row[c] = CString();
    WriteEntryColumns(row, entry);
    row[DD_INTERNAL] = "USER";
    row[DD_FIELDNUMBER] = "0";
    row[DD_FIELDSTATUS] = "Add";
    row[DD_NEWLOCATION] = "0";
    if (m_bDictionaryBacked) {
        row[DD_FIELDSTATUS] = "New";
        // The rows get a copy of their own, with status "New" already set. From here on a change
        // to the list has to be repeated in the rows, as RenameRow and MarkRowModified do.
        m_pFieldRows->push_back(std::make_unique<CDataDictionaryRow>(row));
    }
    m_list.push_back(row);
    entry = CFieldEntry();
    entry.sortOrder = 0;
    m_selected = -1;
    m_bEditingNewField = 1;
    return told;
}

// Applies the entry to the selected field. Validation and both questions come before the first
// write, so a refusal leaves the row as it was; without a valid selection it fails with no
// message.
CUserResult CTableDesign::OnModify(CFieldEntry& entry)
{
    if (m_list.empty() || m_selected < 0 || m_selected >= static_cast<int>(m_list.size())) return CUserResult().Fail();
    CDataDictionaryRow& row = m_list[static_cast<size_t>(m_selected)];
    // Must be read before WriteEntryColumns overwrites the name through the reference, since the
    // rows are later found by the old one.
    CString oldName = TrimmedText(row[DD_NAME]);
    CUserResult told = ValidateFieldEntry(entry, 1);
    if (!told.ok()) return told;

    CString formType = TrimmedText(row[DD_FORMTYPE]);
    formType.MakeLower();
    // The form type is searched inside the list of words: "listbox" is found at 9, "text" is not
    // found. WriteEntryColumns replaces such a form type, hence the question that follows.
    bool formField = !TrimmedText(row[DD_FORMLEN]).IsEmpty() && !formType.IsEmpty() &&
                     CString("dropdown listbox radio").Find(formType) >= 0;
    if (formField && Decide(m_requests, CChangeFormFieldRequest(entry.name), told) != ChangeField::Change)
        return told.Fail();
    WriteEntryColumns(row, entry);
    CString newName = row[DD_NAME];

    CString status = TrimmedText(row[DD_FIELDSTATUS]);
    if (status.CompareNoCase("New") == 0 || status.CompareNoCase("Add") == 0) {
        // A field not stored yet keeps its "New" or "Add" status; its copy in the rows takes the
        // new name, so that FieldNameExists finds it.
        if (m_bDictionaryBacked) RenameRow(oldName, newName);
    } else {
        row[DD_FIELDSTATUS] = "Modify";
        row[DD_NEWLOCATION] = DecimalText(static_cast<int>(m_list.size()));
        // Goes by the field number, because the copy in the rows still has the old name.
        MarkRowModified(TrimmedText(row[DD_FIELDNUMBER]));
    }
    // Option rows are tied to their field by name alone, so they would lose it if they kept the
    // old one.
    if (formField) RenameOptionRows(m_selected, oldName, newName);

    entry = CFieldEntry();
    entry.sortOrder = 0;
    m_bEditingNewField = 1;
    return told;
}

// Moves the option rows from the old name to the new and marks them as modified, then sets the
// name in the list row, if that index is valid.
void CTableDesign::RenameOptionRows(int listRow, const CString& oldName, const CString& newName)
{
    for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
        CDataDictionaryRow& row = *(*m_pFieldRows)[i];
        if (IsOptionRow(row) && TrimmedText(row[DD_NAME]).CompareNoCase(oldName) == 0) {
            row[DD_NAME] = newName;
            row[DD_FIELDSTATUS] = "Modify";
        }
    }
    if (listRow >= 0 && listRow < static_cast<int>(m_list.size()))
        m_list[static_cast<size_t>(listRow)][DD_NAME] = newName;
}

void CTableDesign::MarkRowModified(const CString& fieldNumber)
{
    for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
        CDataDictionaryRow& row = *(*m_pFieldRows)[i];
        if (!IsOptionRow(row) && TrimmedText(row[DD_FIELDNUMBER]) == fieldNumber) row[DD_FIELDSTATUS] = "Modify";
    }
}

// Leaves option rows alone; RenameOptionRows handles them and also sets their status.
void CTableDesign::RenameRow(const CString& oldName, const CString& newName)
{
    for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
        CDataDictionaryRow& row = *(*m_pFieldRows)[i];
        if (!IsOptionRow(row) && TrimmedText(row[DD_NAME]).CompareNoCase(oldName) == 0) row[DD_NAME] = newName;
    }
}
