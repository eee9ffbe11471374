/*
 * Loads and stores one category record for its dialog, and works out how a chosen image is to be
 * named in that record. Reading and writing share one scan that leaves the table open on the
 * record it finds; each then works on fields by number and closes the table before returning. The
 * image part only compares path text: it copies nothing and tells the caller whether a copy is
 * needed.
 */
#include "store/CategoryProperties.h"

#include "data/SharedCode4.h"
#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreTableText.h"

namespace {

// Goes to the first live record of the category; the table stays open on it.
Data4* OpenOnCategory(const CString& tablePath, int id)
{
    if (!CanOpenDbfTable(tablePath)) return nullptr;
    Data4* table = TableOpen(GetSharedCode4(), tablePath);
    if (!table) return nullptr;
    for (int rc = TableTop(table); rc == 0 && !TableEof(table); rc = TableSkip(table, 1))
        if (!TableIsDeleted(table) && WholeNumber(FieldTextTrimmed(TableField(table, 1))) == id) return table;
    // Closed here when no record matches, so a caller has a table to close only when it got a
    // non-null pointer.
    TableClose(table);
    return nullptr;
}

} // namespace

bool ReadCategoryProperties(const CString& tablePath, int id, CategoryProperties& out)
{
    Data4* table = OpenOnCategory(tablePath, id);
    if (!table) return false;
    out = CategoryProperties();
    out.name = FieldTextRight(TableField(table, 3));
    out.banner = FieldTextRight(TableField(table, 8));
    out.icon = FieldTextRight(TableField(table, 9));
    out.description = TableFieldCount(table) >= 7 ? FieldValueText(TableField(table, 7)) : CString();
    out.columns = WholeNumber(FieldTextTrimmed(TableField(table, 5)));
    CString sub = FieldTextTrimmed(TableField(table, 4));
    out.subcategories = !sub.IsEmpty() && sub[0] == '2';
    // With the switch off, subColumns keeps the 0 from the reset above, whatever field 6 holds.
    if (out.subcategories) out.subColumns = WholeNumber(FieldTextTrimmed(TableField(table, 6)));
    out.parentText = FieldTextTrimmed(TableField(table, 2));
    TableClose(table);
    return true;
}

bool WriteCategoryProperties(const CString& tablePath, int id, const CategoryProperties& values)
{
    Data4* table = OpenOnCategory(tablePath, id);
    if (!table) return false;
    auto assign = [&](int number, const CString& text) {
        if (Field4* field = TableField(table, number)) AssignField4Value(field, text);
    };
    assign(3, values.name);
    assign(8, values.banner);
    assign(9, values.icon);
    assign(5, DecimalText(values.columns));
    assign(6, DecimalText(values.subColumns));
    assign(4, values.subcategories ? "2" : "1");
    // Field 2 is overwritten as well, so `values` should start from ReadCategoryProperties; a
    // fresh struct would store an empty text here.
    assign(2, values.parentText);
    assign(1, DecimalText(id));
    assign(7, values.description);
    bool written = TableFlush(table) >= 0;
    TableClose(table);
    return written;
}

StoreImagePlace PlaceStoreImage(const CString& webFolder, const CString& chosenPath, CString& reference)
{
    reference.Empty();
    CString path = ToSlashes(chosenPath);
    CString extension = ExtensionOf(path);
    extension.MakeUpper();
    if (extension != ".GIF" && extension != ".JPG" && extension != ".JPEG") return StoreImagePlace::kRefused;
    CString web = ToSlashes(webFolder);
    if (!web.IsEmpty() && web[web.GetLength() - 1] != '/') web += "/";
    // Inside means below the web folder itself, not in a folder whose name merely starts alike.
    if (!web.IsEmpty() && path.GetLength() > web.GetLength() && path.Left(web.GetLength()).CompareNoCase(web) == 0) {
        // With the web folder C:/web/ (7 characters), c:/WEB/img/a.gif gives img/a.gif: the
        // comparison ignores case, while the reference keeps the spelling of the chosen path.
        reference = path.Mid(web.GetLength());
        return StoreImagePlace::kInWeb;
    }
    reference = FileNameOf(path);
    return StoreImagePlace::kOutside;
}
