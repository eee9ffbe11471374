/*
 * Builds tables on disk for tests through the data library's own dictionary class. Each field
 * becomes one dictionary row, and the collected rows then produce both the data file and its
 * dictionary file.
 */
#include "tests/searchwizard/SearchWizardWeb.h"

#include "data/DataDictionary.h"
#include "platform/core/Paths.h"

const std::vector<WizardField> kProductFields = {
    {"TITLE", "Title", "USER", "Text"},   {"PRICE", "Price", "USER", "Currency"}, {"QTY", "Quantity", "USER", "Number"},
    {"MAKER", "Maker", "SYSTEM", "Text"}, {"LEGACY", "Legacy", "Hidden", "Text"},
};

bool MakeSearchTable(const CString& dataFolder, const CString& table, const std::vector<WizardField>& fields)
{
    if (!CreateFolder(dataFolder)) return false;
    // Declared before the dictionary, which is given its address, so the rows are destroyed after
    // it.
    CDataDictionaryRowArray rows;
    CDataDictionary dictionary(&rows, dataFolder + table);
    std::vector<WizardField> all = {{"ID", "Record Id", "SYSTEM", "Autonumber"}};
    all.insert(all.end(), fields.begin(), fields.end());
    for (const WizardField& f : all) {
        std::vector<CString> texts(DD_COLUMN_COUNT);
        texts[DD_NAME] = f.name;
        texts[DD_DESC] = f.desc;
        texts[DD_INTERNAL] = f.internal;
        texts[DD_TYPE] = f.type;
        texts[DD_LENGTH] = "10";
        texts[DD_FIELDNUMBER] = "0";
        texts[DD_FIELDSTATUS] = "NEW";
        texts[DD_NEWLOCATION] = "0";
        dictionary.AddRow(texts);
    }
    // Zero means success here; the dictionary file is written only once the data table has been
    // made.
    return dictionary.CreateDataTable(dataFolder + table) == 0 &&
           dictionary.CreateDictionaryFile(dataFolder + table) == 0;
}
