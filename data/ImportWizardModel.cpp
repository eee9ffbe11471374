/*
 * Lists data sources and their tables, lists the tables of a web folder, and pairs columns of one
 * with fields of the other. The source model keeps an open connection to the chosen source, and
 * the mapping model borrows it to read columns. Refresh ties the three together: it compares the
 * current choices with those it last loaded and reloads only the side that differs. Pairs are held
 * as display text, so the target name is parsed back out of that text when a pair is removed. Row
 * numbers refer to the lists as they stand, so each change to a list is followed by clearing the
 * selection.
 */
#include "data/ImportWizardModel.h"

#include "data/SharedCode4.h"
#include "data/TableNames.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"

// ---- source ----

bool CImportSourceModel::FillDataSources()
{
    m_sources = std::make_unique<CDataSourceList>();
    m_dataSources.clear();
    CString name;
    for (BOOL more = m_sources->GetFirst(name); more; more = m_sources->GetNext(name))
        m_dataSources.push_back(name);
    if (m_dataSources.empty()) return false;
    m_dataSource = m_dataSources.front();
    SelectDataSource(m_dataSource);
    return true;
}

// Drops the old tables and connection first, so nothing of the previous source remains listed
// under the new name. True means a name was given, not that tables were found: the table list may
// be empty and GetDatabase may be null.
bool CImportSourceModel::SelectDataSource(const CString& name)
{
    m_dataSource = name;
    m_tables.clear();
    m_table.Empty();
    m_database.reset();
    if (m_dataSource.IsEmpty()) return false;
    CTableList list(m_dataSource);
    CString table;
    for (BOOL more = list.GetFirst(table); more; more = list.GetNext(table))
        m_tables.push_back(table);
    if (!m_tables.empty()) m_table = m_tables.front();
    m_qualifier = list.GetTableQualifier();
    m_connect = list.GetConnect();
    // Ownership passes to the model here, so the connection outlives the local list that opened
    // it.
    m_database = list.ReleaseDatabase();
    return true;
}

bool CImportSourceModel::UseConnection(const CString& connect, CString& error)
{
    CString text = connect;
    text.Trim();
    error.Empty();
    if (text.IsEmpty()) return false;
    // The probe exists to obtain the driver's error text. It closes at the end of this block, and
    // SelectDataSource then opens the connection that is kept.
    try {
        CDatabase probe;
        probe.OpenEx(CTableList::ConnectStringOf(text));
    } catch (const CDBException& e) {
        error = e.m_strError;
        return false;
    }
    // The comparison is exact, so the same text typed twice is listed once, while a different
    // spelling becomes a second entry.
    bool listed = false;
    for (const CString& name : m_dataSources)
        if (name == text) listed = true;
    if (!listed) m_dataSources.push_back(text);
    return SelectDataSource(text);
}

CString CImportSourceModel::ConnectionForDatabaseFile(const CString& path, const std::vector<CString>& drivers)
{
    // A driver for database files takes the file as "Database"; one that cannot read the file
    // either refuses to connect or lists nothing, and the next is tried. A path with ";" in it
    // would be read as two values: no driver is asked about it.
    if (path.IsEmpty() || path.Find(';') >= 0 || !FileExists(path)) return CString();
    // The order of the drivers matters, as the first that lists a table wins. Driver "SQLite3"
    // with path "/a/shop.sqlite" is tried as "Driver=SQLite3;Database=/a/shop.sqlite".
    for (const CString& driver : drivers) {
        const CString connect = "Driver=" + driver + ";Database=" + path;
        CTableList tables(connect);
        if (tables.GetDatabase() && tables.GetCount() > 0) return connect;
    }
    return CString();
}

// ---- target ----

CUserResult CImportTargetModel::Fill()
{
    CUserResult told;
    m_tables = ListTablesInFolder(m_strFolder);
    // An empty list alone is not reported: the message needs FolderHasTables to find nothing as
    // well.
    if (m_tables.empty() && !FolderHasTables(m_strFolder)) {
        CString text;
        text.Format("No database files found in %s", m_strFolder.c_str());
        told.Tell(text);
    }
    m_table = m_tables.empty() ? CString() : m_tables.front();
    return told;
}

CString CImportTargetModel::GetDataSourceName() const
{
    // The web folder is the parent of the table folder: "/srv/shop/data/" loses its slash, its
    // parent is "/srv/shop", and the result is "shopWeb".
    CString web = RemoveTrailingSlash(m_strFolder);
    web = FolderOf(web);
    return FileNameOf(RemoveTrailingSlash(web)) + "Web";
}

