/*
 * Holds one form's fields while they are designed and turns them into data dictionary rows, then
 * into a dictionary and, if a name is given, a table. LoadFieldList sorts the rows into m_owned,
 * which owns the fields, and m_list, raw pointers in the order shown. Adding, changing, moving and
 * removing work on those fields and leave m_rows alone. PrepareGeneration or ModifyDatabaseDesign
 * rebuilds m_rows from them, and one of these must come before CreateDictionaryAndTable, which
 * writes the rows as they stand.
 */
#include "wizards/FormDesignModel.h"

#include <algorithm>

#include "data/TableFunctions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"
#include "tagdoc/TagDocument.h"
#include "wizards/WizardStrings.h"

namespace {

CString Upper(CString text)
{
    text.MakeUpper();
    return text;
}

bool IsKind(const CFormFieldData& field, const char* kind)
{
    return field.Internal().CompareNoCase(kind) == 0;
}

} // namespace

CFormDesignModel::~CFormDesignModel() = default;

CString CFormDesignModel::Base() const
{
    CFormDescription form;
    form.pageFile = m_strPageFile;
    return form.Base();
}

// Starts over for one page: state of an earlier run is dropped first, so a failed start leaves no
// old fields behind. Folder and file name are simply joined, so both folders must end in a
// separator.
CUserResult CFormDesignModel::BeginRun(const CString& webFolder, const CString& dataFolder, const CString& title,
                                       const CString& pageFile)
{
    CUserResult told;
    m_strWebFolder = webFolder;
    m_strDataFolder = dataFolder;
    m_strTitle = title;
    m_strPageFile = pageFile;
    m_dictionary.reset();
    m_rows.clear();
    m_list.clear();
    m_rebuilt.clear();
    m_owned.clear();
    // Both point into m_owned, which has just been cleared.
    m_pId = m_pDateTime = nullptr;
    m_bFieldsModified = FALSE;

    const CString base = Base();
    if (base.IsEmpty()) {
        CString text;
        text.Format(LoadResString(IDS_FORM_NO_BASE), pageFile.c_str());
        return std::move(told.Tell(text, NoticeKind::Warning).Fail());
    }
    m_definition.Clear();
    m_definition.m_nPageType = 0;
    m_definition.SetTitle("");
    m_definition.SetHeading("");
    m_definition.Read(webFolder + base + ".dat", TRUE);
    m_definition.m_strPath = webFolder + base + ".dat";

    const CString page = webFolder + base + ".html";
    // A page that is missing or empty is no failure. One with content must parse and hold both
    // form markers; the positions found are not used further.
    if (FileHasBytes(page)) {
        CTagDocument doc(page);
        if (!doc.Load()) return std::move(told.TellString(IDS_FORM_PARSE_FAILED).Fail());
        int begin, end;
        if (!doc.FindMarkers(begin, end, kFormBeginMarker, kFormEndMarker)) {
            for (const CTagDocMessage& message : doc.TakeMessages())
                told.Tell(message.text);
            return std::move(told.Fail());
        }
    }

    // The definition has to be read before this, because TableName takes the table's name from it.
    // The dictionary keeps a pointer to m_rows, so that vector must outlive it.
    m_dictionary = std::make_unique<CDataDictionary>(&m_rows, dataFolder + TableName() + "_def.dbf");
    told.Take(m_dictionary->TakeNotices());
    LoadFieldList();
    return told;
}

