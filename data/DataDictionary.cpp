#include "data/DataDictionary.h"

#include <algorithm>
#include <cstdlib>

#include "data/DictionaryFormat.h"
#include "data/SharedCode4.h"
#include "data/TableFiles.h"
#include "platform/dbase/TableFileLock.h"
#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"

namespace {

// The table's base name; a missing name is kept as a notice of the dictionary.
CString BaseNameKeepingNotice(const char* tableName, std::vector<CString>& notices)
{
    CUserResult told;
    CString base = GetBaseTableName(tableName, told);
    for (const CString& text : told.Texts())
        notices.push_back(text);
    return base;
}

const char* const kTempTableSuffix = "TempTbl";
// A dictionary being rewritten: still a "_def.dbf" name, so table listings leave it out.
const char* const kSideDictionarySuffix = "_TMP_DEF";

CString RightTrimmed(CString text)
{
    text.TrimRight();
    return text;
}

// The column (0 .. 22) of a dictionary file field, matched on the label's first 10 characters.
int FileColumnOf(const char* fieldName)
{
    CString name = TrimmedText(CString(fieldName));
    for (int c = 0; c < kDictionaryFileColumns; ++c)
        if (CString(kDictionaryRowLabels[c]).Left(10).CompareNoCase(name) == 0) return c;
    return -1;
}

// The value of an old record's field as text: a memo's text, a text field's bytes as they are,
// and any other field's value without its padding (never a memo's block number).
CString SourceText(Field4* field)
{
    if (FieldType(field) == 'M') return CString(Field4memo(*field).text());
    CString text = StoredFieldText(field);
    if (FieldType(field) != 'C') text.Trim();
    return text;
}

// Stores an old value into a new field. Text goes in as it is (cut or padded to the new width);
// a memo takes the text without the padding a text field had.
void StoreConverted(Field4* target, char sourceType, const CString& text)
{
    if (FieldType(target) == 'M') {
        Field4memo memo(*target);
        memo.assign(sourceType == 'C' ? RightTrimmed(text).view() : text.view());
        return;
    }
    if (FieldType(target) == 'C') {
        target->assign(text.view());
        return;
    }
    target->assign(TrimmedText(text).view());
}

// The column names of the data table a dictionary describes (named, never empty); empty when it
// does not open.
std::vector<CString> DataTableColumns(const CString& dictionaryName)
{
    std::vector<CString> names;
    CString base = GetBaseTableName(dictionaryName);
    if (base.IsEmpty() || !CanOpenDbfTable(base)) return names;
    Data4* table = TableOpen(GetSharedCode4(), base);
    if (!table) return names;
    for (int i = 1; i <= TableFieldCount(table); ++i)
        names.push_back(TrimmedText(CString(FieldName(TableField(table, i)))));
    TableClose(table);
    return names;
}

} // namespace

CDataDictionary::CDataDictionary(CDataDictionaryRowArray* rows, const char* tableName)
    : m_rows(rows), m_tableName(tableName)
{
    if (m_tableName.IsEmpty()) return;
    ResetColumnIndexes();
    if (!Load()) m_notices.push_back("Unable to fill object array with elements from database.");
}

CDataDictionary::~CDataDictionary()
{
    if (m_rows) RemoveAllRows();
}