// ---- mapping ----

CString CImportMappingModel::TypeOfLetter(char letter)
{
    switch (letter) {
    case 'C': return "Text";
    case 'N': return "Number";
    case 'F': return "Currency";
    case 'D': return "Date/Time";
    case 'L': return "Yes/No";
    case 'M': return "Memo";
    default: return "Unknown";
    }
}

void CImportMappingModel::Refresh(const CImportSourceModel& source, const CImportTargetModel& target,
                                  CUserRequests& requests)
{
    // The first three keys identify the source and the last two the target; the loops below rely
    // on this split.
    const CString keys[5] = {source.GetDataSourceName(), source.GetTableQualifier(), source.GetTableName(),
                             target.GetDataSourceName(), target.GetTableName()};
    // Before the first load both flags start false, so both sides load even if all the keys are
    // empty.
    bool sourceSame = m_loaded;
    bool targetSame = m_loaded;
    for (int i = 0; i < 3; ++i)
        if (keys[i].CompareNoCase(m_keys[i]) != 0) sourceSame = false;
    for (int i = 3; i < 5; ++i)
        if (keys[i].CompareNoCase(m_keys[i]) != 0) targetSame = false;
    if (sourceSame && targetSame) return;
    for (int i = 0; i < 5; ++i)
        m_keys[i] = keys[i];
    m_loaded = true;
    if (!sourceSame) LoadSource(source, requests);
    if (!targetSame) LoadTarget(target);
    // Connections name columns of both lists, so a change on either side makes all of them
    // obsolete.
    m_connections.clear();
    ClearSelection();
    Recompose();
    m_canAdd = m_canRemove = false;
}

bool CImportMappingModel::LoadSource(const CImportSourceModel& source, CUserRequests& requests)
{
    m_source.clear();
    CDatabase* database = source.GetDatabase();
    if (!database || !database->IsOpen()) return false;
    // A text-file source names its tables after their files: the columns of "customers" are
    // those of customers.csv, or else customers.txt.
    CString description = source.GetDescription();
    bool textFiles = description.Find("*.csv") >= 0 || description.Find("*.txt") >= 0;
    std::vector<CString> names;
    if (textFiles)
        names = {source.GetTableName() + ".csv", source.GetTableName() + ".txt"};
    else
        names = {source.GetTableName()};
    // The first name that yields columns ends the search, so customers.txt is read only when
    // customers.csv yields none.
    for (const CString& name : names) {
        try {
            CColumns columns(database);
            // The parameters must be set before Open, which runs the catalog query with them.
            columns.m_strQualifierParam = source.GetTableQualifier();
            columns.m_strTableNameParam = name;
            columns.Open(CRecordset::snapshot, nullptr, 4);
            for (columns.MoveFirst(); !columns.IsEOF(); columns.MoveNext()) {
                int width =
                    ImportColumnWidth(columns.m_nDataType, columns.m_strColumnName, 0, columns.m_nLength,
                                      [&requests](const CString& column) { return AskLongerColumn(requests, column); });
                // A negative width ends the load at once, and the caller gets false.
                if (width < 0) return false;
                m_source.push_back({columns.m_strColumnName, ImportTypeDescription(columns.m_nDataType), width});
            }
        } catch (const CDBException&) {
            return false;
        }
        if (!m_source.empty()) break;
    }
    return !m_source.empty();
}

void CImportMappingModel::LoadTarget(const CImportTargetModel& target)
{
    m_target.clear();
    // The web's own tables are read through the table engine: no driver reads them here.
    Code4& code = GetSharedCode4();
    // The engine object is shared, so its open-error setting is changed only around this one open
    // and then put back. With it at 0, a table that cannot be opened gives null and an empty field
    // list rather than an engine error.
    int savedOpen = code.errOpen;
    code.errOpen = 0;
    Data4* table =
        target.GetTableName().IsEmpty() ? nullptr : TableOpen(code, target.GetFolder() + target.GetTableName());
    code.errOpen = savedOpen;
    if (table) {
        // The engine numbers fields from 1, so the last one equals the count.
        for (int f = 1; f <= TableFieldCount(table); ++f) {
            Field4* field = TableField(table, f);
            m_target.push_back({CString(FieldName(field)).Trim(), TypeOfLetter(FieldType(field)), FieldLength(field)});
        }
        TableClose(table);
    }
    // The full copy stays intact while Add takes fields out of m_target; Remove looks up a field's
    // type and width in it.
    m_allTargets = m_target;
}

