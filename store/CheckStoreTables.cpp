#include "store/CheckStoreTables.h"

#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "store/StoreTableDefs.h"

const char* const kRequiredStoreTables[5] = {"st_category.dbf", "st_products.dbf", "st_cc.dbf", "st_shipping.dbf",
                                             "st_tax.dbf"};

int CheckStoreTables(const CString& dataFolder, CUserPrompt& prompt)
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
    if (present < 5) {
        CString text;
        text.Format("Warning: Missing required database(s):\n%s\nfrom your system.\nPlease restore before continuing.",
                    missing.c_str());
        prompt.AskText(text, MB_OK);
        return 0;
    }
    return 1;
}

int PrepareStoreTables(const CString& dataFolder, CUserPrompt& prompt)
{
    bool any = false;
    for (const char* name : kRequiredStoreTables)
        any = any || FileExists(dataFolder + name);
    if (!any) CreateMissingStoreTables(dataFolder, prompt);
    return CheckStoreTables(dataFolder, prompt);
}
