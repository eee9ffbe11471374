#pragma once
// The layouts of the store's tables, as a new web carries them, and their creation with their
// data dictionaries. Used to generate the new-web template's tables and to put back the tables a
// web lacks; tables already there are never touched.

#include <vector>

#include "platform/core/CString.h"

struct CUserResult;

// One column of a table a web is given, as its data dictionary describes it.
struct TableColumnSpec
{
    const char* name;
    const char* type; // dictionary type name ("Text", "Number", "Memo", ...)
    int length;
    int decimals;
    const char* description;
    // How an order form shows the column; read only for a table whose dictionary says so.
    const char* internal = "USER"; // "USER" or "SYSTEM"
    const char* formType = "Text"; // the order form's control
    bool required = false;
};

// What a new table's dictionary says besides each column's layout.
enum class TableDictionary {
    // The column's use and form left as the table designer leaves them for a new field.
    AsDesigned,
    // The order form's part of each column (use, control, width, required), as the table description gives it.
    OrderForm,
};

struct TableSpec
{
    const char* file; // file name inside "db/", as the program names it
    std::vector<TableColumnSpec> columns;
    TableDictionary dictionary = TableDictionary::AsDesigned;
};

// st_category, st_products, ST_CC, ST_SHIPPING, ST_TAX (the tables the store needs), then
// st_option and st_optionval (option mode); st_prodopt last (product-option mode).
const std::vector<TableSpec>& StoreTableSpecs();
const TableSpec* FindStoreTableSpec(const char* file);

// Creates one table and its dictionary in the data folder (ending in "/"); a new category table
// gets its root record. 0 done, 1 the table already exists (left alone), -1 unknown table,
// -2 the table could not be created, -3 the dictionary could not be written. A root record that
// cannot be added is a notice in `told`.
int CreateStoreTable(const CString& dataFolder, const char* file, CUserResult& told);

// Creates the table a spec describes, with its dictionary, in `folder` (ending in "/"); what it
// returns is CreateTableWithDictionary's answer.
int CreateSpecTable(const CString& folder, const TableSpec& spec);

// A new table of the web with its dictionary, one row of dictionary texts per column (the
// columns the caller does not set are filled as the table designer fills a new field). 0 done,
// 1 the table is there already and opens (left alone), -2 a file of that name is there but does
// not open (the user's to restore, never replaced) or the table could not be written, -3 the
// dictionary could not be written.
int CreateTableWithDictionary(const CString& folder, const CString& path, std::vector<std::vector<CString>> rows);

// Creates every missing table of the store (st_prodopt only when `withProdOpt`: a web keeps its
// options in one arrangement). Returns the files created; `failed` gets those that failed. What
// the user is to be told goes to the notices of `told`.
std::vector<CString> CreateMissingStoreTables(const CString& dataFolder, CUserResult& told, bool withProdOpt = false,
                                              std::vector<CString>* failed = nullptr);
// The same for a web prepared with nobody to tell (a tool's run, a prepared test web): what the
// failures are is in `failed`.
std::vector<CString> CreateMissingStoreTables(const CString& dataFolder, bool withProdOpt = false,
                                              std::vector<CString>* failed = nullptr);