// Leaves m_canAdd and m_canRemove alone; Add, Remove and Refresh reset them themselves.
void CImportMappingModel::ClearSelection()
{
    m_pending.Empty();
    m_sourceName.Empty();
    m_targetName.Empty();
    m_previousSource.Empty();
    m_previousTarget.Empty();
    m_targetRow = -1;
    m_connectionRow = -1;
}

void CImportMappingModel::Recompose()
{
    // An unchanged pair needs no new text. Two empty names are excluded from this shortcut so that
    // they still reach the reset below.
    if (m_sourceName.CompareNoCase(m_previousSource) == 0 && m_targetName.CompareNoCase(m_previousTarget) == 0 &&
        !(m_sourceName.IsEmpty() && m_targetName.IsEmpty()))
        return;
    if (m_sourceName.IsEmpty() && m_targetName.IsEmpty()) {
        m_pending.Empty();
        m_canAdd = m_canRemove = false;
    } else {
        // With only source "NAME" chosen the text is "NAME <==> " and adding stays disabled;
        // choosing target "CUSTNAME" completes it to "NAME <==> CUSTNAME" and enables it.
        m_pending.Format("%s <==> %s", m_sourceName.c_str(), m_targetName.c_str());
        m_canAdd = !m_sourceName.IsEmpty() && !m_targetName.IsEmpty();
        m_canRemove = false;
    }
    m_previousSource = m_sourceName;
    m_previousTarget = m_targetName;
}

void CImportMappingModel::SelectSource(int row)
{
    // A row outside the list, -1 included, is ignored and the earlier choice stays.
    if (row < 0 || row >= static_cast<int>(m_source.size())) return;
    m_sourceName = m_source[static_cast<size_t>(row)].name;
    Recompose();
}

void CImportMappingModel::SelectTarget(int row)
{
    if (row < 0 || row >= static_cast<int>(m_target.size())) return;
    m_targetName = m_target[static_cast<size_t>(row)].name;
    // Add erases the field by this row, so it must belong to the current m_target.
    m_targetRow = row;
    Recompose();
}

void CImportMappingModel::SelectConnection(int row)
{
    if (row < 0 || row >= static_cast<int>(m_connections.size())) return;
    m_pending = m_connections[static_cast<size_t>(row)];
    m_canAdd = false;
    m_canRemove = true;
    m_connectionRow = row;
}

void CImportMappingModel::Add()
{
    if (!m_canAdd || m_pending.IsEmpty()) return;
    m_connections.push_back(m_pending);
    // The target field leaves the list, so it can receive only one source column. The source
    // column stays and may feed several fields.
    if (m_targetRow >= 0 && m_targetRow < static_cast<int>(m_target.size()))
        m_target.erase(m_target.begin() + m_targetRow);
    ClearSelection();
    m_canAdd = m_canRemove = false;
}

void CImportMappingModel::Remove()
{
    if (m_connectionRow < 0 || m_connectionRow >= static_cast<int>(m_connections.size())) {
        Recompose();
        return;
    }
    // Takes what follows the last ">", so a ">" in the source name does no harm. In "NAME <==>
    // CUSTNAME" it is at index 8, and Mid(9) gives " CUSTNAME", which is then trimmed.
    CString target = m_pending.Mid(m_pending.ReverseFind('>') + 1);
    target.TrimLeft();
    for (const CImportColumn& column : m_allTargets)
        if (column.name.CompareNoCase(target) == 0) {
            // The field returns at the end of the list, not at its former position.
            m_target.push_back(column);
            break;
        }
    m_connections.erase(m_connections.begin() + m_connectionRow);
    ClearSelection();
    m_canAdd = m_canRemove = false;
}

// Pairs columns and fields whose names match regardless of case, going through the same selection
// and Add steps as a manual choice: "Name" and "NAME" become "Name <==> NAME". Fields already
// connected are no longer in m_target, so existing pairs stay, and of two equal source names only
// the first finds the field.
void CImportMappingModel::MapExactFields()
{
    for (size_t s = 0; s < m_source.size(); ++s) {
        m_sourceName = m_source[s].name;
        for (size_t t = 0; t < m_target.size(); ++t)
            if (m_target[t].name.CompareNoCase(m_sourceName) == 0) {
                SelectTarget(static_cast<int>(t));
                Recompose();
                Add();
                // Add has just erased an element of m_target and cleared m_sourceName, so the
                // inner search must not continue.
                break;
            }
    }
    // A last column without a match would otherwise leave its name behind as the selected source.
    ClearSelection();
}
