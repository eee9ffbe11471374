/*
 * Gives the program plain functions over the table classes, turning null pointers into fixed
 * answers and passing the other calls on. Opening and creating do more: they complete the file
 * name, settle an interrupted replacement of the files, acquire the shared file state and hand a
 * new Data4 to the Code4 object, which then owns it. Their failures are recorded in that object
 * and come back as null. TableBatch keeps a reference to the same shared state while bulk writes
 * run.
 */
#include "platform/dbase/TableLibrary.h"

#include "platform/core/Paths.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/TableReplace.h"

namespace {

// "db\\x" and "db/x.DBF" alike: slashes, and ".dbf" added when the name has no extension.
CString TablePath(const char* file)
{
    CString path = ToSlashes(CString(file ? file : ""));
    path.Trim();
    // Only a name without an extension gets one: "db\x" becomes "db/x.dbf", while "x.tmp" stays as
    // it is.
    CString ext = ExtensionOf(path);
    if (ext.IsEmpty()) path += ".dbf";
    return path;
}

} // namespace

int LibraryInit(Code4& code, int, int)
{
    return code.init();
}

int LibraryRelease(Code4& code)
{
    return code.initUndo();
}

int LibraryFlushAll(Code4& code)
{
    int rc = code.flushAll();
    // Only a failure is stored here; a good result does not clear an earlier error code.
    if (rc < 0) code.errorCode = rc;
    return rc;
}

CString LibraryErrorText(Code4& code, int errorCode)
{
    return code.errorText(errorCode);
}

Data4* TableOpen(Code4& code, const char* file)
{
    // An old failure must not make this open look failed: the error code tells about this call.
    code.errorCode = 0;
    CString path = TablePath(file);
    // A replacement a crash interrupted is finished or undone before anybody reads the table.
    RecoverTableReplacement(path);
    int rc = 0;
    std::string error;
    auto shared = DbfShared::Acquire(path, code.autoOpen != 0, rc, error, Data4::LockingOf(code));
    if (!shared) {
        code.error(rc, error + " (" + std::string(path.str()) + ")");
        // Set after code.error, so that with the open-error switch at 0 the caller finds r4noOpen,
        // whatever the failure was.
        if (!code.errOpen) code.errorCode = r4noOpen;
        return nullptr;
    }
    return code.adopt(std::make_unique<Data4>(code, std::move(shared)));
}

Data4* TableCreate(Code4& code, const char* file, const Field4info& fields, const Tag4info* tags)
{
    code.errorCode = 0;
    CString path = TablePath(file);
    // While an interrupted replacement keeps the old table aside, a table made under its name
    // would stand over the old records' memo file, and the next recovery would be lost with it.
    RecoverTableReplacement(path);
    // Recovery may have had to leave the files alone, for instance while another program holds the
    // lock on the table set aside, so the mark is looked for again.
    if (TableReplacementPending(path)) {
        code.error(e4create, "the table's earlier replacement is not finished (" + std::string(path.str()) + ")");
        return nullptr;
    }
    CString existing;
    if (code.safety && ResolvePath(path, existing) && FileExists(existing)) {
        code.error(e4create, "the table exists already (" + std::string(path.str()) + ")");
        return nullptr;
    }
    std::string error;
    int rc = DbfShared::Create(path, fields.fields(), tags ? tags->tags() : std::vector<TagDef>(), error,
                               Data4::LockingOf(code));
    if (rc < 0) {
        code.error(rc, error + " (" + std::string(path.str()) + ")");
        return nullptr;
    }
    auto shared = DbfShared::Acquire(path, true, rc, error, Data4::LockingOf(code));
    if (!shared) {
        code.error(rc, error + " (" + std::string(path.str()) + ")");
        return nullptr;
    }
    return code.adopt(std::make_unique<Data4>(code, std::move(shared)));
}

int TableClose(Data4* table)
{
    if (!table) return e4parmNull;
    return table->code().close(table);
}

CString TableAlias(Data4* table)
{
    return table ? table->alias() : CString();
}