// Clears m_list but not m_owned, m_pId or m_pDateTime; callers reset those first, or old fields
// would stay among the new ones.
void CFormDesignModel::LoadFieldList()
{
    m_list.clear();
    std::vector<std::unique_ptr<CFormFieldData>> pending;
    // Gives an option to the first owned field of the same name. The pointer is moved only on
    // success, so after a false result the caller still has the option.
    auto attach = [&](std::unique_ptr<CFormFieldData>& option) {
        for (const auto& field : m_owned)
            if (!IsKind(*field, kKindOption) && field->Name() == option->Name()) {
                field->AddOption(std::move(option));
                return true;
            }
        return false;
    };
    // Row 0 is the dictionary's header row and describes no field.
    for (size_t i = 1; i < m_rows.size(); ++i) {
        auto field = std::make_unique<CFormFieldData>(*m_rows[i]);
        // Deleted fields are owned but not listed: they disappear from view, yet
        // RebuildDictionaryRows still finds them and writes their rows.
        if (field->IsDeleted()) {
            m_owned.push_back(std::move(field));
        } else if (IsKind(*field, kKindUser) || IsKind(*field, kKindSystem)) {
            if (field->IsSystem() && field->Name() == "ID") m_pId = field.get();
            if (field->IsSystem() && field->Name() == "DATETIME") m_pDateTime = field.get();
            m_list.push_back(field.get());
            m_owned.push_back(std::move(field));
        } else if (IsKind(*field, kKindOption)) {
            // An option's row may come before its field's row, so it waits until all fields are
            // known.
            if (!attach(field)) pending.push_back(std::move(field));
        }
    }
    // An option whose field is not in the dictionary describes nothing and is dropped.
    for (auto& option : pending)
        attach(option);
}

// The old options go first, so a field that changes from a list to a plain text type does not keep
// them.
void CFormDesignModel::SetOptions(CFormFieldData& field, const std::vector<CFieldOptionEntry>& options)
{
    field.Options().clear();
    if (!TypeNeedsOptions(FieldTypeIdFromName(field.FormType()))) return;
    for (const CFieldOptionEntry& entry : options)
        field.AddOption(entry.text, entry.value, entry.selected);
}

// Returns DD_VALUE as stored, not OptionValue(), in the form that SetOptions takes back.
std::vector<CFieldOptionEntry> CFormDesignModel::OptionsOf(const CFormFieldData& field)
{
    std::vector<CFieldOptionEntry> entries;
    for (const auto& option : field.Options())
        entries.push_back({option->Get(DD_OPTION), option->Get(DD_VALUE), option->IsYes(DD_CHECKED)});
    return entries;
}

namespace {

void StoreValidation(CFormFieldData& field, int type, const CFieldValidationSettings& validation)
{
    // The settings are copied because DropDisallowed changes them. A type without validation is
    // given empty settings, so rules from its former type do not remain.
    if (TypeAllowsValidation(type)) {
        CFieldValidationSettings kept = validation;
        kept.DropDisallowed();
        kept.StoreTo(field);
    } else {
        CFieldValidationSettings none;
        none.kind = 0;
        none.StoreTo(field);
        field.Set(DD_VALIDSPEC1, CString());
    }
}

} // namespace

// The status kStatusNew matters later: RebuildDictionaryRows derives the column name for such a
// field, and RemoveFieldAt destroys it outright. The reference returned holds until the field is
// removed or m_owned is cleared.
CFormFieldData& CFormDesignModel::AddField(const CFormFieldSettings& settings,
                                           const CFieldValidationSettings& validation,
                                           const std::vector<CFieldOptionEntry>& options)
{
    auto field = std::make_unique<CFormFieldData>();
    settings.StoreTo(*field);
    field->Set(DD_FIELDSTATUS, kStatusNew);
    StoreValidation(*field, settings.type, validation);
    SetOptions(*field, options);
    m_list.push_back(field.get());
    m_owned.push_back(std::move(field));
    m_bFieldsModified = TRUE;
    return *m_list.back();
}

BOOL CFormDesignModel::ModifyField(int index, const CFormFieldSettings& settings,
                                   const CFieldValidationSettings& validation,
                                   const std::vector<CFieldOptionEntry>& options)
{
    if (index < 0 || index >= FieldCount()) return FALSE;
    CFormFieldData& field = FieldAt(index);
    if (field.IsSystem()) return FALSE;
    // The name is the table column's: the pages do not change it.
    CFormFieldSettings kept = settings;
    kept.name = field.Name();
    kept.StoreTo(field);
    StoreValidation(field, settings.type, validation);
    SetOptions(field, options);
    field.MarkModified();
    m_bFieldsModified = TRUE;
    return TRUE;
}