int CDataDictionary::Load()
{
    if (!m_rows) return 0;
    m_rows->push_back(CDataDictionaryRow::MakeHeaderRow());
    if (!CanOpenDbfTable(m_tableName)) {
        SetDefaultColumnIndexes();
        return 1;
    }
    Code4& code = GetSharedCode4();
    Data4* table = TableOpen(code, m_tableName);
    if (!table) return 0;

    m_dictionaryFile = IsDictionaryName(m_tableName);
    m_recordCount = TableRecordCount(table);
    m_fieldCount = TableFieldCount(table);
    TableTop(table);

    struct TagInfo
    {
        CString name;
        int descending;
        int unique;
    };
    std::vector<TagInfo> tags;
    for (Tag4* tag = TableTagNext(table, nullptr); tag; tag = TableTagNext(table, tag))
        tags.push_back({CString(TagName(tag)), TagDescending(tag), TagUnique(tag)});

    if (m_dictionaryFile) {
        if (m_recordCount == 0) {
            SetDefaultColumnIndexes();
        } else {
            // The file's own column order decides where each column is read from.
            std::vector<int> columnOf(static_cast<size_t>(m_fieldCount) + 1, -1);
            for (int i = 1; i <= m_fieldCount; ++i) {
                const char* name = FieldName(TableField(table, i));
                SetColumnIndex(TrimmedText(CString(name)), i);
                columnOf[static_cast<size_t>(i)] = FileColumnOf(name);
            }
            // Rows find their column of the data table by name: a dictionary whose rows are in
            // another order than the table's columns must not hand one column's values to
            // another when the table is rebuilt.
            std::vector<CString> dataColumns = DataTableColumns(m_tableName);
            long columnNumber = 0;
            for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
                // A record marked deleted is no longer part of the dictionary.
                if (TableIsDeleted(table)) continue;
                std::vector<CString> texts(DD_COLUMN_COUNT);
                for (int i = 1; i <= m_fieldCount; ++i) {
                    int column = columnOf[static_cast<size_t>(i)];
                    if (column < 0) continue;
                    CString value = TrimmedText(StoredFieldText(TableField(table, i)));
                    if (column == DD_KEYTYPE)
                        value = DecimalText(ParseKeyType(value));
                    else if (column == DD_SORTORDER)
                        value = DecimalText(ParseSortOrder(value));
                    texts[static_cast<size_t>(column)] = value;
                }
                // The field number is the column's position in the data table; option records
                // describe no column of their own.
                bool option = CString(texts[DD_INTERNAL]).CompareNoCase("Option") == 0;
                if (option) {
                    texts[DD_FIELDNUMBER] = "0";
                } else if (dataColumns.empty()) {
                    texts[DD_FIELDNUMBER] = DecimalText(++columnNumber);
                } else {
                    long number = 0;
                    for (size_t c = 0; c < dataColumns.size() && number == 0; ++c)
                        if (dataColumns[c].CompareNoCase(texts[DD_NAME]) == 0) number = static_cast<long>(c) + 1;
                    texts[DD_FIELDNUMBER] = DecimalText(number);
                }
                texts[DD_FIELDSTATUS] = "Read";
                texts[DD_NEWLOCATION] = DecimalText(0);
                AddRow(texts);
            }
        }
    } else {
        // A data table without a dictionary: one system row per column.
        SetDefaultColumnIndexes();
        for (int i = 1; i <= m_fieldCount; ++i) {
            Field4* field = TableField(table, i);
            CString name = TrimmedText(CString(FieldName(field)));
            std::vector<CString> texts(DD_COLUMN_COUNT);
            texts[DD_NAME] = name;
            texts[DD_INTERNAL] = "System";
            texts[DD_TYPE] = GetTypeNameOfLetter(FieldType(field));
            texts[DD_LENGTH] = DecimalText(FieldLength(field));
            if (FieldDecimals(field) != 0) texts[DD_DECIMAL] = DecimalText(FieldDecimals(field));
            // Tags are named after their column with "_TAG" behind, cut to the 10 characters a
            // tag name can have.
            CString tagName = TagNameOfColumn(name).Left(10);
            for (const TagInfo& tag : tags)
                if (tag.name.CompareNoCase(tagName) == 0) {
                    texts[DD_KEYTYPE] = DecimalText(KeyTypeOfTagUnique(tag.unique));
                    texts[DD_SORTORDER] = DecimalText(tag.descending);
                    break;
                }
            texts[DD_FIELDNUMBER] = DecimalText(i);
            texts[DD_FIELDSTATUS] = "Read";
            texts[DD_NEWLOCATION] = DecimalText(0);
            AddRow(texts);
        }
    }
    TableClose(table);
    return 1;
}

