// The product list table of "st_main.html", the product table of "st_prod.html" and the store
// wizard's Finish. The cells hold the server's data references, not product data; descriptions
// go in as text records, which the saver entity-encodes, so a "<" or "&" typed into a field's
// description cannot break the page.

#include "platform/core/Paths.h"
#include "platform/core/UserPrompt.h"
#include "store/StoreWizardModel.h"
#include "platform/core/File.h"
#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecordInserter.h"
#include "wizards/FormDesignModel.h"
#include "wizards/FormGenerators.h"

namespace {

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
int ClearBlock(CTagDocument& doc, const char* beginMarker, const char* endMarker, const char* what, CUserResult& told)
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
        told.Tell(text);
        return -1;
    }
    for (int i = end - 1; i > begin; --i)
        doc.DeleteAt(i);
    return begin;
}

void AddValue(CTagRecordInserter& at, const CStoreProductField& field)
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

CTagTable& AddTable(CTagRecordInserter& at, int width)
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
                         const std::vector<CStoreProductField>& fields, CUserResult& told, const CString& savePath)
{
    CTagDocument doc(pagePath);
    if (!doc.Load() || summary.empty()) return STORE_TABLE_SKIPPED;
    const int begin = ClearBlock(doc, kSummaryBeginMarker, kSummaryEndMarker, "Summary Product Information", told);
    if (begin < 0) return STORE_TABLE_MISSING_MARKERS;
    CTagRecordInserter at(doc, begin + 1);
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

int GenerateDetailTable(const CString& pagePath, const std::vector<CStoreProductField>& detail, CUserResult& told,
                        const CString& savePath)
{
    CTagDocument doc(pagePath);
    if (!doc.Load() || detail.empty()) return STORE_TABLE_SKIPPED;
    const int begin = ClearBlock(doc, kDetailBeginMarker, kDetailEndMarker, "Detail Product Information", told);
    if (begin < 0) return STORE_TABLE_MISSING_MARKERS;
    CTagRecordInserter at(doc, begin + 1);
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

CUserResult BeginStoreOrderDesign(CFormDesignModel& order, const CString& webFolder)
{
    // The model's page stands for the order table: its fields come from ST_ORDER's dictionary.
    return order.BeginRun(webFolder, webFolder + "db/", "Order Form", CString(kStoreOrderTable) + ".html");
}

namespace {

// The confirmation page holds both of its markers, so a FALSE from its writer means the page
// could not be saved (the writer warns about missing markers itself, and those leave the page
// alone by design).
bool HasConfirmMarkers(const CString& path)
{
    CTagDocument doc(path);
    if (!doc.Load()) return false;
    bool begin = false, end = false;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        const CTagRecord* rec = doc.m_arRecords[static_cast<size_t>(i)].get();
        begin = begin || IsMarker(rec, kOrderConfirmBeginMarker);
        end = end || IsMarker(rec, kOrderConfirmEndMarker);
    }
    doc.DeleteAll();
    return begin && end;
}

// The files one Finish changes: the bytes each held before (or that it was not there), so that
// a failure at any step, also half-way through putting the new files in place, brings every one
// of them back; and the new files written beside their targets, put in place together.
class CStoreFinishFiles
{
public:
    CStoreFinishFiles(const CStoreFinishFiles&) = delete;
    CStoreFinishFiles& operator=(const CStoreFinishFiles&) = delete;
    CStoreFinishFiles() = default;
    ~CStoreFinishFiles() { DiscardStaged(); }

    // Keeps the target's present bytes once; before it is written in place or staged.
    void Remember(const CString& target)
    {
        for (const Original& o : m_originals)
            if (o.path == target) return;
        Original original{target, {}, false};
        original.existed = FileExists(target) && ReadWholeFile(target, original.bytes);
        m_originals.push_back(original);
    }
    CString Stage(const CString& target)
    {
        Remember(target);
        const CString staged = target + ".new";
        m_staged.push_back({staged, target});
        return staged;
    }
    // A target whose new file was not made after all (nothing to change in it).
    void Unstage(const CString& target)
    {
        std::erase_if(m_staged, [&](const Staged& s) {
            if (s.target != target) return false;
            RemoveFile(s.temp);
            return true;
        });
    }
    // Puts the staged files in place; the first that cannot be is named in `failed`.
    bool Commit(CString& failed)
    {
        for (const Staged& s : m_staged)
            if (!RenameFile(s.temp, s.target)) {
                failed = s.target;
                return false;
            }
        m_staged.clear();
        return true;
    }
    // Every remembered file as it was; files that were not there are taken away again.
    void Restore()
    {
        DiscardStaged();
        for (const Original& o : m_originals) {
            if (o.existed)
                WriteWholeFile(o.path, o.bytes);
            else if (FileExists(o.path))
                RemoveFile(o.path);
        }
    }

private:
    void DiscardStaged()
    {
        for (const Staged& s : m_staged)
            RemoveFile(s.temp);
        m_staged.clear();
    }
    struct Original
    {
        CString path;
        std::string bytes;
        bool existed;
    };
    struct Staged
    {
        CString temp, target;
    };
    std::vector<Original> m_originals;
    std::vector<Staged> m_staged;
};

} // namespace

CUserResult FinishStoreWizard(CStoreProductFieldsModel& fields, const CStoreFieldChoice& choice,
                              CFormDesignModel* order)
{
    const CString web = choice.WebFolder();
    CStoreFinishFiles files;
    CUserResult told;
    auto fail = [&](const CString& path) {
        files.Restore();
        CString text;
        text.Format("The store's files were not written: %s could not be saved.\nThe store's pages and settings are "
                    "as they were before.",
                    path.c_str());
        return std::move(told.Tell(text).Fail());
    };

    if (order) {
        // The order pages' writers save in place; their old bytes come back on a later failure.
        std::vector<const CFormFieldData*> orderFields;
        order->PrepareGeneration();
        for (const CFormFieldData* field : order->Fields())
            orderFields.push_back(field);
        const CString formPage = web + kStoreOrderFormPage;
        if (FileHasBytes(formPage)) {
            files.Remember(formPage);
            // A page without its markers was warned about and left alone.
            const CResult<FormPageWrite> written =
                WriteOrderFormPage(formPage, kOrderFormBeginMarker, kOrderFormEndMarker, orderFields);
            told.TakeNotices(written);
            if (written.code() == FormPageWrite::NotLoaded) return fail(formPage);
        }
        const CString confirmPage = web + kStoreOrderConfirmPage;
        if (FileHasBytes(confirmPage)) {
            files.Remember(confirmPage);
            const bool marked = HasConfirmMarkers(confirmPage);
            const CUserResult written = WriteOrderConfirmPage(confirmPage, orderFields);
            told.TakeNotices(written);
            if (!written.ok() && marked) return fail(confirmPage);
        }
    }

    const std::vector<CStoreProductField> all = choice.AllFields();
    const CString summaryPage = web + kStoreSummaryPage;
    const CString summaryStage = files.Stage(summaryPage);
    const int summary = GenerateSummaryTable(summaryPage, choice.SummaryDescriptions(), all, told, summaryStage);
    if (summary == STORE_TABLE_SAVE_FAILED) return fail(summaryPage);
    if (summary != STORE_TABLE_WRITTEN) files.Unstage(summaryPage);
    const CString detailPage = web + kStoreDetailPage;
    const CString detailStage = files.Stage(detailPage);
    const int detail = GenerateDetailTable(detailPage, choice.DetailFields(), told, detailStage);
    if (detail == STORE_TABLE_SAVE_FAILED) return fail(detailPage);
    if (detail != STORE_TABLE_WRITTEN) files.Unstage(detailPage);

    // The settings with the two groups written anew, beside the file first.
    CPageDefinition definition;
    const CString settingsPath = web + kStoreSettingsFile;
    definition.Read(settingsPath, FALSE);
    choice.StoreChoice(definition);
    definition.m_strPath = files.Stage(settingsPath);
    if (!definition.Write()) return fail(settingsPath);

    CString failed;
    if (!files.Commit(failed)) return fail(failed);

    // A table that could not be made or rebuilt is told, but the files stay written.
    if (order) told.TakeNotices(order->CreateDictionaryAndTable(kStoreOrderTable));
    return std::move(told.TakeNotices(fields.Rebuild()));
}
