/*
 * Reads and edits the store's category and product tables by walking their records, and arranges
 * category records into a tree model. Each table operation of CCatalogTables opens its table
 * through the shared Code4 and closes it before returning, so the object itself holds only paths.
 * Records marked deleted are skipped when listing, updating and deleting, but count when a new id
 * is worked out. DeleteCategory removes products and their options first and the category records
 * last. ArrangeCategories takes what ReadCategories returned and depends on its table order.
 */
#include "store/CatalogTables.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "platform/core/UserPrompt.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreOptionTables.h"
#include "store/StoreTableText.h"

const char* const CCatalogTables::kDefaultRootLabel = "Product Categories";
const char* const CCatalogTables::kRootRecordName = "Product Category";
const char* const CCatalogTables::kNewCategoryName = "New Category";

namespace {

// Stores a value; an empty text leaves the blanked field blank (the root's parent link is empty,
// not a number 0).
void Assign(Data4* table, int number, const CString& text)
{
    Field4* field = TableField(table, number);
    if (!field || text.IsEmpty()) return;
    AssignField4Value(field, text);
}

// Keeps the parent link as text as well as a number, because ArrangeCategories recognises a
// top-level record by a link text that is empty or "0".
CategoryRecord ReadCategory(Data4* table)
{
    CategoryRecord record;
    record.recno = TableRecordNumber(table);
    record.idText = FieldTextTrimmed(TableField(table, 1));
    record.id = WholeNumber(record.idText);
    record.parentText = FieldTextTrimmed(TableField(table, 2));
    record.parentId = WholeNumber(record.parentText);
    record.name = FieldTextRight(TableField(table, 3));
    return record;
}

// Starts from 0, so a table without records gives 0 and the first id handed out is 1. With ids 0,
// 3 and 7 it returns 7.
int HighestCategoryId(Data4* table)
{
    int highest = 0;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
        highest = std::max(highest, WholeNumber(FieldTextTrimmed(TableField(table, 1))));
    return highest;
}

// Only fills the new record; the caller still has to append and flush it. Blanking comes before
// the assignments so that fields not set here, such as the description memo, hold nothing from
// another record.
void FillNewCategory(Data4* table, int id, int parentId, const char* name)
{
    TableAppendStart(table, 0);
    TableBlank(table);
    Assign(table, 1, DecimalText(id));
    Assign(table, 2, DecimalText(parentId));
    Assign(table, 3, name);
    Assign(table, 4, "1");
    Assign(table, 5, "1");
    Assign(table, 6, "0");
}

} // namespace

CCatalogTables::CCatalogTables(const CString& webFolder)
    : m_webFolder(webFolder), m_categoryPath(StoreTablePath(webFolder, kCategoryTable)),
      m_productPath(StoreTablePath(webFolder, kProductTable))
{
}

// The list is cleared first, so a table that cannot be opened leaves it empty rather than holding
// older records.
bool CCatalogTables::ReadCategories(std::vector<CategoryRecord>& records)
{
    records.clear();
    if (!CanOpenDbfTable(m_categoryPath)) return false;
    Data4* table = TableOpen(GetSharedCode4(), m_categoryPath);
    if (!table) return false;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
        if (!TableIsDeleted(table)) records.push_back(ReadCategory(table));
    TableClose(table);
    return true;
}

CString CCatalogTables::ReadRootLabel()
{
    std::vector<CategoryRecord> records;
    if (ReadCategories(records))
        for (const CategoryRecord& record : records)
            if (record.id == 0) return record.name;
    return kDefaultRootLabel;
}

int CCatalogTables::NextCategoryId()
{
    if (!CanOpenDbfTable(m_categoryPath)) return 1;
    Data4* table = TableOpen(GetSharedCode4(), m_categoryPath);
    if (!table) return 1;
    int next = HighestCategoryId(table) + 1;
    TableClose(table);
    return next;
}

