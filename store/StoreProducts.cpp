/*
 * Supports the products dialog with lookups that keep no state between calls. A list row's id is
 * turned into a record number by a walk through the product table, and the category field becomes
 * a list whose shown paths are later turned back into ids. The kind of option tables is found by
 * trying to open them.
 */
#include "store/StoreProducts.h"

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreOptionTables.h"
#include "store/StoreTableText.h"

long FindProductRecord(const CString& productTablePath, const CString& id)
{
    CString wanted = id;
    wanted.Trim();
    if (wanted.IsEmpty() || !CanOpenDbfTable(productTablePath)) return 0;
    Code4& code = GetSharedCode4();
    Data4* table = TableOpen(code, productTablePath);
    if (!table) return 0;
    // The Code4 object is shared with other code, so its setting is restored right after the
    // lookup.
    const int savedFieldError = code.errFieldName;
    code.errFieldName = 0;
    Field4* field = TableFieldByName(table, "ID");
    code.errFieldName = savedFieldError;
    long found = 0;
    // The field reads from the table's current record, so one lookup serves the whole walk.
    if (field)
        for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
            if (!TableIsDeleted(table) && FieldTextTrimmed(field) == wanted) {
                found = TableRecordNumber(table);
                break;
            }
    TableClose(table);
    return found;
}

bool IsCategoryField(const CRecordField& field)
{
    CString label = field.strLabel;
    label.Trim();
    return label.CompareNoCase("category") == 0;
}

void MakeCategoryChooser(CRecordField& field, const std::vector<CString>& paths, const std::vector<CString>& ids)
{
    field.strLabel = "Category";
    field.nKind = kFieldList;
    field.nFormLength = 30;
    field.nFormHeight = 1;
    field.options.clear();
    // Paths and ids pair up by index and the shorter list sets the end: 3 paths with 2 ids give 2
    // entries.
    for (size_t i = 0; i < paths.size() && i < ids.size(); ++i) {
        COptionEntry entry;
        entry.strText = paths[i];
        entry.strValue = ids[i];
        field.options.push_back(entry);
    }
}

// Texts are tried on the whole list before values. With the entries "Books"/"5" and "5"/"9", the
// text "5" gives "9"; a single mixed pass would stop at the first entry and give "5".
CString CategoryValueOf(const CRecordField& field, const CString& text)
{
    for (const COptionEntry& entry : field.options)
        if (entry.strText == text) return entry.strValue;
    for (const COptionEntry& entry : field.options)
        if (entry.strValue == text) return entry.strValue;
    return text;
}

// Keeps the same precedence as CStoreOptionTables::DetectMode; the two must change together.
StoreOptionArrangement DetectStoreOptions(const CString& webFolder)
{
    if (CanOpenDbfTable(StoreTablePath(webFolder, kOptionTable)) &&
        CanOpenDbfTable(StoreTablePath(webFolder, kOptionValTable)))
        return StoreOptionArrangement::kOptionTables;
    if (CanOpenDbfTable(StoreTablePath(webFolder, kProdOptTable))) return StoreOptionArrangement::kProductOptionTable;
    return StoreOptionArrangement::kNone;
}
