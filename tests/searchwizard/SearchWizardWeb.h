#pragma once
// Tables for the search wizard's tests: a data file and its dictionary, made by the data
// library, in a web's data folder.

#include <vector>

#include "platform/core/CString.h"

struct WizardField
{
    const char* name;
    const char* desc;
    const char* internal; // "USER", "SYSTEM" or a kind the wizard does not offer
    const char* type;
};

// The fields of the "products" table most tests use; the wizard offers all but LEGACY.
extern const std::vector<WizardField> kProductFields;

// Writes `table`.dbf and `table`_def.dbf into `dataFolder` (made when missing): an "ID" field
// ("Record Id", SYSTEM) and then `fields`.
bool MakeSearchTable(const CString& dataFolder, const CString& table, const std::vector<WizardField>& fields);