int CCatalogTables::AddCategoryRecord(int id, int parentId, const char* name, CUserResult& told)
{
    Code4& code = GetSharedCode4();
    if (!CanOpenDbfTable(m_categoryPath)) return -1;
    Data4* table = TableOpen(code, m_categoryPath);
    if (!table || code.errorCode < 0) {
        if (table) TableClose(table);
        return -1;
    }
    // The caller's next id was worked out when it last read the table; anything appended since
    // (or a failed append whose id the caller kept) must not give two categories one id.
    int newId = std::max(id, HighestCategoryId(table) + 1);
    FillNewCategory(table, newId, parentId, name);
    int rc = AppendStoreRecord(table, told);
    // Flush and close come before the results are judged, so the table is closed on the failure
    // path too. An append result of r4eof counts as success.
    int flush = TableFlush(table);
    TableClose(table);
    if ((rc != 0 && rc != r4eof) || flush < 0) return -1;
    return newId;
}

// Changes the first live record with this id and stops there. A failed flush also gives false, so
// true means the record was found and its change flushed.
bool CCatalogTables::UpdateCategoryRecord(int id, int parentId, const char* name)
{
    if (!CanOpenDbfTable(m_categoryPath)) return false;
    Data4* table = TableOpen(GetSharedCode4(), m_categoryPath);
    if (!table) return false;
    bool found = false;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        if (TableIsDeleted(table) || WholeNumber(FieldTextTrimmed(TableField(table, 1))) != id) continue;
        // With -1 the stored parent link is left alone, which is how a rename keeps the category
        // in its place.
        if (parentId != -1) AssignField4Value(TableField(table, 2), DecimalText(parentId));
        AssignField4Value(TableField(table, 3), name);
        found = TableFlush(table) >= 0;
        break;
    }
    TableClose(table);
    return found;
}

bool CCatalogTables::EnsureRootRecord(CUserResult& told)
{
    if (!CanOpenDbfTable(m_categoryPath)) return false;
    Data4* table = TableOpen(GetSharedCode4(), m_categoryPath);
    if (!table) return false;
    bool appended = false;
    // Field 2 is not assigned below, so the root's parent link stays blank.
    if (TableRecordCount(table) == 0) {
        TableAppendStart(table, 0);
        TableBlank(table);
        Assign(table, 1, "0");
        Assign(table, 3, kRootRecordName);
        Assign(table, 4, "1");
        Assign(table, 5, "1");
        Assign(table, 6, "0");
        int rc = AppendStoreRecord(table, told);
        appended = (rc == 0 || rc == r4eof) && TableFlush(table) >= 0;
    }
    TableClose(table);
    return appended;
}

// Works in three steps: mark the products and note their ids, pack the table, then delete the
// options. The ids must be gathered during the walk, because the marked records are gone after the
// pack.
int CCatalogTables::DeleteProductsOfCategory(int id, CUserResult& told)
{
    if (!CanOpenDbfTable(m_productPath)) return 0;
    Code4& code = GetSharedCode4();
    Data4* table = TableOpen(code, m_productPath);
    if (!table) return 0;
    std::vector<CString> productIds;
    int savedFieldError = code.errFieldName;
    // Looking up a column that may be absent would otherwise raise a field-name error. The setting
    // belongs to the shared Code4, so it is put back right after the lookup; without the column
    // the products still go, but no options are looked for.
    code.errFieldName = 0;
    Field4* idField = TableFieldByName(table, "ID");
    code.errFieldName = savedFieldError;
    bool marked = false;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        if (TableIsDeleted(table) || WholeNumber(FieldTextTrimmed(TableField(table, 2))) != id) continue;
        TableDelete(table);
        marked = true;
        if (idField) {
            CString productId = FieldTextTrimmed(idField);
            if (!productId.IsEmpty()) productIds.push_back(productId);
        }
    }
    int result = 0;
    // A positive pack result becomes 0, so callers can take anything negative as a failure. The
    // pack is skipped when no product was marked.
    if (marked) result = std::min(0, PackStoreTable(table, told));
    TableClose(table);
    if (!productIds.empty()) {
        CStoreOptionTables options(m_webFolder, told);
        options.DeleteProductsOptions(productIds);
        int closed = options.IsOpen() ? options.Close() : 0;
        // An earlier pack failure is kept; the options' result counts only when there was none.
        if (closed < 0 && result == 0) result = closed;
    }
    return result;
}

