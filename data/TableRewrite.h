#pragma once
// Replacing all records of a table without risking them: the new records go into a side table
// with the table's fields and index tags, which then takes the table's place. A failure at any
// step leaves the table as it was.

#include <functional>

#include "platform/core/CString.h"

class Data4;

// The side table a rewrite of `tablePath` fills. A leading dot and a hyphen: neither is allowed
// in a table name the user gives, so the side table never stands on a user's table.
CString SideTablePath(const CString& tablePath);

// Rewrites the table's records: `fill` appends the new records to the side table (opened with
// the same fields and tags) and returns false to give up. False (with a reason when `why` is
// given) when the table is left unchanged.
bool RewriteTableRecords(const CString& tablePath, const std::function<bool(Data4* side)>& fill,
                         CString* why = nullptr);
