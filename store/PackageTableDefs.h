#pragma once
// The tables the Online Store and Discussion Groups packages bring into a web besides the
// catalogue's: the orders, their lines and the visitors' carts; the discussion topics and posts.
// The server scripts of the packages name these fields; the store wizard's order form lists the
// order table's USER fields and keeps its SYSTEM fields (the totals, the payment, the shipping
// and the order's status) off the form.

#include <vector>

#include "platform/core/CString.h"
#include "store/StoreTableDefs.h"

// ST_ORDER, ST_ORDERITEM, ST_CART.
const std::vector<TableSpec>& StorePackageTables();
// dg_category, dg_posts.
const std::vector<TableSpec>& DiscussionPackageTables();

// Appends one topic to the discussion topics of `dataFolder`.
bool AddDiscussionTopic(const CString& dataFolder, long id, const CString& name);