int CDataDictionary::CreateDictionaryTable(const CString& base)
{
    Code4& code = GetSharedCode4();
    int savedSafety = code.safety;
    code.safety = 0;
    Field4info fields(code);
    Tag4info tags(code);
    AddDictionaryFields(fields);
    AddDictionaryTag(tags);
    Data4* table = TableCreate(code, base + "_DEF", fields, &tags);
    code.safety = savedSafety;
    if (!table || code.errorCode < 0) return 0;
    TableClose(table);
    return 1;
}

int CDataDictionary::CreateDictionaryFile(const char* tableName)
{
    if (m_dictionaryFile) return -1;
    CString base = BaseNameKeepingNotice(tableName, m_notices);
    if (base.IsEmpty()) return -1;
    if (!CreateDictionaryTable(base)) return 2;
    if (!WriteRows(base + "_DEF.dbf")) return 1;
    m_dictionaryFile = 1;
    return 0;
}

int CDataDictionary::SaveDictionary(const char* tableName)
{
    CString base = BaseNameKeepingNotice(tableName, m_notices);
    if (base.IsEmpty()) return -1;
    if (!m_dictionaryFile && CreateDictionaryTable(base)) m_dictionaryFile = 1;
    return WriteRows(base + "_DEF.dbf") ? 0 : 1;
}

void CDataDictionary::PropagateDeletes()
{
    int n = RowCount();
    for (int r = 1; r < n; ++r) {
        CDataDictionaryRow& row = *(*m_rows)[static_cast<size_t>(r)];
        if (!IsStatusDelete(row[DD_FIELDSTATUS]) || !IsUserRow(row)) continue;
        CString name = TrimmedText(row[DD_NAME]);
        for (int o = 1; o < n; ++o) {
            CDataDictionaryRow& other = *(*m_rows)[static_cast<size_t>(o)];
            if (o != r && IsUserRow(other) && TrimmedText(other[DD_NAME]).CompareNoCase(name) == 0)
                other[DD_FIELDSTATUS] = "Delete";
        }
    }
}

int CDataDictionary::WriteRows(const char* fileName)
{
    if (RowCount() <= 1) return 0;
    if (!CanOpenDbfTable(fileName)) return 0;
    Code4& code = GetSharedCode4();
    Data4* existing = TableOpen(code, fileName);
    if (!existing) return 0;
    m_recordCount = TableRecordCount(existing);
    m_writtenFieldCount = TableFieldCount(existing);

    // The rows are written into a new file of the same layout that then takes the old one's
    // place, so a failure half-way never leaves a dictionary with only some of its rows.
    Field4info fields(code);
    std::vector<int> columnOf(static_cast<size_t>(m_writtenFieldCount) + 1, -1);
    bool hasName = false;
    for (int f = 1; f <= m_writtenFieldCount; ++f) {
        Field4* field = TableField(existing, f);
        fields.add(FieldName(field), FieldType(field), FieldLength(field), FieldDecimals(field));
        // Each field of the file takes the row column of its name, wherever the file keeps it.
        columnOf[static_cast<size_t>(f)] = FileColumnOf(FieldName(field));
        hasName = hasName || columnOf[static_cast<size_t>(f)] == DD_NAME;
    }
    CString path = existing->fileName();
    TableClose(existing);
    Tag4info tags(code);
    if (hasName) AddDictionaryTag(tags);
    CString side = FolderOf(path) + FileTitleOf(path) + kSideDictionarySuffix;
    int savedSafety = code.safety;
    code.safety = 0;
    Data4* table = TableCreate(code, side, fields, tags.numTags() ? &tags : nullptr);
    code.safety = savedSafety;
    if (!table) return 0;

    PropagateDeletes();

    int n = RowCount();
    for (int r = 1; r < n; ++r) {
        const CDataDictionaryRow& row = *(*m_rows)[static_cast<size_t>(r)];
        if (IsStatusDelete(row[DD_FIELDSTATUS])) continue;
        TableAppendStart(table, 0);
        TableBlank(table);
        for (int f = 1; f <= m_writtenFieldCount; ++f) {
            int column = columnOf[static_cast<size_t>(f)];
            if (column < 0) continue;
            CString text = row[column];
            if (column == DD_NAME || column == DD_DESC) text.TrimRight();
            TableField(table, f)->assign(text.view());
        }
        int rc = TableAppend(table);
        if (rc == r4eof)
            TableBottom(table);
        else if (rc < 0)
            m_notices.push_back("General error appending record.  Tell user.");
        else if (rc > 0 && rc != r4unique)
            m_notices.push_back("Warning:  Invalid append record request.");
    }
    bool written = TableFlush(table) >= 0;
    TableClose(table);
    if (!written || !ReplaceTableFiles(side, path)) {
        RemoveTableFiles(side);
        return 0;
    }
    return 1;
}