// Collects the ids to delete first, then removes the products of each, and finally marks the
// category records and packs once. A failure in one category's products does not stop the others;
// the first negative result is the one returned.
int CCatalogTables::DeleteCategory(int id, CUserResult& told, std::vector<int>* deletedIds)
{
    std::vector<CategoryRecord> records;
    if (!ReadCategories(records)) return -1;

    // Which categories go: the category and every category below it, found on the records as
    // they are now. Parent links that loop back are followed once only. Deleting the root takes
    // the orphans too: they are shown under the root, so they are part of what the user deletes.
    std::set<int> present;
    for (const CategoryRecord& r : records)
        present.insert(r.id);
    std::vector<int> order; // depth first, children before their parent
    std::set<int> visited;
    // The lambda receives itself as an argument so that it can recurse. With 2 under 1 and 3 under
    // 2, visiting 1 gives the order 3, 2, 1.
    auto visit = [&](auto&& self, int c) -> void {
        // An id already seen ends the descent, so records 2 and 3 that name each other as parent
        // do not recurse forever.
        if (!visited.insert(c).second) return;
        for (const CategoryRecord& r : records) {
            // The root record is not a child of any category, and a record that names itself as
            // parent must not be taken as its own child.
            if (r.id == 0 || r.id == c) continue;
            bool child = r.parentId == c;
            // For example, a category whose parent is 40, with no record 40 in the table, goes
            // when the root is deleted. Its own subcategories follow through the ordinary parent
            // test.
            if (c == 0 && !child && present.count(r.parentId) == 0) child = true; // an orphan
            if (child) self(self, r.id);
        }
        order.push_back(c);
    };
    visit(visit, id);

    int result = 0;
    for (int c : order) {
        int rc = DeleteProductsOfCategory(c, told);
        if (rc < 0 && result == 0) result = rc;
    }

    Data4* table = TableOpen(GetSharedCode4(), m_categoryPath);
    if (!table) return -1;
    bool marked = false;
    for (int c : order) {
        // The first live record of the id is the category's own.
        for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
            // Each id starts again from the top, and records already marked are passed over.
            if (TableIsDeleted(table) || WholeNumber(FieldTextTrimmed(TableField(table, 1))) != c) continue;
            TableDelete(table);
            marked = true;
            // Only ids whose record was found are reported. Root 0 is missing from the list when
            // the table has no root record.
            if (deletedIds) deletedIds->push_back(c);
            break;
        }
    }
    if (marked) {
        int rc = PackStoreTable(table, told);
        if (rc < 0 && result == 0) result = rc;
    }
    // The count is read while the table is open, and the table is closed before EnsureRootRecord,
    // which opens it again itself.
    long remaining = TableRecordCount(table);
    TableClose(table);
    if (marked && remaining == 0) EnsureRootRecord(told);
    return result;
}

bool CCatalogTables::ReadProducts(int categoryId, std::vector<ProductRow>& rows)
{
    rows.clear();
    if (!CanOpenDbfTable(m_productPath)) return false;
    Code4& code = GetSharedCode4();
    Data4* table = TableOpen(code, m_productPath);
    if (!table) return false;
    int savedFieldError = code.errFieldName;
    code.errFieldName = 0;
    Field4* partnum = TableFieldByName(table, "partnum");
    code.errFieldName = savedFieldError;
    // With a part number column the display fields move one to the right; the product id and
    // the category id stay in their own columns either way, since the list takes the id from
    // its column 7.
    int first = partnum ? 4 : 3;
    int fieldCount = TableFieldCount(table);
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1)) {
        if (TableIsDeleted(table)) continue;
        if (WholeNumber(FieldTextTrimmed(TableField(table, 2))) != categoryId) continue;
        // The row starts with all its columns empty, so those that nothing fills, such as column
        // 9, can still be read by index.
        ProductRow row(kProductColumns);
        for (int c = 0; c < 7; ++c) {
            int number = first + c;
            // A table with fewer fields leaves the remaining display columns empty.
            if (number > fieldCount) break;
            Field4* field = TableField(table, number);
            CString text = FieldValueText(field);
            // Numeric fields are stored right-aligned, so their leading blanks are padding; in
            // text fields leading blanks are kept.
            if (FieldType(field) == 'N' || FieldType(field) == 'F') text.TrimLeft();
            row[static_cast<size_t>(c)] = text;
        }
        row[kProductIdColumn] = FieldTextTrimmed(TableField(table, 1));
        row[kProductGroupColumn] = FieldTextTrimmed(TableField(table, 2));
        row[kProductRecnoColumn] = DecimalText(TableRecordNumber(table));
        row[11] = "Read";
        rows.push_back(std::move(row));
    }
    TableClose(table);
    return true;
}

