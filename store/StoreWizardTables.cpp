// The product list table of "st_main.html", the product table of "st_prod.html" and the store
// wizard's Finish. The cells hold the server's data references, not product data; descriptions
// go in as text records, which the saver entity-encodes, so a "<" or "&" typed into a field's
// description cannot break the page.

#include <memory>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "store/StoreWizardModel.h"
#include "platform/core/File.h"
#include "tagdoc/TagDocument.h"
#include "wizards/FormDesignModel.h"
#include "wizards/FormGenerators.h"

namespace {

class CRecordInserter
{
public:
    CRecordInserter(CTagDocument& doc, int at) : m_doc(doc), m_at(at) {}
    template <class T> T& Add(BOOL bEnd = FALSE)
    {
        auto record = std::make_unique<T>(bEnd);
        T& ref = *record;
        m_doc.InsertAt(m_at++, std::move(record));
        return ref;
    }
    void Text(const CString& text)
    {
        Add<CTagTextChunk>().m_strText = text;
        ++m_doc.m_nTextChunks;
    }

private:
    CTagDocument& m_doc;
    int m_at;
};

CString Reference(const CString& name)
{
    return "*(ST_PRODUCTS." + name + ")";
}

bool IsMarker(const CTagRecord* rec, const char* marker)
{
    if (!rec || rec->GetTagId() != TAG_COMMENT) return false;
    CString text = static_cast<const CTagComment*>(rec)->m_strText;
    text.Trim();
    return text.CompareNoCase(marker) == 0;
}

// The block between the markers emptied; the begin marker's index, or -1 after the warning.
int ClearBlock(CTagDocument& doc, const char* beginMarker, const char* endMarker, const char* what)
{
    int begin = -1, end = -1;
    for (int i = 0; i < doc.GetRecordCount() && end < 0; ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        if (IsMarker(rec, beginMarker))
            begin = i;
        else if (IsMarker(rec, endMarker))
            end = i;
    }
    if (begin < 0 || end < 0 || end < begin) {
        CString text;
        text.Format("Warning: Unable to modify HTML file (%s).\nThis file is missing special TAGS:\n(%s) and \n(%s)\n, "
                    "which are necessary for saving %s.  Please repair then re-run this Wizard.",
                    doc.GetPath().c_str(), beginMarker, endMarker, what);
        AfxMessageBox(text, MB_OK);
        return -1;
    }
    for (int i = end - 1; i > begin; --i)
        doc.DeleteAt(i);
    return begin;
}

void AddValue(CRecordInserter& at, const CStoreProductField& field)
{
    const CString value = Reference(field.name);
    if (field.type.CompareNoCase("Filename") == 0 || field.type.CompareNoCase("URL") == 0 ||
        field.type.CompareNoCase("Email") == 0) {
        const bool mail = field.type.CompareNoCase("Email") == 0;
        at.Add<CTagA>().SetHref(mail ? "mailto:" + value : value);
        at.Text(value);
        at.Add<CTagA>(TRUE);
    } else if (field.type.CompareNoCase("imagename") == 0) {
        at.Add<CTagImg>().m_strSrc = value;
    } else {
        at.Text(value);
    }
}

const CStoreProductField* Resolve(const std::vector<CStoreProductField>& fields, const CString& desc)
{
    for (const auto& field : fields)
        if (field.desc.CompareNoCase(desc) == 0) return field.name.IsEmpty() ? nullptr : &field;
    return nullptr;
}

CTagTable& AddTable(CRecordInserter& at, int width)
{
    auto& table = at.Add<CTagTable>();
    table.m_nWidth = width;
    table.m_bWidthPercent = 0;
    table.m_nBorder = 0;
    return table;
}

int Save(CTagDocument& doc, const CString& pagePath, const CString& savePath)
{
    const BOOL saved = doc.SaveAs(savePath.IsEmpty() ? pagePath : savePath);
    doc.DeleteAll();
    return saved ? STORE_TABLE_WRITTEN : STORE_TABLE_SAVE_FAILED;
}

} // namespace

int GenerateSummaryTable(const CString& pagePath, const std::vector<CString>& summary,
                         const std::vector<CStoreProductField>& fields, const CString& savePath)
{
    CTagDocument doc(pagePath);
    if (!doc.Load() || summary.empty()) return STORE_TABLE_SKIPPED;
    const int begin = ClearBlock(doc, kSummaryBeginMarker, kSummaryEndMarker, "Summary Product Information");
    if (begin < 0) return STORE_TABLE_MISSING_MARKERS;
    CRecordInserter at(doc, begin + 1);
    AddTable(at, 300);
    at.Add<CTagTr>();
    for (const CString& desc : summary) {
        at.Add<CTagTh>().m_strAlign = "left";
        at.Text(desc);
        at.Add<CTagTh>(TRUE);
    }
    at.Add<CTagTr>(TRUE);
    at.Add<CTagTr>().m_strVAlign = "top";
    at.Add<CTagTd>();
    at.Add<CTagA>().SetHref("st_prod.html?p_prodid=*(ST_PRODUCTS.ID)");
    for (size_t j = 0; j < summary.size(); ++j) {
        const CStoreProductField* field = Resolve(fields, summary[j]);
        if (j == 0) {
            // The link to the product page is closed even when its field is gone, so the
            // page's markup stays whole.
            if (field) {
                if (field->type.CompareNoCase("imagename") == 0)
                    at.Add<CTagImg>().m_strSrc = Reference(field->name);
                else
                    at.Text(Reference(field->name));
            }
            at.Add<CTagA>(TRUE);
            at.Add<CTagTd>(TRUE);
        } else if (field) {
            at.Add<CTagTd>();
            AddValue(at, *field);
            at.Add<CTagTd>(TRUE);
        }
    }
    at.Add<CTagTr>(TRUE);
    at.Add<CTagTable>(TRUE);
    return Save(doc, pagePath, savePath);
}

