/*
 * Replaces a table's records by filling a new table beside it and then swapping the files.
 * RewriteTableRecords copies the field and tag layout of the existing table, lets the caller's
 * fill append the records, and puts the side table in place only when both the filling and the
 * flush succeeded. Otherwise the side files are removed.
 */
#include "data/TableRewrite.h"

#include "data/SharedCode4.h"
#include "data/TableFiles.h"
#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"

CString SideTablePath(const CString& tablePath)
{
    return FolderOf(tablePath) + "." + FileTitleOf(tablePath) + "-rewrite.dbf";
}

bool RewriteTableRecords(const CString& tablePath, const std::function<bool(Data4* side)>& fill, CString* why)
{
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    Code4& code = GetSharedCode4();
    Data4* existing = CanOpenDbfTable(tablePath) ? TableOpen(code, tablePath) : nullptr;
    if (!existing) return fail("The table cannot be opened.");
    Field4info fields(code);
    for (int f = 1; f <= TableFieldCount(existing); ++f) {
        Field4* field = TableField(existing, f);
        fields.add(FieldName(field), FieldType(field), FieldLength(field), FieldDecimals(field));
    }
    // The new table replaces the old one's index too: it gets the same tags.
    Tag4info tags(code);
    for (Tag4* tag = TableTagNext(existing, nullptr); tag; tag = TableTagNext(existing, tag))
        tags.add(tag->name(), tag->expression(), tag->filter(), tag->unique(), tag->descending() ? 1 : 0);
    // Copied before the close, since the table object cannot be asked afterwards.
    const CString path = existing->fileName();
    TableClose(existing);

    const CString side = SideTablePath(path);
    // Clears what an interrupted earlier rewrite may have left.
    RemoveTableFiles(side);
    const int savedSafety = code.safety;
    // With safety 0 the library may create over an existing file. The setting belongs to the
    // shared object, so it is put back at once.
    code.safety = 0;
    Data4* table = TableCreate(code, side, fields, tags.numTags() ? &tags : nullptr);
    code.safety = savedSafety;
    if (!table) return fail("The new records cannot be written beside the table.");
    const bool filled = fill(table);
    const bool flushed = TableFlush(table) >= 0;
    TableClose(table);
    CString reason;
    if (!filled || !flushed || !ReplaceTableFiles(side, path, &reason)) {
        RemoveTableFiles(side);
        if (!filled || !flushed) return fail("The new records cannot be written.");
        if (why) *why = reason;
        return false;
    }
    return true;
}