int CDataDictionary::CreateDataTable(const char* tableName)
{
    CString base = BaseNameKeepingNotice(tableName, m_notices);
    if (base.IsEmpty()) return -1;
    Code4& code = GetSharedCode4();
    int savedSafety = code.safety;
    Field4info fields(code);
    Tag4info tags(code);

    PropagateDeletes();
    int n = RowCount();
    for (int r = 1; r < n; ++r) {
        const CDataDictionaryRow& row = *(*m_rows)[static_cast<size_t>(r)];
        if (IsOptionRow(row) || IsStatusDelete(row[DD_FIELDSTATUS])) continue;
        CString name = RightTrimmed(row[DD_NAME]);
        ColumnLayout layout = ColumnLayoutOf(TrimmedText(row[DD_TYPE]), row[DD_LENGTH], row[DD_DECIMAL]);
        fields.add(name, layout.letter, layout.width, layout.decimals);
        int keyType = ParseKeyType(TrimmedText(row[DD_KEYTYPE]));
        if (keyType < 0) keyType = std::atoi(row[DD_KEYTYPE]);
        if (keyType >= 1 && keyType <= 3)
            tags.add(TagNameOfColumn(name), name, kNotDeletedFilter, TagUniqueOfKeyType(keyType),
                     ParseSortOrder(TrimmedText(row[DD_SORTORDER])));
    }
    if (fields.numFields() == 0) return 1;

    bool exists = CanOpenDbfTable(base) != 0;
    // A table file that is there but cannot be read (a damaged index, say) is never replaced by
    // an empty table: its records could not be carried over.
    if (!exists && FileExists(TableDbfPath(base))) return 2;
    CString target = exists ? base + kTempTableSuffix : base;
    // Leftovers of an earlier failed rebuild must not be taken for the new table's files.
    if (exists) RemoveTableFiles(target);

    code.safety = 0;
    Data4* table = TableCreate(code, target, fields, tags.numTags() ? &tags : nullptr);
    code.safety = savedSafety;
    if (!table || code.errorCode < 0) return 2;
    TableClose(table);
    if (!exists) return 0;
    return CopyRecords(target, base) ? 0 : 3;
}

