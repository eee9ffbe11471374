// The table design's start from the columns of an ODBC table (Use Table As Template, Import
// Table).

#include "data/FieldValidation.h"
#include "data/ImportCatalog.h"
#include "data/TableConverter.h"
#include "data/TableDesign.h"
#include "platform/core/StringTable.h"
#include "platform/core/UserPrompt.h"

// Fills a design from the column catalogue of an ODBC table and later copies that table's rows
// into the finished one. LoadOdbcColumns settles a valid field name and a width for each column,
// records the pairing of source and field name in the content, and adds the field to a
// dictionary-backed design. ImportSourceRows then opens that content and hands it to a converter,
// so it has to run after the columns are recorded and the table is made.
int CTableDesign::LoadOdbcColumns(CColumns& columns, CFldContent* content, const std::function<bool(CString&)>& rename)
{
    m_bImporting = 1;
    int loaded = 1;
    for (columns.MoveFirst(); !columns.IsEOF(); columns.MoveNext()) {
        CString name = columns.m_strColumnName;
        // A name the table could not take is asked for again; a cut name could clash.
        CString fieldName = name;
        if (fieldName.GetLength() > kMaxFieldNameLength || !IsValidFieldName(fieldName)) {
            // Without a rename callback an unusable name ends the load just as a cancel does.
            if (!rename || !rename(fieldName)) {
                loaded = 0;
                break;
            }
            fieldName.Trim();
        }
        fieldName.MakeUpper();
        if (content) content->AddColumn(name, fieldName, columns.m_nDataType, columns.m_strTypeName);
        int width = ImportColumnWidth(columns.m_nDataType, name, columns.m_nPrecision, columns.m_nLength,
                                      [this](const CString& column) { return AskLongerColumn(m_requests, column); });
        // A negative width means that the column was not accepted, so the load stops; fields added
        // before it stay in the list.
        if (width < 0) {
            loaded = 0;
            break;
        }
        CFieldEntry entry;
        entry.name = fieldName;
        entry.display = fieldName;
        entry.type = DesignTypeNameFromSqlType(columns.m_nDataType);
        entry.width = width;
        entry.keyState = 0;
        if (m_bDictionaryBacked) OnAdd(entry);
    }
    // The loop is left by break, not return, so that the importing flag is cleared on a cancelled
    // load too.
    m_bImporting = 0;
    return loaded;
}

CUserResult CTableDesign::ImportSourceRows(CFldContent& content, const CString& folder, const CString& table,
                                           CUserRequests& requests)
{
    try {
        content.Open(CRecordset::snapshot);
    } catch (const CDBException& e) {
        return CUserResult().Tell(CString(LoadResString(61569)) + "\n" + e.m_strError).Fail();
    }
    CTableConverter converter(table, folder);
    converter.SetRequests(&requests);
    int copied = converter.CopyRecordsFromRecordset(content);
    content.Close();
    // The notices are taken before the result is tested, so a failed copy still tells what the
    // converter reported.
    CUserResult told = converter.TakeNotices();
    if (!copied) return told.Fail();
    told.Tell("Data was imported successfully.");
    for (const CString& message : ConversionMessages(converter.GetConversionNotes()))
        told.Tell(message, NoticeKind::Information);
    return told;
}
