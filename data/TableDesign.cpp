// The table design's field list and rows, and the commit that writes the dictionary and creates
// or rebuilds the table.

#include "data/TableDesign.h"

#include <cstdlib>

#include "data/SharedCode4.h"
#include "data/TableFiles.h"
#include "data/TableFunctions.h"
#include "data/TableNames.h"
#include "platform/dbase/TableLibrary.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

namespace {

bool StatusIs(const CDataDictionaryRow& row, const char* status)
{
    return TrimmedText(row[DD_FIELDSTATUS]).CompareNoCase(status) == 0;
}

bool IsKindKeptBySystem(const CDataDictionaryRow& row)
{
    CString kind = TrimmedText(row[DD_INTERNAL]);
    return kind.CompareNoCase("System") == 0 || kind.CompareNoCase("Query") == 0 || kind.CompareNoCase("Hidden") == 0;
}

CString Formatted(const char* format, const CString& value)
{
    CString text;
    text.Format(format, value.str().c_str());
    return text;
}

} // namespace

CTableDesign::CTableDesign(const CString& folder, int mode, CUserRequests& requests)
    : m_strFolder(folder), m_nMode(mode), m_requests(requests)
{
    if (!m_strFolder.IsEmpty() && m_strFolder.Right(1) != "/") m_strFolder += "/";
}

CTableDesign::~CTableDesign() = default;

CUserResult CTableDesign::OpenOwnDictionary(const CString& tableName)
{
    CUserResult told;
    if (m_nMode == kModifyExisting) {
        CString base = GetBaseTableName(tableName, told);
        if (base.IsEmpty()) return told.Fail();
        m_strDictionaryPath = m_strFolder + base + "_DEF.dbf";
    } else {
        m_strDictionaryPath = m_strFolder + "TEMP_DEF_DEF.dbf";
    }
    m_ownedRows = std::make_unique<CDataDictionaryRowArray>();
    m_ownedDictionary = std::make_unique<CDataDictionary>(m_ownedRows.get(), m_strDictionaryPath);
    told.Take(m_ownedDictionary->TakeNotices());
    m_pFieldRows = m_ownedRows.get();
    m_pDictionary = m_ownedDictionary.get();
    m_bDictionaryPresent = m_pDictionary->HasDictionaryFile();
    m_bDictionaryBacked = 1;
    if (m_nMode == kModifyExisting) {
        CString tablePath = m_strFolder + GetBaseTableName(tableName) + ".dbf";
        // A table that does not open is never designed over: its rebuild could carry nothing.
        if (!CanOpenDbfTable(tablePath)) return told.Tell(Formatted(LoadResString(61712), tablePath)).Fail();
        if (!m_bDictionaryPresent) {
            // Without a dictionary the design starts from the table's own columns, so a rebuild
            // keeps every one of them; the dictionary is written at once.
            if (!BuildRowsFromTable(tablePath)) return told.Tell(Formatted(LoadResString(61712), tablePath)).Fail();
            const int created = m_pDictionary->CreateDictionaryFile(tablePath);
            told.Take(m_pDictionary->TakeNotices());
            if (created == 0) {
                m_bDictionaryCreatedHere = 1;
                m_bDictionaryPresent = 1;
            } else {
                told.Tell(Formatted("Unable to create and fill datadictionary file:\n(%s)", m_strDictionaryPath));
            }
        }
    }
    FillFieldList();
    return told;
}

int CTableDesign::BuildRowsFromTable(const CString& tablePath)
{
    Data4* table = TableOpen(GetSharedCode4(), tablePath);
    if (!table) return 0;
    m_pDictionary->SetDefaultColumnIndexes();
    int count = TableFieldCount(table);
    for (int i = 1; i <= count; ++i) {
        Field4* field = TableField(table, i);
        CString name = TrimmedText(CString(FieldName(field)));
        name.MakeUpper();
        CString type = GetTypeNameOfLetter(FieldType(field));
        std::vector<CString> texts(DD_COLUMN_COUNT);
        texts[DD_NAME] = name;
        texts[DD_DESC] = name;
        texts[DD_INTERNAL] = name == "ID" || name == "DATETIME" ? "SYSTEM" : "USER";
        texts[DD_TYPE] = type;
        CString width;
        width.Format("%d", type == "Memo" ? 10 : FieldLength(field));
        texts[DD_LENGTH] = width;
        texts[DD_FORMLEN] = width;
        texts[DD_DECIMAL].Format("%d", FieldDecimals(field));
        texts[DD_FORMTYPE] = "Text";
        // The rows stand for columns the table has: numbered by their column and read, so that
        // a rename or a narrowing asks first and carries the values over.
        texts[DD_FIELDNUMBER].Format("%d", i);
        texts[DD_FIELDSTATUS] = "Read";
        texts[DD_NEWLOCATION] = "0";
        m_pFieldRows->push_back(std::make_unique<CDataDictionaryRow>(texts));
    }
    TableClose(table);
    return 1;
}