int GenerateDetailTable(const CString& pagePath, const std::vector<CStoreProductField>& detail, const CString& savePath)
{
    CTagDocument doc(pagePath);
    if (!doc.Load() || detail.empty()) return STORE_TABLE_SKIPPED;
    const int begin = ClearBlock(doc, kDetailBeginMarker, kDetailEndMarker, "Detail Product Information");
    if (begin < 0) return STORE_TABLE_MISSING_MARKERS;
    CRecordInserter at(doc, begin + 1);
    AddTable(at, 100);
    for (const CStoreProductField& field : detail) {
        if (field.name.IsEmpty()) continue;
        at.Add<CTagTr>().m_strVAlign = "top";
        at.Add<CTagTd>();
        at.Text(field.desc);
        at.Add<CTagTd>(TRUE);
        at.Add<CTagTd>();
        AddValue(at, field);
        at.Add<CTagTd>(TRUE);
        at.Add<CTagTr>(TRUE);
    }
    at.Add<CTagTable>(TRUE);
    return Save(doc, pagePath, savePath);
}

BOOL BeginStoreOrderDesign(CFormDesignModel& order, const CString& webFolder)
{
    // The model's page stands for the order table: its fields come from ST_ORDER's dictionary.
    return order.BeginRun(webFolder, webFolder + "db/", "Order Form", CString(kStoreOrderTable) + ".html");
}

BOOL FinishStoreWizard(CStoreProductFieldsModel& fields, const CStoreFieldChoice& choice, CFormDesignModel* order)
{
    const CString web = choice.WebFolder();
    // The order pages are written in place by their writers; their old bytes come back on a
    // failure further on.
    struct Original
    {
        CString path;
        std::string bytes;
    };
    std::vector<Original> originals;
    auto restore = [&] {
        for (const Original& o : originals)
            WriteWholeFile(o.path, o.bytes);
    };
    struct Pending
    {
        CString temp, target;
    };
    std::vector<Pending> pending;
    auto discard = [&] {
        for (const Pending& p : pending)
            RemoveFile(p.temp);
    };
    auto fail = [&](const CString& path) {
        discard();
        restore();
        CString text;
        text.Format("The store's files were not written: %s could not be saved.\nThe store's pages and settings are "
                    "as they were before.",
                    path.c_str());
        AfxMessageBox(text, MB_OK);
        return FALSE;
    };

    std::vector<const CFormFieldData*> orderFields;
    if (order) {
        order->PrepareGeneration();
        for (const CFormFieldData* field : order->Fields())
            orderFields.push_back(field);
        for (const char* name : {kStoreOrderFormPage, kStoreOrderConfirmPage}) {
            Original original{web + name, {}};
            if (ReadWholeFile(original.path, original.bytes)) originals.push_back(original);
        }
        const CString formPage = web + kStoreOrderFormPage;
        if (FileHasBytes(formPage) &&
            WriteOrderFormPage(formPage, kOrderFormBeginMarker, kOrderFormEndMarker, orderFields) == 1)
            return fail(formPage);
        // A page without its markers was warned about and left alone.
        const CString confirmPage = web + kStoreOrderConfirmPage;
        if (FileHasBytes(confirmPage)) WriteOrderConfirmPage(confirmPage, orderFields);
    }

    // The settings with the two groups written anew, beside the file first.
    CPageDefinition definition;
    const CString settingsPath = web + kStoreSettingsFile;
    definition.Read(settingsPath, FALSE);
    choice.StoreChoice(definition);
    definition.m_strPath = settingsPath + ".new";
    pending.push_back({definition.m_strPath, settingsPath});
    if (!definition.Write()) return fail(settingsPath);

    const std::vector<CStoreProductField> all = choice.AllFields();
    const CString summaryPage = web + kStoreSummaryPage;
    const int summary = GenerateSummaryTable(summaryPage, choice.SummaryDescriptions(), all, summaryPage + ".new");
    if (summary == STORE_TABLE_WRITTEN)
        pending.push_back({summaryPage + ".new", summaryPage});
    else if (summary == STORE_TABLE_SAVE_FAILED)
        return fail(summaryPage);
    const CString detailPage = web + kStoreDetailPage;
    const int detail = GenerateDetailTable(detailPage, choice.DetailFields(), detailPage + ".new");
    if (detail == STORE_TABLE_WRITTEN)
        pending.push_back({detailPage + ".new", detailPage});
    else if (detail == STORE_TABLE_SAVE_FAILED)
        return fail(detailPage);

    for (const Pending& p : pending)
        if (!RenameFile(p.temp, p.target)) return fail(p.target);

    if (order) order->CreateDictionaryAndTable(kStoreOrderTable);
    fields.Rebuild();
    return TRUE;
}