// A new field has no stored row and is destroyed at once. One from the dictionary is just marked
// as deleted and stays in m_owned, so that its removal reaches the rebuilt rows.
BOOL CFormDesignModel::RemoveFieldAt(int index)
{
    if (index < 0 || index >= FieldCount()) return FALSE;
    CFormFieldData* field = m_list[static_cast<size_t>(index)];
    if (field->IsSystem()) return FALSE;
    m_list.erase(m_list.begin() + index);
    if (field->IsNew()) {
        m_owned.erase(std::find_if(m_owned.begin(), m_owned.end(), [&](const auto& f) { return f.get() == field; }));
    } else {
        field->Set(DD_FIELDSTATUS, kStatusDelete);
    }
    m_bFieldsModified = TRUE;
    return TRUE;
}

// Returns the field's new index, so 3 gives 2, or -1 if it cannot move. Only the moved field is
// checked for being a system field; the neighbour it trades places with may be one.
int CFormDesignModel::MoveUp(int index)
{
    if (index <= 0 || index >= FieldCount() || m_list[static_cast<size_t>(index)]->IsSystem()) return -1;
    m_list[static_cast<size_t>(index)]->MarkModified();
    std::swap(m_list[static_cast<size_t>(index)], m_list[static_cast<size_t>(index - 1)]);
    m_bFieldsModified = TRUE;
    return index - 1;
}

int CFormDesignModel::MoveDown(int index)
{
    if (index < 0 || index + 1 >= FieldCount() || m_list[static_cast<size_t>(index)]->IsSystem()) return -1;
    m_list[static_cast<size_t>(index)]->MarkModified();
    std::swap(m_list[static_cast<size_t>(index)], m_list[static_cast<size_t>(index + 1)]);
    m_bFieldsModified = TRUE;
    return index + 1;
}

// The conditions mirror those of MoveUp, MoveDown and RemoveFieldAt, so a button offered here
// leads to a call that is accepted. A system field offers just the warning.
CFieldListButtons CFormDesignModel::Buttons(int selected) const
{
    CFieldListButtons buttons;
    if (selected < 0 || selected >= FieldCount()) return buttons;
    if (m_list[static_cast<size_t>(selected)]->IsSystem()) {
        buttons.systemWarning = true;
        return buttons;
    }
    buttons.modify = buttons.remove = true;
    buttons.moveUp = selected > 0;
    buttons.moveDown = selected + 1 < FieldCount();
    return buttons;
}

CFormCheck CFormDesignModel::CheckFields() const
{
    if (m_list.empty()) return {LoadResString(IDS_FORM_NEED_FIELD), 1169};
    return {};
}

// ---- rows ----

bool CFormDesignModel::IsFieldNameUsed(const CFormFieldData& field, const CString& name) const
{
    // Looks only at fields already appended in the current rebuild, so the earlier field keeps a
    // name and the later one has to give way.
    return std::any_of(m_rebuilt.begin(), m_rebuilt.end(), [&](const CFormFieldData* other) {
        return other != &field && other->Name().CompareNoCase(name) == 0;
    });
}