// Records marked deleted are counted too, so an id is not handed out again while its old record is
// still in the table.
int CCatalogTables::NextProductId()
{
    if (!CanOpenDbfTable(m_productPath)) return 1;
    Data4* table = TableOpen(GetSharedCode4(), m_productPath);
    if (!table) return 1;
    int highest = 0;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
        highest = std::max(highest, WholeNumber(FieldTextTrimmed(TableField(table, 1))));
    TableClose(table);
    return highest + 1;
}

// Works in two passes: the first places each record whose parent is already placed and sets the
// others aside, the second places those. An item therefore comes after its parent in model.items,
// which CCatalogTree::Rebuild needs to find the parent.
CategoryTreeModel ArrangeCategories(const std::vector<CategoryRecord>& records)
{
    CategoryTreeModel model;
    model.rootLabel = CCatalogTables::kDefaultRootLabel;
    for (const CategoryRecord& r : records)
        if (r.id == 0) {
            model.rootLabel = r.name;
            break;
        }

    // The first placed item of each id (a catalogue may hold thousands of categories).
    std::unordered_map<int, size_t> placed;
    // The pointer leads into model.items and is good only until the next push_back; place finishes
    // with it before it appends.
    auto findPlaced = [&](int id) -> const CategoryPlacement* {
        auto found = placed.find(id);
        return found == placed.end() ? nullptr : &model.items[found->second];
    };
    auto place = [&](const CategoryRecord& r, int parentId, int image, bool withPath) {
        CategoryPlacement p;
        p.id = r.id;
        p.parentId = parentId;
        p.name = r.name;
        p.image = image;
        if (withPath) {
            const CategoryPlacement* parent = parentId == 0 ? nullptr : findPlaced(parentId);
            // "Toys" at the top level gets the path "Toys", and "Trains" under it gets
            // "Toys;Trains". Paths and ids are pushed together, so the same index in both lists
            // means the same category.
            p.path = (parent && !parent->path.IsEmpty()) ? parent->path + ";" + r.name : r.name;
            // An orphan's children still get a path, from the orphan down.
            if (parent && parent->path.IsEmpty()) p.path = parent->name + ";" + r.name;
            model.paths.push_back(p.path);
            model.ids.push_back(DecimalText(r.id));
        }
        // emplace keeps an existing entry, so children of a repeated id go to its first item.
        placed.emplace(p.id, model.items.size());
        model.items.push_back(p);
    };

    int next = 0;
    // Holds pointers into the caller's records, which do not change during the call.
    std::vector<const CategoryRecord*> deferred;
    for (const CategoryRecord& r : records) {
        // Holds the highest id seen, deferred records included, so ids 0, 1 and 4 make nextId 5.
        if (r.id >= next) next = r.id;
        bool topLevel = r.parentText.IsEmpty() || r.parentText == "0";
        if (topLevel && r.id == 0) {
            if (!r.name.IsEmpty()) model.rootLabel = r.name;
        } else if (topLevel) {
            place(r, 0, 1, true);
        } else if (r.parentId == 0 || findPlaced(r.parentId)) {
            place(r, r.parentId, 4, true);
        } else {
            deferred.push_back(&r);
        }
    }
    // A category 5 with parent 8 that is stored before 8 is placed here, under 8 and after the
    // items of the first pass.
    for (const CategoryRecord* r : deferred) {
        if (findPlaced(r->parentId))
            place(*r, r->parentId, 4, true);
        else
            place(*r, 0, 3, false);
    }
    model.nextId = next + 1;
    return model;
}