int CDataDictionary::CopyRecords(const char* newTable, const char* oldTable)
{
    Code4& code = GetSharedCode4();
    Data4* target = TableOpen(code, newTable);
    if (!target) return 0;
    // A script's change made while the records are copied would be lost with the old file.
    TableFileLock hold;
    Data4* source = ShareTableForRebuild(oldTable, hold) ? TableOpen(code, oldTable) : nullptr;
    if (!source) {
        TableClose(target);
        return 0;
    }
    int newFields = TableFieldCount(target);
    int oldFields = TableFieldCount(source);
    m_recordCount = TableRecordCount(source);
    TableTop(target);
    TableTop(source);

    bool complete = true;
    if (m_recordCount > 0) {
        std::vector<CString> oldNames = OldColumnNames(source, nullptr);
        // Each new column takes the old column of its name; new columns stay blank.
        std::vector<int> sourceOf(static_cast<size_t>(newFields) + 1, 0);
        for (int j = 1; j <= newFields; ++j) {
            CString name = TrimmedText(CString(FieldName(TableField(target, j))));
            for (int i = 1; i <= oldFields; ++i)
                if (!oldNames[static_cast<size_t>(i)].IsEmpty() &&
                    oldNames[static_cast<size_t>(i)].CompareNoCase(name) == 0) {
                    sourceOf[static_cast<size_t>(j)] = i;
                    break;
                }
        }
        // Nobody else has the new table yet: one lock for the whole copy.
        TableBatch batch(target);
        for (int rc = TableTop(source); rc == 0 && !TableEof(source); rc = TableSkip(source, 1)) {
            TableAppendStart(target, 0);
            TableBlank(target);
            for (int j = 1; j <= newFields; ++j) {
                int i = sourceOf[static_cast<size_t>(j)];
                if (i == 0) continue;
                Field4* from = TableField(source, i);
                StoreConverted(TableField(target, j), FieldType(from), SourceText(from));
            }
            // A record marked for deletion stays marked until the table is packed.
            if (TableIsDeleted(source)) TableDelete(target);
            if (TableAppend(target) != 0) complete = false;
        }
        if (batch.End() < 0) complete = false;
    }
    long copied = TableRecordCount(target);
    long original = TableRecordCount(source);
    if (LibraryFlushAll(code) < 0) complete = false;
    TableClose(target);
    TableClose(source);

    if (!complete || copied != original) return 0;
    return ReplaceTableFiles(newTable, oldTable, nullptr, &hold) ? 1 : 0;
}

std::vector<CString> CDataDictionary::OldColumnNames(Data4* source, std::vector<bool>* deleted) const
{
    // The old columns by position, renamed or dropped as the rows say. Rows find their old
    // column by field number, so option records between the columns do not shift them.
    int oldFields = TableFieldCount(source);
    std::vector<CString> oldNames(static_cast<size_t>(oldFields) + 1);
    if (deleted) deleted->assign(static_cast<size_t>(oldFields) + 1, false);
    for (int i = 1; i <= oldFields; ++i)
        oldNames[static_cast<size_t>(i)] = TrimmedText(CString(FieldName(TableField(source, i))));
    int n = RowCount();
    for (int i = 1; i <= oldFields; ++i) {
        for (int r = 1; r < n; ++r) {
            const CDataDictionaryRow& row = *(*m_rows)[static_cast<size_t>(r)];
            if (IsOptionRow(row) || std::atoi(TrimmedText(row[DD_FIELDNUMBER])) != i) continue;
            CString& oldName = oldNames[static_cast<size_t>(i)];
            CString rowName = TrimmedText(row[DD_NAME]);
            if (IsStatusDelete(row[DD_FIELDSTATUS])) {
                oldName.Empty();
                if (deleted) (*deleted)[static_cast<size_t>(i)] = true;
            } else if (IsStatusModify(row[DD_FIELDSTATUS]) && rowName.CompareNoCase(oldName) != 0) {
                oldName = rowName;
            }
            break;
        }
    }
    return oldNames;
}

std::vector<CString> CDataDictionary::ColumnsDroppedWithoutDelete(const char* tableName)
{
    std::vector<CString> dropped;
    CString base = BaseNameKeepingNotice(tableName, m_notices);
    if (base.IsEmpty() || !CanOpenDbfTable(base)) return dropped;
    Data4* source = TableOpen(GetSharedCode4(), base);
    if (!source) return dropped;
    PropagateDeletes();
    std::vector<bool> deleted;
    std::vector<CString> oldNames = OldColumnNames(source, &deleted);
    std::vector<CString> newNames;
    for (int r = 1; r < RowCount(); ++r) {
        const CDataDictionaryRow& row = *(*m_rows)[static_cast<size_t>(r)];
        if (!IsOptionRow(row) && !IsStatusDelete(row[DD_FIELDSTATUS])) newNames.push_back(TrimmedText(row[DD_NAME]));
    }
    for (size_t i = 1; i < oldNames.size(); ++i) {
        if (deleted[i]) continue;
        bool kept = std::any_of(newNames.begin(), newNames.end(),
                                [&](const CString& name) { return name.CompareNoCase(oldNames[i]) == 0; });
        if (!kept) dropped.push_back(TrimmedText(CString(FieldName(TableField(source, static_cast<int>(i))))));
    }
    TableClose(source);
    return dropped;
}

