// package-tables: writes the empty tables (with their data dictionaries) that the Online Store and
// Discussion Groups packages bring into a web's "db" folder.
//   package-tables store FOLDER    the catalogue, payment, shipping and tax tables, the order,
//                                  order line and cart tables
//   package-tables dg FOLDER       the discussion topics (one topic to start with) and posts
// The shipped files under install/source/*/db are this tool's output; the package tests check
// that they still hold these layouts.

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/DataDictionary.h"
#include "platform/core/Paths.h"
#include "platform/dbase/TableLibrary.h"
#include "store/PackageTableDefs.h"
#include "store/StoreTableDefs.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "store") != 0 && std::strcmp(argv[1], "dg") != 0)) {
        std::fprintf(stderr, "usage: package-tables store|dg FOLDER\n");
        return 2;
    }
    CString folder = argv[2];
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '/') folder += "/";
    CreateFolder(folder);
    int failures = 0;
    if (std::strcmp(argv[1], "store") == 0) {
        std::vector<CString> failed;
        CreateMissingStoreTables(folder, false, &failed);
        failures += static_cast<int>(failed.size());
        for (const TableSpec& spec : StorePackageTables())
            if (CreateSpecTable(folder, spec) < 0) ++failures;
    } else {
        for (const TableSpec& spec : DiscussionPackageTables())
            if (CreateSpecTable(folder, spec) < 0) ++failures;
        if (!AddDiscussionTopic(folder, 1, "General Discussion")) ++failures;
    }
    if (failures) std::fprintf(stderr, "package-tables: %d table(s) could not be written\n", failures);
    return failures ? 1 : 0;
}