void CTableDesign::OnCancel()
{
    if (!m_bDictionaryCreatedHere) return;
    RemoveTableFiles(GetBaseTableName(m_strDictionaryPath) + "_DEF");
    m_bDictionaryCreatedHere = 0;
}

CString CTableDesign::GetTableName() const
{
    if (m_nMode != kModifyExisting || m_strDictionaryPath.IsEmpty()) return CString();
    return FileNameOf(GetBaseTableName(m_strDictionaryPath));
}

void CTableDesign::UseSuppliedRows(CDataDictionaryRowArray* rows, CDataDictionary* dictionary, int dictionaryPresent)
{
    m_pFieldRows = rows;
    m_pDictionary = dictionary;
    m_bDictionaryPresent = dictionaryPresent;
    m_bDictionaryBacked = 0;
    if (m_pFieldRows->empty()) m_pFieldRows->push_back(CDataDictionaryRow::MakeHeaderRow());
    FillFieldList();
}

void CTableDesign::FillFieldList()
{
    m_list.clear();
    for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
        const CDataDictionaryRow& row = *(*m_pFieldRows)[i];
        if (IsStatusDelete(row[DD_FIELDSTATUS]) || IsOptionRow(row)) continue;
        m_list.push_back(row);
    }
    m_selected = -1;
}

void CTableDesign::PromoteAddedRows()
{
    if (m_bDictionaryBacked) return;
    for (CDataDictionaryRow& row : m_list) {
        if (!StatusIs(row, "Add")) continue;
        row[DD_FIELDSTATUS] = "New";
        CDataDictionaryRow copy = row;
        copy[DD_NAME].TrimRight();
        copy[DD_DESC].TrimRight();
        m_pFieldRows->push_back(std::make_unique<CDataDictionaryRow>(copy));
    }
}

