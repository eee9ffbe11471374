// The table design's field editing: type rules and key choices of the entry, selecting a list
// row, Remove, Move Up, Move Down and the buttons the list and the entry allow.

#include <cstdlib>

#include "data/FieldValidation.h"
#include "data/TableDesign.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

// Works out the rules of a field entry and edits the design's field list around one selected row.
// LoadSelectedRow copies the selected row into an entry, ApplyTypeRules and the SetEntry functions
// keep its type, width and key values in step, and GetFieldButtons turns entry and selection into
// the allowed buttons. Remove changes both the list and the dictionary rows, while the moves
// change the list alone and leave a new position for the commit. These steps share m_selected,
// where -1 means that no row is selected and a new field is being entered.
const char* const kFieldTypeNames[11] = {"Text",  "Number",    "Date",     "Currency", "Yes/No",  "Memo",
                                         "Email", "Imagename", "Filename", "URL",      "Password"};

namespace {

bool IsTrimmedWord(const CString& text, const char* word)
{
    return TrimmedText(text).CompareNoCase(word) == 0;
}

// "dropdown listbox radio" holds the form types whose choices live in option rows.
bool IsFormFieldWithOptions(const CDataDictionaryRow& row)
{
    // The form type is looked up inside one lower-case word list, so it is lowered first, and an
    // empty one is ruled out before the search.
    CString formType = TrimmedText(row[DD_FORMTYPE]);
    formType.MakeLower();
    return !formType.IsEmpty() && CString("dropdown listbox radio").Find(formType) >= 0;
}

} // namespace

// The name is compared trimmed and without regard to case, so " yes/NO " gives 4. 13 stands for an
// unknown or empty type, and IsEntryComplete refuses an entry on it.
int TypeCodeFromName(const CString& typeName)
{
    static const struct
    {
        const char* name;
        int code;
    } kCodes[] = {{"Text", 0},       {"Memo", -1}, {"Number", 1},    {"Currency", 2},  {"Date", 3}, {"Yes/No", 4},
                  {"AutoNumber", 7}, {"Email", 8}, {"Imagename", 9}, {"Filename", 10}, {"URL", 11}, {"Password", 12}};
    for (const auto& entry : kCodes)
        if (IsTrimmedWord(typeName, entry.name)) return entry.code;
    return 13;
}

// Corrects the entry in place and returns which controls stay usable, so both must be applied
// together. Running it again on its own result changes nothing.
TypeControls ApplyTypeRules(CFieldEntry& entry)
{
    TypeControls controls;
    switch (TypeCodeFromName(entry.type)) {
    case 4:
        entry.width = 1;
        controls.widthEnabled = false;
        break;
    case 3:
        // A dBASE date is stored as eight characters, year, month and day, so the user gets no
        // choice of width.
        entry.width = 8;
        controls.widthEnabled = false;
        break;
    case -1:
    case 12:
        // Memo and password columns are never indexed.
        entry.width = 10;
        controls.widthEnabled = false;
        controls.keyEnabled = false;
        // The key is cleared as well as its control disabled; otherwise a key chosen under an
        // earlier type would stay in the entry with no way to untick it.
        SetEntryKey(entry, false);
        break;
    case 1:
        controls.decimalEnabled = true;
        // Number is the one type that keeps decimals: 12 stays, while 13 or -1 falls back to 0.
        if (entry.decimals < 0 || entry.decimals > 12) entry.decimals = 0;
        break;
    default: break;
    }
    // A Text entry that still carries 2 decimals from an earlier Number type is brought back to 0
    // here.
    if (!controls.decimalEnabled) entry.decimals = 0;
    return controls;
}

// Keeps key, keyState and keyKind in agreement: a ticked key starts as one with duplicates (3 and
// 1), an unticked one has 0 and -1. Unticking leaves required and sortOrder as they were.
void SetEntryKey(CFieldEntry& entry, bool checked)
{
    if (checked) {
        entry.key = 1;
        entry.keyState = 3;
        entry.keyKind = 1;
        entry.required = 1;
        // -1 means no order, which a key cannot have, so it becomes 0; an order already chosen is
        // kept.
        if (entry.sortOrder == -1) entry.sortOrder = 0;
    } else {
        entry.key = 0;
        entry.keyKind = -1;
        entry.keyState = 0;
    }
}