// Makes a column name of up to ten characters from the caption: "E-mail address" becomes
// E_MAIL_ADDRESS and is cut to E_MAIL_ADD. If that is taken, the first eight characters and the
// counter give E_MAIL_A01.
void CFormDesignModel::DeriveName(CFormFieldData& field, int& counter) const
{
    CString name = Upper(field.Desc());
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        const bool allowed = (c >= '0' && c <= '9') || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // A column name begins with a letter.
        if (i == 0 && !(c >= 'A' && c <= 'Z'))
            name.SetAt(0, 'A');
        else if (!allowed)
            name.SetAt(i, '_');
    }
    if (name.IsEmpty()) name += 'A';
    const CString cut = name.Left(10);
    CString candidate = cut;
    while (IsFieldNameUsed(field, candidate)) {
        candidate.Format("%s%02d", cut.Left(8).c_str(), counter);
        // The counter belongs to the whole rebuild and does not restart per field, so the next
        // clash of another name continues with the following number.
        ++counter;
    }
    field.Set(DD_NAME, candidate);
}

// Writes m_rows anew in a fixed order: header, unlisted system fields, listed fields each followed
// by its options, then deleted fields.
void CFormDesignModel::RebuildDictionaryRows()
{
    m_rebuilt.clear();
    // Keeps the header row. The min covers an empty vector, where begin() + 1 would lie past the
    // end.
    m_rows.erase(m_rows.begin() + std::min<size_t>(1, m_rows.size()), m_rows.end());
    if (m_rows.empty()) m_rows.push_back(CDataDictionaryRow::MakeHeaderRow());

    auto append = [&](CFormFieldData& field) {
        m_rebuilt.push_back(&field);
        m_rows.push_back(std::make_unique<CDataDictionaryRow>(field.Row()));
    };
    int location = 1;
    // A missing system field is made once and remembered, so a second rebuild in the same run does
    // not create another. It is not put in m_list.
    if (!m_pId) {
        m_owned.push_back(NewIdFieldDefinition());
        m_pId = m_owned.back().get();
    }
    if (!m_pDateTime) {
        m_owned.push_back(NewDateTimeFieldDefinition());
        m_pDateTime = m_owned.back().get();
    }
    // System fields that are not listed (made in this run) come first.
    for (CFormFieldData* system : {m_pId, m_pDateTime}) {
        if (std::find(m_list.begin(), m_list.end(), system) != m_list.end()) continue;
        system->Set(DD_NEWLOCATION, DecimalText(location++));
        append(*system);
    }

    int counter = 1;
    for (CFormFieldData* field : m_list) {
        // Without a kind, LoadFieldList would pass over the row when it is read back.
        if (field->Internal().IsEmpty()) field->Set(DD_INTERNAL, kKindUser);
        const int type = FieldTypeIdFromName(field->FormType());
        if (type == FIELD_TEXTAREA) {
            field->Set(DD_TYPE, "Memo");
            // In a dBASE table a memo column is ten characters wide and refers to text kept
            // elsewhere, so the form's length does not apply.
            field->Set(DD_LENGTH, "10");
        } else if (type == FIELD_PASSWORD) {
            field->Set(DD_TYPE, "Password");
        } else if (type == FIELD_FILE || field->Get(DD_TYPE).IsEmpty()) {
            field->Set(DD_TYPE, "Text");
        }
        // The system fields keep their keys: ID stays the table's unique key.
        if (!field->IsSystem()) field->Set(DD_KEYTYPE, "0");
        // A stored field keeps its name because its column exists. A new one is named afresh at
        // each rebuild and so follows a changed caption.
        if (field->Name().IsEmpty() || field->IsNew()) DeriveName(*field, counter);
        field->Set(DD_NEWLOCATION, DecimalText(static_cast<long long>(m_rebuilt.size())));
        // The column takes the control's length if it has none of its own, and 30 if that is
        // missing too.
        if (field->Get(DD_LENGTH).IsEmpty())
            field->Set(DD_LENGTH, field->Get(DD_FORMLEN).IsEmpty() ? CString("30") : field->Get(DD_FORMLEN));
        append(*field);
        for (const auto& option : field->Options()) {
            option->Set(DD_DESC, field->Desc());
            // The name is what ties an option to its field at the next load. Option rows go to
            // m_rows but not m_rebuilt, or they would count as used names.
            option->Set(DD_NAME, field->Name());
            option->Set(DD_INTERNAL, kKindOption);
            m_rows.push_back(std::make_unique<CDataDictionaryRow>(option->Row()));
        }
    }
    for (const auto& field : m_owned)
        if (field->IsDeleted()) append(*field);
}

