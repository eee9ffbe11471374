/*
 * Describes the tables of the store and discussion packages as data, and appends topics to one of
 * them. Each set of descriptions is built once, on first request, and then handed out by
 * reference. Adding a topic relies on the discussion set: it opens the dg_category table by file
 * name and fills the columns by the names given there, so a rename has to be made in both places.
 */
#include "store/PackageTableDefs.h"

#include "data/DataDictionary.h"
#include "data/TableFunctions.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "store/StoreTableDefs.h"

namespace {

// Ids of orders and posts are 16 hexadecimal digits of a random token; a cart's id is a whole
// token. Money has two decimals and room for the largest price the products dialog accepts.
std::vector<TableSpec> MakeStoreSpecs()
{
    const char* sys = "SYSTEM";
    const char* hidden = "Hidden";
    const TableDictionary form = TableDictionary::OrderForm;
    // Columns that refer to each other share a width: ORDERID in the line and cart tables is 16
    // wide like ID in ST_ORDER, so an id fits without being cut. A money column of width 14 with 2
    // decimals leaves 11 digits before the point, since the point takes one place as well. QTY, 5
    // wide without decimals, reaches 99999.
    return {
        {"ST_ORDER.dbf",
         {{"ID", "Text", 16, 0, "ID", sys, hidden},
          {"DATETIME", "Text", 14, 0, "DATETIME", sys, hidden},
          {"NAME", "Text", 60, 0, "Name", "USER", "Text", true},
          {"EMAIL", "Text", 80, 0, "E-mail", "USER", "Text", false},
          {"ADDRESS", "Text", 80, 0, "Address", "USER", "Text", true},
          {"CITY", "Text", 40, 0, "City", "USER", "Text", true},
          {"STATE", "Text", 30, 0, "State/Province", "USER", "Text", false},
          {"ZIP", "Text", 12, 0, "Zip/Postal Code", "USER", "Text", false},
          {"PHONE", "Text", 30, 0, "Phone", "USER", "Text", false},
          {"PAYMENT", "Text", 50, 0, "Payment Method", sys, hidden},
          {"SHIPBY", "Text", 50, 0, "Ship by", sys, hidden},
          {"SUBTOTAL", "Number", 14, 2, "Subtotal", sys, hidden},
          {"SHIPPING", "Number", 14, 2, "Shipping", sys, hidden},
          {"TAX", "Number", 14, 2, "Tax", sys, hidden},
          {"TOTAL", "Number", 14, 2, "Total", sys, hidden},
          {"STATUS", "Text", 10, 0, "Status", sys, hidden}},
         form},
        {"ST_ORDERITEM.dbf",
         {{"ORDERID", "Text", 16, 0, "Order ID"},
          {"LINE", "Number", 4, 0, "Line"},
          {"PRODID", "Number", 10, 0, "Product ID"},
          {"NAME", "Text", 80, 0, "Product Name"},
          {"OPTIONS", "Text", 254, 0, "Options"},
          {"QTY", "Number", 5, 0, "Quantity"},
          {"PRICE", "Number", 14, 2, "Unit Price"},
          {"AMOUNT", "Number", 14, 2, "Amount"}},
         form},
        {"ST_CART.dbf",
         {{"CARTID", "Text", 32, 0, "Cart ID"},
          {"LINEID", "Text", 16, 0, "Line ID"},
          {"PRODID", "Number", 10, 0, "Product ID"},
          {"QTY", "Number", 5, 0, "Quantity"},
          {"OPTIONS", "Text", 120, 0, "Option Values"},
          {"OPTTEXT", "Text", 200, 0, "Option Texts"},
          {"ADDED", "Text", 14, 0, "Added"},
          {"ORDERID", "Text", 16, 0, "Order ID"},
          {"CLAIMED", "Number", 12, 0, "Taken for the order at"}},
         form},
    };
}

std::vector<TableSpec> MakeDiscussionSpecs()
{
    const TableDictionary form = TableDictionary::OrderForm;
    // CATID has the same type and width in both tables, and THREAD is as wide as a post's ID.
    // Change such a pair together.
    return {
        {"dg_category.dbf", {{"CATID", "Number", 10, 0, "Topic ID"}, {"NAME", "Text", 31, 0, "Topic"}}, form},
        {"dg_posts.dbf",
         {{"ID", "Text", 16, 0, "ID"},
          {"CATID", "Number", 10, 0, "Topic ID"},
          {"THREAD", "Text", 16, 0, "Thread ID"},
          {"SUBJECT", "Text", 80, 0, "Subject"},
          {"NAME", "Text", 40, 0, "Name"},
          {"TEXT", "Memo", 10, 0, "Text"},
          {"POSTED", "Text", 14, 0, "Posted"},
          {"POSTEDAT", "Text", 16, 0, "Posted at"}},
         form},
    };
}

} // namespace

const std::vector<TableSpec>& StorePackageTables()
{
    // The static lives until the program ends, so callers may keep the reference; later calls
    // return the same vector without building it again.
    static const std::vector<TableSpec> specs = MakeStoreSpecs();
    return specs;
}

const std::vector<TableSpec>& DiscussionPackageTables()
{
    static const std::vector<TableSpec> specs = MakeDiscussionSpecs();
    return specs;
}

bool AddDiscussionTopic(const CString& dataFolder, long id, const CString& name)
{
    // This session belongs to the call alone. It is declared before the table is opened and must
    // outlast it, which is why the table is closed before the function returns.
    Code4 code;
    Data4* table = TableOpen(code, (dataFolder + "dg_category.dbf").c_str());
    if (!table) return false;
    TableAppendStart(table, 0);
    // Blanking comes before the assignments, because afterwards it would wipe the id and name
    // again.
    TableBlank(table);
    CString idText;
    // The number goes in as text; CATID is 10 wide, so 1234567890 just fits, and a minus sign
    // would take one of the places.
    idText.Format("%ld", id);
    TableFieldByName(table, "CATID")->assign(idText.c_str());
    TableFieldByName(table, "NAME")->assign(name.c_str());
    // The result is kept in a variable so that the table gets closed whether or not the append
    // worked.
    const bool ok = TableAppend(table) == 0;
    TableClose(table);
    return ok;
}