int CTableDesign::FindListRowFor(const CDataDictionaryRow& row) const
{
    // A field of the stored table is found by its number, a new one by its (possibly renamed)
    // name: positions shift as soon as a field is removed from the list.
    int number = std::atoi(TrimmedText(row[DD_FIELDNUMBER]));
    CString name = TrimmedText(row[DD_NAME]);
    for (size_t i = 0; i < m_list.size(); ++i) {
        const CDataDictionaryRow& item = m_list[i];
        if (IsOptionRow(item)) continue;
        int itemNumber = std::atoi(TrimmedText(item[DD_FIELDNUMBER]));
        if (number > 0 ? itemNumber == number : itemNumber == 0 && TrimmedText(item[DD_NAME]).CompareNoCase(name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CTableDesign::ApplyRowStatuses()
{
    if (m_pFieldRows->size() < 2) return;
    for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
        CDataDictionaryRow& row = *(*m_pFieldRows)[i];
        if (IsOptionRow(row)) {
            m_optionRows.push_back(std::make_unique<CDataDictionaryRow>(row));
            continue;
        }
        if (IsStatusDelete(row[DD_FIELDSTATUS]) || IsKindKeptBySystem(row)) continue;
        if (StatusIs(row, "MarkedAsDeleted")) {
            row[DD_FIELDSTATUS] = "Delete";
            continue;
        }
        if (StatusIs(row, "NewMarkedAsDeleted") || StatusIs(row, "Read")) continue;
        int listRow = FindListRowFor(row);
        if (listRow >= 0) {
            CString status = row[DD_FIELDSTATUS];
            row = m_list[static_cast<size_t>(listRow)];
            // The row keeps its own progress: a listed "Add" of a mirrored field is "New" here.
            if (!IsStatusModify(row[DD_FIELDSTATUS])) row[DD_FIELDSTATUS] = status;
        }
    }
    for (size_t i = m_pFieldRows->size() - 1; i >= 1; --i)
        if (StatusIs(*(*m_pFieldRows)[i], "NewMarkedAsDeleted"))
            m_pFieldRows->erase(m_pFieldRows->begin() + static_cast<long>(i));
}

void CTableDesign::ApplyFieldOrder()
{
    bool moved = false;
    for (const CDataDictionaryRow& item : m_list)
        if (std::atoi(TrimmedText(item[DD_NEWLOCATION])) > 0) moved = true;
    if (moved) {
        // Fields removed from the list stay (as "Delete"), so the rebuild still drops their
        // columns by number.
        CDataDictionaryRowArray deleted;
        for (size_t i = 1; i < m_pFieldRows->size(); ++i)
            if (IsStatusDelete((*m_pFieldRows)[i]->GetAt(DD_FIELDSTATUS)) && !IsOptionRow(*(*m_pFieldRows)[i]))
                deleted.push_back(std::move((*m_pFieldRows)[i]));
        m_pFieldRows->resize(1);
        for (const CDataDictionaryRow& item : m_list) {
            if (IsOptionRow(item)) continue;
            m_pFieldRows->push_back(std::make_unique<CDataDictionaryRow>(item));
            CString name = TrimmedText(item[DD_NAME]);
            for (const auto& option : m_optionRows)
                if (TrimmedText((*option)[DD_NAME]).CompareNoCase(name) == 0)
                    m_pFieldRows->push_back(std::make_unique<CDataDictionaryRow>(*option));
        }
        for (auto& row : deleted)
            m_pFieldRows->push_back(std::move(row));
    }
    m_optionRows.clear();
}

void CTableDesign::ListOptionRows()
{
    for (size_t i = 1; i < m_pFieldRows->size(); ++i)
        if (IsOptionRow(*(*m_pFieldRows)[i])) m_list.push_back(*(*m_pFieldRows)[i]);
}

CUserResult CTableDesign::OnOK(const CString& tableName)
{
    PromoteAddedRows();
    ApplyRowStatuses();
    ApplyFieldOrder();
    ListOptionRows();
    if (!m_bDictionaryBacked) return CUserResult().Fail();

    if (m_nMode != kModifyExisting) {
        CString name = TrimmedText(tableName);
        if (name.IsEmpty()) return CUserResult().Fail();
        // The name becomes a file name beside the other tables. A new design never takes the
        // name of a table that exists: it would rebuild that table from the new fields.
        TableNameCheck check = CheckNewTableName(m_strFolder, name);
        if (check.result == TableNameCheck::kReserved)
            return CUserResult().Tell(Formatted(LoadResString(61701), name)).Fail();
        if (check.result != TableNameCheck::kAccepted) return CUserResult().Tell(check.message).Fail();
        m_strDictionaryPath = m_strFolder + name + ".dbf";
    }
    CUserResult committed = CommitDesign();
    if (committed.ok() && m_nMode == kCreateNew) committed.Tell("Table was created successfully.");
    return committed;
}

CUserResult CTableDesign::CheckDesignNames()
{
    std::vector<CString> names;
    for (size_t i = 1; i < m_pFieldRows->size(); ++i) {
        const CDataDictionaryRow& row = *(*m_pFieldRows)[i];
        if (IsOptionRow(row) || IsStatusDelete(row[DD_FIELDSTATUS])) continue;
        CString name = TrimmedText(row[DD_NAME]);
        bool twice = false;
        for (const CString& seen : names)
            if (seen.CompareNoCase(name) == 0) twice = true;
        if (twice || !IsValidFieldName(name)) return CUserResult().Tell(Formatted(LoadResString(61702), name)).Fail();
        names.push_back(name);
    }
    return {};
}

CUserResult CTableDesign::CommitDesign()
{
    CUserResult told;
    CString path = m_strDictionaryPath;
    CString base = GetBaseTableName(path, told);
    if (base.IsEmpty()) return told.Fail();
    told.Take(CheckDesignNames());
    if (!told.ok()) return told;
    bool existed = TableExists(base) != 0;
    if (existed) {
        // A column leaves the table only through a "Delete" row: a design that does not list a
        // column (a dictionary that does not match its table) would silently lose its data.
        std::vector<CString> lost = m_pDictionary->ColumnsDroppedWithoutDelete(path);
        told.Take(m_pDictionary->TakeNotices());
        if (!lost.empty()) {
            CString names;
            for (const CString& name : lost)
                names += (names.IsEmpty() ? "" : ", ") + name;
            return told.Tell(Formatted(LoadResString(61713), names)).Fail();
        }
    }

    // The table is rebuilt first and the dictionary written only when that worked: a failed
    // rebuild leaves the old table and the dictionary that describes it.
    int dictionaryResult = 0;
    int tableResult = m_pDictionary->CommitTableAndDictionary(path, dictionaryResult);
    told.Take(m_pDictionary->TakeNotices());
    if (tableResult == 3) {
        told.Tell("Can not modify table, a problem occurred when copying records.");
        told.Tell("Unable to copy old records into new database. Severe");
    } else if (tableResult != 0 && tableResult != -1) {
        told.Tell(Formatted("Unable to create and fill database file:\n(%s)", path));
    }
    if (dictionaryResult != 0 && dictionaryResult != CDataDictionary::kDictionaryNotWritten)
        told.Tell(Formatted(m_bDictionaryPresent ? "Unable to modify and fill datadictionary file:\n(%s)"
                                                 : "Unable to create and fill datadictionary file:\n(%s)",
                            path));
    if (tableResult != 0 || dictionaryResult != 0) return told.Fail();
    m_bDictionaryPresent = 1;
    if (!existed && (m_nMode == kUseAsTemplate || m_nMode == kImport))
        told.Tell("Table was created successfully.");
    else if (existed && m_nMode == kImport)
        told.Tell("Table was imported successfully.");
    return told;
}

int CTableDesign::TableExists(const CString& name)
{
    return CanOpenDbfTable(name);
}