// Changes the kind of key only. entry.key and sortOrder are not touched, so the key has to be
// ticked through SetEntryKey beforehand.
void SetEntryPrimaryKey(CFieldEntry& entry)
{
    entry.keyKind = 0;
    entry.keyState = 1;
    entry.required = 1;
}

void SetEntryDuplicates(CFieldEntry& entry)
{
    entry.keyKind = 1;
    entry.keyState = 3;
}

// The width check is run on a copy, so asking whether the entry is complete cannot alter what the
// user has typed.
bool IsEntryComplete(const CFieldEntry& entry)
{
    CFieldEntry copy = entry;
    return !TrimmedText(copy.name).IsEmpty() && !TrimmedText(copy.display).IsEmpty() &&
           TypeCodeFromName(copy.type) != 13 && NormalizeWidthForType(copy) == 1;
}

int CTableDesign::LoadSelectedRow(CFieldEntry& entry) const
{
    // The entry is reset before any check, so a failed load never leaves the previous field's
    // values behind.
    entry = CFieldEntry();
    if (m_selected < 0 || m_selected >= static_cast<int>(m_list.size())) return 0;
    const CDataDictionaryRow& row = m_list[static_cast<size_t>(m_selected)];
    const CString kind = TrimmedText(row[DD_INTERNAL]);
    for (const char* locked : {"option", "system", "hidden", "query"})
        if (kind.CompareNoCase(locked) == 0) {
            entry.width = 1;
            return 0;
        }
    entry.name = TrimmedText(row[DD_NAME]);
    entry.display = TrimmedText(row[DD_DESC]);
    entry.type = TrimmedText(row[DD_TYPE]);
    entry.width = std::atoi(TrimmedText(row[DD_LENGTH]));
    entry.decimals = std::atoi(TrimmedText(row[DD_DECIMAL]));
    CString keyType = TrimmedText(row[DD_KEYTYPE]);
    // Key types are accepted as digits or as words. "1" or "PrimaryKey" gives state 1; "2", "3"
    // and both Duplicate words give state 3; other text gives 0. Key and keyKind follow from the
    // state, so "2" ends as keyState 3, key 1, keyKind 1.
    entry.keyState = keyType == "1" || keyType.CompareNoCase("PrimaryKey") == 0 ? 1
                     : keyType == "2" || keyType == "3" || keyType.CompareNoCase("DuplicateAllowed") == 0 ||
                             keyType.CompareNoCase("DuplicateNotAllowed") == 0
                         ? 3
                         : 0;
    entry.key = entry.keyState != 0;
    entry.keyKind = entry.keyState == 1 ? 0 : entry.keyState == 3 ? 1 : -1;
    CString sort = TrimmedText(row[DD_SORTORDER]);
    // A blank order depends on the key: 0 for a key field, -1 for a plain one. "1" or "Descending"
    // gives 1, and other text counts as ascending, 0.
    entry.sortOrder = sort.IsEmpty()                                       ? (entry.key ? 0 : -1)
                      : (sort == "1" || IsTrimmedWord(sort, "Descending")) ? 1
                                                                           : 0;
    entry.required = IsTrimmedWord(row[DD_REQUIRED], "Y") || IsTrimmedWord(row[DD_REQUIRED], "T");
    return 1;
}

