#pragma once
// The table operations the program calls, over the library object (Code4), tables (Data4),
// fields (Field4), tags (Tag4) and queries (Query4). Records and fields count from 1.
//
// Walk: TableTop, then read and TableSkip by 1 until it gives r4eof. Append: TableAppendStart,
// TableBlank, assign the fields, TableAppend. Change: TableGo, assign, TableFlush. A changed
// record buffer is written back whenever the table moves, flushes or closes.

#include "platform/core/CString.h"
#include "platform/dbase/Code4.h"
#include "platform/dbase/Data4.h"
#include "platform/dbase/DbaseCodes.h"
#include "platform/dbase/Field4.h"
#include "platform/dbase/Field4info.h"
#include "platform/dbase/Query4.h"
#include "platform/dbase/Str4.h"
#include "platform/dbase/Tag4info.h"

// Library object
int LibraryInit(Code4& code, int flags = 0, int version = 6200);
int LibraryRelease(Code4& code);
int LibraryFlushAll(Code4& code);
CString LibraryErrorText(Code4& code, int errorCode);

// Tables. The file name may omit ".dbf", use "\" separators and any case. A failed open gives
// null; the error code is negative (or r4noOpen while the open-error switch is 0).
Data4* TableOpen(Code4& code, const char* file);
// Creates a table (and its .fpt and .cdx as the lists need) and opens it; null on failure.
// With the create-safety flag set an existing table is not replaced.
Data4* TableCreate(Code4& code, const char* file, const Field4info& fields, const Tag4info* tags = nullptr);
inline Data4* TableCreate(Code4& code, const char* file, const Field4info& fields, const Tag4info& tags)
{
    return TableCreate(code, file, fields, &tags);
}
int TableClose(Data4* table);
CString TableAlias(Data4* table);

int TableTop(Data4* table);
int TableBottom(Data4* table);
int TableSkip(Data4* table, long count = 1);
int TableEof(Data4* table);
int TableGo(Data4* table, long recno);
long TableRecordCount(Data4* table);
long TableRecordNumber(Data4* table);

int TableFieldCount(Data4* table);
Field4* TableField(Data4* table, int number);
Field4* TableFieldByName(Data4* table, const char* name);
int TableFieldNumber(Data4* table, const char* name);
const char* FieldName(const Field4* field);
char FieldType(const Field4* field);
int FieldLength(const Field4* field);
int FieldDecimals(const Field4* field);
const char* FieldData(const Field4* field); // FieldLength bytes, not terminated
// The field's FieldLength bytes as a text, blanks and all.
CString StoredFieldText(const Field4* field);

int TableAppendStart(Data4* table, int useMemoEntries = 0);
int TableBlank(Data4* table);
int TableAppend(Data4* table);
int TableWriteRecord(Data4* table, long recno, int unlock = 0);
int TableFlush(Data4* table);

// Appends and record writes made while a TableBatch lives take the table file's lock once instead
// of once each, and the record count reaches the header every so many records and at the end,
// never ahead of the records written: an import or a copy stopped half-way leaves a table that
// opens whole with the records counted so far. Another program that wants to change the table
// waits for the end (or gives up after its lock wait), so a batch is for bulk work only. When the
// lock is not had, each change takes it itself, as without the batch.
class TableBatch
{
public:
    explicit TableBatch(Data4* table);
    ~TableBatch() { End(); }
    TableBatch(const TableBatch&) = delete;
    TableBatch& operator=(const TableBatch&) = delete;

    // 0, or e4lock when another program kept the table locked.
    int Result() const { return m_result; }
    // The count written and the lock given up; negative when the count cannot be written (it
    // stays pending for the table's next flush).
    int End();

private:
    std::shared_ptr<DbfShared> m_shared; // kept until the end, should the table close first
    int m_result = 0;
};

int TableDelete(Data4* table);
int TableRecall(Data4* table);
int TableIsDeleted(Data4* table);
int TablePack(Data4* table);
int TableZap(Data4* table, long first = 1, long last = 1000000000L);

// Tags of the table's structural index: the first for null, then the next; null after the last.
Tag4* TableTagNext(Data4* table, Tag4* tag);
const char* TagName(const Tag4* tag);
int TagUnique(const Tag4* tag);
int TagDescending(const Tag4* tag);