int CDataDictionary::CommitTableAndDictionary(const char* tableName, int& dictionaryResult)
{
    dictionaryResult = kDictionaryNotWritten;
    int tableResult = CreateDataTable(tableName);
    if (tableResult != 0) return tableResult;
    dictionaryResult = SaveDictionary(tableName);
    return tableResult;
}

CUserResult CDataDictionary::TakeNotices()
{
    CUserResult told;
    for (const CString& text : m_notices)
        told.Tell(text);
    m_notices.clear();
    return told;
}

int CDataDictionary::GetFieldRow(std::vector<CString>& record, int i) const
{
    if (i < 0 || i >= RowCount()) return 0;
    const CDataDictionaryRow& row = *(*m_rows)[static_cast<size_t>(i)];
    int slots = kRecordSlots;
    for (int c = 0; c < DD_COLUMN_COUNT; ++c)
        slots = std::max(slots, m_columnIndex[c] + 1);
    if (static_cast<int>(record.size()) < slots) record.resize(static_cast<size_t>(slots));
    for (int c = 0; c < DD_COLUMN_COUNT; ++c) {
        CString text = row[c];
        if (c == DD_NAME || c == DD_DESC) text.TrimRight();
        record[static_cast<size_t>(m_columnIndex[c])] = text;
    }
    return 1;
}

int CDataDictionary::SetFieldRow(const std::vector<CString>& record, int i)
{
    if (i < 0 || i >= RowCount()) return 0;
    CDataDictionaryRow& row = *(*m_rows)[static_cast<size_t>(i)];
    for (int c = 0; c < DD_COLUMN_COUNT; ++c) {
        size_t slot = static_cast<size_t>(m_columnIndex[c]);
        row[c] = slot < record.size() ? record[slot] : CString();
    }
    return 1;
}

void CDataDictionary::AddRow(const std::vector<CString>& texts)
{
    if (!m_rows || texts.empty() || texts[0].IsEmpty()) return;
    m_rows->push_back(std::make_unique<CDataDictionaryRow>(texts));
}

void CDataDictionary::RemoveAllRows()
{
    if (m_rows) m_rows->clear();
}

int CDataDictionary::GetColumnIndex(const char* column) const
{
    CString name(column);
    for (int c = 0; c < kDictionaryFileColumns; ++c)
        if (name.CompareNoCase(kDictionaryRowLabels[c]) == 0) return m_columnIndex[c];
    return 0;
}

void CDataDictionary::SetColumnIndex(const char* column, int slot)
{
    CString name(column);
    for (int c = 0; c < kDictionaryFileColumns; ++c)
        if (name.CompareNoCase(kDictionaryRowLabels[c]) == 0) {
            m_columnIndex[c] = slot;
            return;
        }
}

void CDataDictionary::ResetColumnIndexes()
{
    for (int c = 0; c < kDictionaryFileColumns; ++c)
        m_columnIndex[c] = 0;
    m_columnIndex[DD_FIELDNUMBER] = 24;
    m_columnIndex[DD_FIELDSTATUS] = 25;
    m_columnIndex[DD_NEWLOCATION] = 26;
}

void CDataDictionary::SetDefaultColumnIndexes()
{
    for (int c = 0; c < DD_COLUMN_COUNT; ++c)
        m_columnIndex[c] = c + 1;
}