// The check box default has to be set before the rebuild, since the rows are made from the fields
// at that point.
void CFormDesignModel::PrepareGeneration()
{
    m_definition.m_bFieldsModified = m_bFieldsModified;
    // A check box without a value of its own sends "Y"; the field keeps it.
    for (CFormFieldData* field : m_list)
        if (FieldTypeIdFromName(field->FormType()) == FIELD_CHECKBOX && field->Get(DD_VALUE).IsEmpty())
            field->Set(DD_VALUE, "Y");
    RebuildDictionaryRows();
}

// The name from the definition wins, in capitals; without one the table is called after the page.
CString CFormDesignModel::TableName() const
{
    const CString table = Upper(m_definition.m_strDbName);
    return table.IsEmpty() ? Base() : table;
}

BOOL CFormDesignModel::ModifyDatabaseDesign(const RunTableDesign& runDesign)
{
    // The rows are rebuilt every time: rows read from the dictionary do not yet hold the changes
    // made to the listed fields in this run, and the design would hand those back lost.
    m_definition.m_bFieldsModified = m_bFieldsModified;
    RebuildDictionaryRows();

    // On FALSE the fields and the list stay as they were. On success all field objects are
    // replaced, so pointers and references to them taken earlier are no longer valid.
    if (!EditRowCopies(m_rows, runDesign)) return FALSE;
    m_list.clear();
    m_rebuilt.clear();
    m_owned.clear();
    // They pointed into m_owned; LoadFieldList sets them again if the edited rows still hold those
    // fields.
    m_pId = m_pDateTime = nullptr;
    LoadFieldList();
    m_bFieldsModified = TRUE;
    return TRUE;
}

// An empty table name writes just the dictionary, named after the page. With "orders" the names
// become ORDERS_def.dbf and ORDERS.dbf, and both are written.
CUserResult CFormDesignModel::CreateDictionaryAndTable(const CString& tableName)
{
    CUserResult told;
    const CString base = tableName.IsEmpty() ? Base() : Upper(tableName);
    const CString dictionaryPath = m_strDataFolder + base + "_def.dbf";
    if (!m_dictionary) m_dictionary = std::make_unique<CDataDictionary>(&m_rows, CString());
    // The rows replace whatever the dictionary held, so a removed field leaves it.
    m_dictionary->SetDictionaryFile(CanOpenDbfTable(dictionaryPath));
    if (tableName.IsEmpty()) {
        const int result = m_dictionary->SaveDictionary(m_strDataFolder + base);
        told.Take(m_dictionary->TakeNotices());
        if (result == 0) return told;
        CString text;
        text.Format(LoadResString(IDS_FORM_DICTIONARY_FAILED), dictionaryPath.c_str(), result);
        return std::move(told.Tell(text).Fail());
    }
    // The table is rebuilt (its records carried over) before the dictionary is written, so a
    // failure never leaves a dictionary that describes columns the table lacks.
    int dictionaryResult = 0;
    const int tableResult = m_dictionary->CommitTableAndDictionary(m_strDataFolder + base, dictionaryResult);
    told.Take(m_dictionary->TakeNotices());
    CString text;
    // The table's result is looked at first, as its failure is the one to report; 0 means success
    // for both.
    if (tableResult != 0) {
        text.Format(LoadResString(IDS_FORM_TABLE_FAILED), (m_strDataFolder + base + ".dbf").c_str(), tableResult);
    } else if (dictionaryResult != 0) {
        text.Format(LoadResString(IDS_FORM_DICTIONARY_FAILED), dictionaryPath.c_str(), dictionaryResult);
    } else {
        return told;
    }
    return std::move(told.Tell(text).Fail());
}
