// The store wizard over files from outside: the choice read from a store.dat, and the product
// tables generated into a summary page and a product page. The input's parts are the settings
// file, the summary page and the product page.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "store/StoreWizardModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    std::string_view parts[3];
    fuzz::SplitParts(data, size, parts, 3);
    fuzz::WriteScratchFile(kStoreSettingsFile, parts[0]);
    const CString summaryPage(fuzz::WriteScratchFile(kStoreSummaryPage, parts[1]));
    const CString detailPage(fuzz::WriteScratchFile(kStoreDetailPage, parts[2]));

    static const std::vector<CStoreProductField> kFields = {
        {"NAME", "Product Name", "Text"}, {"SUMMARY", "Summary", "Text"}, {"IMAGE", "Image", "Imagename"},
        {"MAIL", "Contact", "Email"},     {"SITE", "Web Site", "URL"},    {"MANUAL", "Manual", "Filename"},
        {"", "Nameless", "Text"}};
    CStoreFieldChoice choice;
    choice.Begin(CString(fuzz::ScratchFolder()), kFields);
    // Every field for the summary, so that every kind of cell is made.
    std::vector<CString> summary = choice.SummaryDescriptions();
    for (const auto& field : kFields)
        summary.push_back(field.desc);
    GenerateSummaryTable(summaryPage, summary, kFields, summaryPage + ".out");
    GenerateDetailTable(detailPage, kFields, detailPage + ".out");
    CPageDefinition definition;
    definition.Read(CString(fuzz::ScratchFolder()) + kStoreSettingsFile, TRUE);
    choice.StoreChoice(definition);
    return 0;
}