int TableTop(Data4* table)
{
    return table ? table->top() : e4parmNull;
}
int TableBottom(Data4* table)
{
    return table ? table->bottom() : e4parmNull;
}
int TableSkip(Data4* table, long count)
{
    return table ? table->skip(count) : e4parmNull;
}
int TableEof(Data4* table)
{
    // A null table counts as being at its end, so a loop that walks until end of file stops at
    // once.
    return table ? (table->eof() ? 1 : 0) : 1;
}
int TableGo(Data4* table, long recno)
{
    return table ? table->go(recno) : e4parmNull;
}
long TableRecordCount(Data4* table)
{
    // The -1 keeps a null table apart from an empty one, which has 0 records.
    return table ? table->recCount() : -1;
}
long TableRecordNumber(Data4* table)
{
    return table ? table->recNo() : -1;
}

int TableFieldCount(Data4* table)
{
    return table ? table->numFields() : 0;
}
Field4* TableField(Data4* table, int number)
{
    return table ? table->field(number) : nullptr;
}

Field4* TableFieldByName(Data4* table, const char* name)
{
    if (!table) return nullptr;
    Field4* f = table->fieldByName(name);
    // The caller gets null for an unknown name either way; the switch only decides whether an
    // error is recorded too.
    if (!f && table->code().errFieldName)
        table->code().error(e4fieldName, std::string("no field ") + (name ? name : ""));
    return f;
}

int TableFieldNumber(Data4* table, const char* name)
{
    return table ? table->fieldNumber(name) : e4parmNull;
}

const char* FieldName(const Field4* field)
{
    return field ? field->name() : "";
}
char FieldType(const Field4* field)
{
    return field ? field->type() : '\0';
}
int FieldLength(const Field4* field)
{
    // The Field4:: prefix bypasses virtual dispatch, so a derived class's own len is not used.
    // FieldData does the same with ptr, and the two must stay a matching pair because
    // StoredFieldText reads that many bytes from that pointer.
    return field ? static_cast<int>(field->Field4::len()) : 0;
}
int FieldDecimals(const Field4* field)
{
    return field ? field->decimals() : 0;
}
const char* FieldData(const Field4* field)
{
    return field ? field->Field4::ptr() : "";
}

CString StoredFieldText(const Field4* field)
{
    return CString(FieldData(field), FieldLength(field));
}

int TableAppendStart(Data4* table, int useMemoEntries)
{
    return table ? table->appendStart(useMemoEntries) : e4parmNull;
}

int TableBlank(Data4* table)
{
    if (!table) return e4parmNull;
    table->blank();
    return 0;
}

int TableAppend(Data4* table)
{
    return table ? table->append() : e4parmNull;
}
int TableWriteRecord(Data4* table, long recno, int)
{
    return table ? table->write(recno) : e4parmNull;
}
int TableFlush(Data4* table)
{
    return table ? table->flush() : e4parmNull;
}

TableBatch::TableBatch(Data4* table)
{
    if (!table) {
        m_result = e4parmNull;
        return;
    }
    std::string error;
    m_result = table->shared().BeginBatch(table->locking(), error);
    // m_shared is set only when the batch began, so after a failure End has nothing to finish and
    // returns 0.
    if (m_result < 0)
        table->code().error(m_result, error);
    else
        m_shared = table->sharedState();
}

int TableBatch::End()
{
    // A second call, or the destructor after an explicit End, finds nothing held and does nothing.
    if (!m_shared) return 0;
    int rc = m_shared->EndBatch();
    // The reference is dropped even when EndBatch fails, but only after that call, since it may be
    // the last one keeping the state alive.
    m_shared.reset();
    return rc;
}

int TableDelete(Data4* table)
{
    if (!table) return e4parmNull;
    table->deleteRec();
    return 0;
}

int TableRecall(Data4* table)
{
    if (!table) return e4parmNull;
    table->recall();
    return 0;
}

int TableIsDeleted(Data4* table)
{
    return table && table->deleted() ? 1 : 0;
}
int TablePack(Data4* table)
{
    return table ? table->pack() : e4parmNull;
}
int TableZap(Data4* table, long first, long last)
{
    return table ? table->zap(first, last) : e4parmNull;
}

Tag4* TableTagNext(Data4* table, Tag4* tag)
{
    return table ? table->tagNext(tag) : nullptr;
}
const char* TagName(const Tag4* tag)
{
    return tag ? tag->name() : "";
}
int TagUnique(const Tag4* tag)
{
    // The value of unique() is passed on as it is, not folded to 0 or 1 as TagDescending does.
    return tag ? tag->unique() : 0;
}
int TagDescending(const Tag4* tag)
{
    return tag ? (tag->descending() ? 1 : 0) : 0;
}
