#pragma once
// The catalogue's two tables: the category tree in st_category.dbf and the products filed under
// its categories in st_products.dbf. Categories are reached by field number (1 id, 2 parent id,
// 3 name, 4 subcategory switch, 5 and 6 column counts, 7 description memo, 8 banner, 9 icon);
// every value is written as text. Each operation opens the table it needs and closes it again.

#include <vector>

#include "platform/core/CString.h"

struct CUserResult;

struct CategoryRecord
{
    long recno = 0;
    int id = 0;
    CString idText;     // field 1, trimmed
    CString parentText; // field 2, trimmed ("" or "0": top level)
    int parentId = 0;
    CString name; // field 3, trailing blanks removed
    bool IsRoot() const { return id == 0 && parentId == 0; }
};

// Where the catalogue tree puts one category record.
struct CategoryPlacement
{
    int id = 0;
    int parentId = 0; // the tree parent's id; 0 for the root
    CString name;
    int image = 1; // 1 top level, 4 nested, 3 orphan (its parent is not in the table)
    CString path;  // names from the top-level ancestor down, joined by ";"; empty for orphans
};

// The catalogue tree as the category records give it, without a window: the root's label, the
// categories in the order the tree inserts them, the path and id lists, and the next free id.
struct CategoryTreeModel
{
    CString rootLabel;
    std::vector<CategoryPlacement> items;
    std::vector<CString> paths;
    std::vector<CString> ids;
    int nextId = 1;
};

// Arranges the records (in table order) the way the catalogue tree shows them: a record whose
// parent comes later in the table waits until the walk is done and then goes under it; one whose
// parent is not there at all goes under the root as an orphan, without a path entry.
CategoryTreeModel ArrangeCategories(const std::vector<CategoryRecord>& records);

// One row of the catalogue's product list: the 12 columns (name, summary, detail, price, image,
// keywords, ship units, product id, category id, category, record number, status).
using ProductRow = std::vector<CString>;
enum { kProductColumns = 12, kProductIdColumn = 7, kProductGroupColumn = 8, kProductRecnoColumn = 10 };

class CCatalogTables
{
public:
    // The root's label while the table has no root record or cannot be opened.
    static const char* const kDefaultRootLabel; // "Product Categories"
    // The root record's name and a new category's name.
    static const char* const kRootRecordName;  // "Product Category"
    static const char* const kNewCategoryName; // "New Category"

    // The web folder ends in "/". Records that cannot be added, options that cannot be reached
    // and tables that cannot be packed are notices of the step, added to its `told`.
    explicit CCatalogTables(const CString& webFolder);

    const CString& GetCategoryPath() const { return m_categoryPath; }
    const CString& GetProductPath() const { return m_productPath; }
    const CString& GetWebFolder() const { return m_webFolder; }

    // Every category record not marked deleted, in table order; false when the table cannot be
    // opened.
    bool ReadCategories(std::vector<CategoryRecord>& records);
    // The name of the first record whose id is 0, or the default label.
    CString ReadRootLabel();
    // One more than the highest id in the table (records marked deleted count: their ids are
    // still taken until the pack); 1 for an empty or unreadable table.
    int NextCategoryId();

    // Appends a category record (fields 1 to 6; 7 to 9 blank). The id is raised to the next free
    // one when the table already holds it, so two categories never share an id. Returns the id
    // written, or -1 when the table cannot be opened or the append failed (told).
    int AddCategoryRecord(int id, int parentId, const char* name, CUserResult& told);
    // Writes the name (and, unless parentId is -1, the parent) of the category's record; false
    // when there is no such record.
    bool UpdateCategoryRecord(int id, int parentId, const char* name);
    // Appends the root record when the table holds no record at all; true when it did.
    bool EnsureRootRecord(CUserResult& told);

    // Deletes a category with its products, their options and its subcategories at every depth,
    // then packs the category table and appends the root record again when the table is empty.
    // `deletedIds` gets the ids of the categories removed. Returns 0, or the negative result of
    // a failed pack (told), or -1 when the category table cannot be opened.
    int DeleteCategory(int id, CUserResult& told, std::vector<int>* deletedIds = nullptr);

    // The product rows of a category, in table order.
    bool ReadProducts(int categoryId, std::vector<ProductRow>& rows);
    // One more than the highest whole number in field 1 of the product table (1 when empty).
    int NextProductId();

private:
    // Marks the category's products deleted, packs the table and deletes their options. Returns
    // a pack failure (negative) or 0.
    int DeleteProductsOfCategory(int id, CUserResult& told);

    CString m_webFolder;
    CString m_categoryPath;
    CString m_productPath;
};