bool CTableDesign::OnRemove()
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_list.size())) return false;
    // A copy, not a reference, because the list row itself is erased at the end.
    const CDataDictionaryRow item = m_list[static_cast<size_t>(m_selected)];
    const CString name = TrimmedText(item[DD_NAME]);
    const CString number = TrimmedText(item[DD_FIELDNUMBER]);
    // Everything that makes the removal weigh more is decided at once, before any row changes.
    CRemoveFieldRequest remove(name);
    // Fields of the stored table carry their column number; a blank or zero number marks a field
    // added since.
    remove.stored = std::atoi(number) != 0;
    remove.formField = remove.stored && IsFormFieldWithOptions(item);
    if (Decide(m_requests, remove) != RemoveField::Remove) return false;

    if (!remove.stored) {
        // A field added in this run: it leaves no trace in the rows.
        for (size_t i = m_pFieldRows->size() - 1; i >= 1; --i) {
            CDataDictionaryRow& row = *(*m_pFieldRows)[i];
            if (IsOptionRow(row) || TrimmedText(row[DD_NAME]).CompareNoCase(name) != 0 ||
                std::atoi(TrimmedText(row[DD_FIELDNUMBER])) != 0)
                continue;
            // An added row is kept and marked, another new row is erased from the dialog's own
            // dictionary, and in rows that are not dictionary backed it stays with a status of its
            // own.
            if (IsTrimmedWord(row[DD_FIELDSTATUS], "Add"))
                row[DD_FIELDSTATUS] = "MarkedAsDeleted";
            else if (m_bDictionaryBacked)
                m_pFieldRows->erase(m_pFieldRows->begin() + static_cast<long>(i));
            else
                row[DD_FIELDSTATUS] = "NewMarkedAsDeleted";
        }
    } else {
        // Option rows belong to their field by name, so they are erased along with it.
        if (remove.formField) {
            for (size_t i = m_pFieldRows->size() - 1; i >= 1; --i)
                if (IsOptionRow(*(*m_pFieldRows)[i]) &&
                    TrimmedText((*(*m_pFieldRows)[i])[DD_NAME]).CompareNoCase(name) == 0)
                    m_pFieldRows->erase(m_pFieldRows->begin() + static_cast<long>(i));
        }
        // A column of the stored table goes only through its "Delete" row: the rebuild drops it
        // and nothing else.
        for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
            CDataDictionaryRow& row = *(*m_pFieldRows)[i];
            // Matched by column number, not by name, so the row is found even when its name
            // differs from the one in the list.
            if (!IsOptionRow(row) && TrimmedText(row[DD_FIELDNUMBER]) == number)
                row[DD_FIELDSTATUS] = "MarkedAsDeleted";
        }
    }
    m_list.erase(m_list.begin() + m_selected);
    // After the erase the old index would point at the following field, so the selection is
    // dropped and the state returns to entering a new field.
    m_selected = -1;
    m_bEditingNewField = 1;
    return true;
}

int CTableDesign::SwapListRows(int from, int to)
{
    const int count = static_cast<int>(m_list.size());
    // This check also stops OnMoveDown on the last row, which passes a target one past the end.
    if (from < 0 || from >= count || to < 0 || to >= count) return 0;
    std::swap(m_list[static_cast<size_t>(from)], m_list[static_cast<size_t>(to)]);
    // Both rows note their new place, so the commit rebuilds the rows (and the table's columns)
    // in list order; a field of the stored table is marked changed.
    for (int position : {from, to}) {
        CDataDictionaryRow& row = m_list[static_cast<size_t>(position)];
        // New and Add rows keep their status, since "Modify" would hide that the field has no
        // stored column yet.
        if (!IsTrimmedWord(row[DD_FIELDSTATUS], "New") && !IsTrimmedWord(row[DD_FIELDSTATUS], "Add"))
            row[DD_FIELDSTATUS] = "Modify";
        // Locations count from 1: moving index 2 up to index 1 writes 2 into the moved row and 3
        // into the one it displaced.
        row[DD_NEWLOCATION] = DecimalText(position + 1);
    }
    m_selected = to;
    return 1;
}

int CTableDesign::OnMoveUp()
{
    return m_selected > 0 ? SwapListRows(m_selected, m_selected - 1) : 0;
}

int CTableDesign::OnMoveDown()
{
    return m_selected >= 0 ? SwapListRows(m_selected, m_selected + 1) : 0;
}

CTableDesign::FieldButtons CTableDesign::GetFieldButtons(const CFieldEntry& entry) const
{
    FieldButtons buttons;
    const int count = static_cast<int>(m_list.size());
    const bool selected = m_selected >= 0 && m_selected < count;
    const bool complete = IsEntryComplete(entry);
    buttons.ok = count > 0;
    buttons.remove = selected;
    buttons.moveUp = selected && m_selected > 0;
    buttons.moveDown = selected && m_selected < count - 1;
    // Add and Modify exclude each other through m_bEditingNewField, so at most one of them can
    // become the default button; with neither, OK is the default.
    buttons.add = m_bEditingNewField && complete;
    buttons.modify = !m_bEditingNewField && selected && complete;
    buttons.defaultButton = buttons.modify ? FieldButtons::kModify
                            : buttons.add  ? FieldButtons::kAdd
                                           : FieldButtons::kOK;
    return buttons;
}
