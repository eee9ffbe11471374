// dBase tables: a table, its memo file and its compound index (three parts of the input) opened,
// every record and field read, and every tag's key and filter run over the records; the index
// read as the server scripts' searches read it (tags counted and sought), and such searches run;
// then a record appended and one changed, the index brought up to date in place where it can be.

#include <cstdio>

#include "fuzz/FuzzSupport.h"
#include "platform/dbase/CdxIndex.h"
#include "platform/dbase/DbfShared.h"
#include "platform/dbase/Query4.h"
#include "platform/dbase/TableLibrary.h"
#include "runtime/QuibTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view parts[3];
    fuzz::SplitParts(data, size, parts, 3);
    const char* names[3] = {"t.dbf", "t.fpt", "t.cdx"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && parts[i].empty())
            std::remove((fuzz::ScratchFolder() + names[i]).c_str());
        else
            fuzz::WriteScratchFile(names[i], parts[i]);
    }
    Code4 code;
    Data4* table = TableOpen(code, (fuzz::ScratchFolder() + "t.dbf").c_str());
    if (!table) return 0;
    const int fields = TableFieldCount(table);
    std::string charField;
    for (int f = 1; f <= fields && charField.empty(); ++f)
        if (TableField(table, f) && FieldType(TableField(table, f)) == 'C') charField = FieldName(TableField(table, f));
    long records = 0;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table) && records < 100000; rc = TableSkip(table, 1)) {
        ++records;
        TableIsDeleted(table);
        for (int f = 1; f <= fields; ++f) {
            Field4* field = TableField(table, f);
            if (!field) continue;
            volatile char sink = 0;
            const char* bytes = FieldData(field);
            for (int i = 0; i < FieldLength(field); ++i)
                sink = static_cast<char>(sink ^ bytes[i]);
            if (FieldType(field) == 'M') {
                Field4memo memo(*field);
                const char* text = memo.ptr();
                for (unsigned i = 0; text && i < memo.len(); ++i)
                    sink = static_cast<char>(sink ^ text[i]);
            }
        }
    }
    TableGo(table, TableRecordCount(table));
    TableBottom(table);
    for (Tag4* tag = TableTagNext(table, nullptr); tag; tag = TableTagNext(table, tag)) {
        Query4 query(*table);
        if (query.querySet(tag->filter()) == 0 && query.sortSet(tag->expression()) == 0) {
            query.matches();
            query.top();
            query.bottom();
        }
    }
    TableClose(table);

    const std::string index(parts[2]);
    CdxFileTags tags;
    std::string error;
    if (ReadCdxTags(index, tags, error)) {
        const std::string prefixes[] = {"", "a", "\xff", std::string(parts[0].substr(0, 3))};
        for (const CdxTagInfo& tag : tags.tags) {
            size_t count = 0;
            CountCdxKeys(index, tags, tag, count, error);
            std::vector<uint32_t> recnos;
            for (const std::string& prefix : prefixes)
                if (!tag.descending) SeekCdxPrefix(index, tags, tag, prefix, 100000, recnos, error);
        }
    }
    // A writer's change through the index: a record appended, the first one's keys changed. When
    // the index took the change in place, it still reads whole afterwards.
    {
        Code4 writer;
        Data4* t = TableOpen(writer, (fuzz::ScratchFolder() + "t.dbf").c_str());
        if (t) {
            TableAppendStart(t, 0);
            TableBlank(t);
            if (!charField.empty()) TableFieldByName(t, charField.c_str())->assign("a new key");
            TableAppend(t);
            if (TableGo(t, 1) == 0) {
                for (int f = 1; f <= TableFieldCount(t); ++f)
                    if (TableField(t, f) && FieldType(TableField(t, f)) == 'C') TableField(t, f)->assign("changed");
                TableDelete(t);
            }
            const bool flushed = TableFlush(t) == 0;
            const bool inPlace = flushed && t->shared().Index() && t->shared().Index()->LastSaveInPlace();
            TableClose(t);
            if (inPlace) {
                Code4 again;
                Data4* check = TableOpen(again, (fuzz::ScratchFolder() + "t.dbf").c_str());
                if (!check && again.errorCode == e4index) __builtin_trap();
                if (check) TableClose(check);
            }
        }
    }
    if (!charField.empty()) {
        QuibTableLimits limits;
        limits.maxRows = 1000;
        limits.lockWaitMs = 0;
        for (const char* clause : {" = :W", " like :W", " like 'a*' and not "}) {
            std::string where = charField + clause;
            if (where.back() == ' ') where += charField + " = :W";
            QuibRows rows;
            QuibSearch({fuzz::ScratchFolder(), ".", "t"}, where, "", charField,
                       [](const std::string&) { return std::string("a*"); }, limits, rows, error);
        }
    }
    return 0;
}
