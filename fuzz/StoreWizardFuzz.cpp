// The store wizard over files from outside: the choice read from a store.dat, the product
// tables generated into a summary page and a product page, and the whole Finish over those and
// the order form and order confirmation pages. The input's parts are the settings file, the
// summary page, the product page, the order form page and the order confirmation page.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/core/UserPrompt.h"
#include "store/StoreWizardModel.h"
#include "wizards/FormDesignModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    std::string_view parts[5];
    fuzz::SplitParts(data, size, parts, 5);
    fuzz::WriteScratchFile(kStoreSettingsFile, parts[0]);
    const CString summaryPage(fuzz::WriteScratchFile(kStoreSummaryPage, parts[1]));
    const CString detailPage(fuzz::WriteScratchFile(kStoreDetailPage, parts[2]));
    fuzz::WriteScratchFile(kStoreOrderFormPage, parts[3]);
    fuzz::WriteScratchFile(kStoreOrderConfirmPage, parts[4]);

    static const std::vector<CStoreProductField> kFields = {
        {"NAME", "Product Name", "Text"}, {"SUMMARY", "Summary", "Text"}, {"IMAGE", "Image", "Imagename"},
        {"MAIL", "Contact", "Email"},     {"SITE", "Web Site", "URL"},    {"MANUAL", "Manual", "Filename"},
        {"", "Nameless", "Text"}};
    CStoreFieldChoice choice;
    CUserResult told = choice.Begin(CString(fuzz::ScratchFolder()), kFields);
    // Every field for the summary, so that every kind of cell is made.
    std::vector<CString> summary = choice.SummaryDescriptions();
    for (const auto& field : kFields)
        summary.push_back(field.desc);
    GenerateSummaryTable(summaryPage, summary, kFields, told, summaryPage + ".out");
    GenerateDetailTable(detailPage, kFields, told, detailPage + ".out");
    CPageDefinition definition;
    definition.Read(CString(fuzz::ScratchFolder()) + kStoreSettingsFile, TRUE);
    choice.StoreChoice(definition);

    // Finish: the order pages with one field, the settings and both product pages, each put in
    // place or every one of them brought back. There is no product table here to rebuild.
    CFormDesignModel order;
    order.BeginRun(CString(fuzz::ScratchFolder()), CString(fuzz::ScratchFolder()) + "db/", "Order Form",
                   CString(kStoreOrderTable) + ".html");
    CFormFieldSettings note;
    note.type = FIELD_TEXT;
    note.description = "Gift <Note> & \"wrap\"";
    note.width = "20";
    order.AddField(note, CFieldValidationSettings(), {});
    CStoreProductFieldsModel fields;
    for (auto& entry : choice.Entries())
        entry.detail = entry.summary = true;
    FinishStoreWizard(fields, choice, &order);
    return 0;
}
