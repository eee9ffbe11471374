/*
 * Tests the table folder against one list of file names and, if none of them is found, has the
 * tables created before running that same test, so a creation that leaves files missing still ends
 * in the warning.
 */
#include "store/CheckStoreTables.h"

#include "platform/core/Paths.h"
#include "store/StoreTableDefs.h"

const char* const kRequiredStoreTables[5] = {"st_category.dbf", "st_products.dbf", "st_cc.dbf", "st_shipping.dbf",
                                             "st_tax.dbf"};

CUserResult CheckStoreTables(const CString& dataFolder)
{
    CString missing;
    int present = 0;
    for (const char* name : kRequiredStoreTables) {
        CString path = dataFolder + name;
        if (FileExists(path)) {
            ++present;
            continue;
        }
        if (!missing.IsEmpty()) missing += "\n";
        missing += path;
    }
    // The 5 has to match the length of kRequiredStoreTables, because `present` counts hits in that
    // list.
    if (present < 5) {
        CString text;
        text.Format("Warning: Missing required database(s):\n%s\nfrom your system.\nPlease restore before continuing.",
                    missing.c_str());
        return CUserResult().Tell(text).Fail();
    }
    return {};
}

CUserResult PrepareStoreTables(const CString& dataFolder)
{
    bool any = false;
    for (const char* name : kRequiredStoreTables)
        any = any || FileExists(dataFolder + name);
    CUserResult told;
    if (!any) CreateMissingStoreTables(dataFolder, told);
    return told.Take(CheckStoreTables(dataFolder));
}
