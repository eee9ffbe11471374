#pragma once
// The tables the Online Store and Discussion Groups packages bring into a web besides the
// catalogue's: the orders, their lines and the visitors' carts; the discussion topics and posts.
// The server scripts of the packages name these fields; the store wizard's order form lists the
// order table's USER fields and keeps its SYSTEM fields (the totals, the payment, the shipping
// and the order's status) off the form.

#include <vector>

#include "platform/core/CString.h"

struct PackageColumnSpec
{
    const char* name;
    const char* type; // dictionary type name ("Text", "Number", "Memo")
    int length;
    int decimals;
    const char* description;
    const char* internal = "USER"; // "USER" or "SYSTEM"
    const char* formType = "Text"; // the order form's control
    bool required = false;
};

struct PackageTableSpec
{
    const char* file; // inside "db/"
    std::vector<PackageColumnSpec> columns;
};

// ST_ORDER, ST_ORDERITEM, ST_CART.
const std::vector<PackageTableSpec>& StorePackageTables();
// dg_category, dg_posts.
const std::vector<PackageTableSpec>& DiscussionPackageTables();

// Creates the table and its dictionary in `dataFolder` (ending in "/"). 0 done, 1 already there
// (left alone), -2 the table, -3 the dictionary could not be written.
int CreatePackageTable(const CString& dataFolder, const PackageTableSpec& spec);

// Appends one topic to the discussion topics of `dataFolder`.
bool AddDiscussionTopic(const CString& dataFolder, long id, const CString& name);
