/*
 * Keeps the data behind two wizard pages: the product table's dictionary rows, and the summary and
 * detail ticks on its fields. The fields model loads the rows in Begin and lists them in Fields;
 * that list feeds Begin or Resync of the choice. The choice matches fields by description,
 * ignoring case, and not by column name. StoreChoice puts the ticks into a settings definition,
 * from which a later Begin can read them back. Rebuild needs a dictionary loaded by Begin and not
 * yet released.
 */
#include "store/StoreWizardModel.h"

#include "data/TableFunctions.h"
#include "platform/core/Paths.h"

namespace {

const char* const kFixedDetailFields[] = {"Product Name", "Summary", "Detail", "Image", "Price"};

bool SameText(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

// A settings value is one line: a line break inside a description would start a pair of its
// own in store.dat.
CString OneLine(CString value)
{
    value.Replace("\r", " ");
    value.Replace("\n", " ");
    return value;
}

} // namespace

CString StoreProductTableName(const CString& webFolder)
{
    if (CanOpenDbfTable(webFolder + "db/ST_PRODUCTS_DEF.dbf")) return "ST_PRODUCTS_DEF";
    if (CanOpenDbfTable(webFolder + "db/ST_PRODUCTS.dbf")) return "ST_PRODUCTS";
    return CString();
}

// ---- the custom product fields page ----

void CStoreProductFieldsModel::Begin(const CString& webFolder)
{
    Release();
    m_strWebFolder = webFolder;
    m_strDictionaryPath = webFolder + "db/ST_PRODUCTS_DEF.dbf";
    if (!CanOpenDbfTable(m_strDictionaryPath)) m_strDictionaryPath = webFolder + "db/ST_PRODUCTS.dbf";
    // The dictionary object is made even when neither table opens, so a non-null Dictionary() does
    // not show that a table was found.
    m_dictionary = std::make_unique<CDataDictionary>(&m_rows, m_strDictionaryPath);
}

std::vector<CStoreProductField> CStoreProductFieldsModel::Fields() const
{
    std::vector<CStoreProductField> fields;
    // Row 0 is not listed as a field. A table with rows 0 to 4 gives at most four fields.
    for (size_t i = 1; i < m_rows.size(); ++i) {
        const CDataDictionaryRow& row = *m_rows[i];
        if (IsStatusDelete(row[DD_FIELDSTATUS]) || SameText(CString(row[DD_INTERNAL]).Trim(), "Option")) continue;
        CString name = row[DD_NAME], desc = row[DD_DESC], type = row[DD_TYPE];
        fields.push_back({name.TrimRight(), desc.TrimRight(), type.Trim()});
    }
    return fields;
}

CUserResult CStoreProductFieldsModel::Rebuild()
{
    // Before Begin or after Release there is nothing to rebuild from, and the result fails without
    // a notice.
    if (!m_dictionary) return CUserResult().Fail();
    // The table is rebuilt (records carried over) before the dictionary is written, so that a
    // failure never leaves a dictionary describing columns the table lacks.
    const CString table = m_strWebFolder + "db/ST_PRODUCTS";
    int dictionaryResult = 0;
    const int tableResult = m_dictionary->CommitTableAndDictionary(table, dictionaryResult);
    CString text;
    if (tableResult != 0) {
        text.Format("Unable to create and fill database file:\n(%s)", m_strDictionaryPath.c_str());
    } else if (dictionaryResult != 0) {
        text.Format(m_dictionary->HasDictionaryFile() ? "Unable to modify and fill datadictionary file:\n(%s)"
                                                      : "Unable to create and fill datadictionary file:\n(%s)",
                    m_strDictionaryPath.c_str());
    } else {
        return {};
    }
    return CUserResult().Tell(text).Fail();
}

void CStoreProductFieldsModel::Release()
{
    // The dictionary goes first and the list is cleared after it, so no entry is left pointing to
    // a deleted row when Begin loads again.
    m_dictionary.reset(); // deletes the rows it read
    m_rows.clear();
}

// ---- the summary and detail field page ----

bool CStoreFieldChoice::IsFixedDetail(const CString& desc)
{
    for (const char* fixed : kFixedDetailFields)
        if (SameText(desc, fixed)) return true;
    return false;
}

CUserResult CStoreFieldChoice::Begin(const CString& webFolder, const std::vector<CStoreProductField>& fields)
{
    CUserResult told;
    m_strWebFolder = webFolder;
    m_strTableName = StoreProductTableName(webFolder);
    if (m_strTableName.IsEmpty()) {
        CString text;
        text.Format("Unable to open store product file:\n(%s)", (webFolder + "db/ST_PRODUCTS.dbf").c_str());
        told.Tell(text);
    }
    m_entries.clear();
    for (const CStoreProductField& field : fields)
        m_entries.push_back({field});

    CPageDefinition definition;
    definition.Read(webFolder + kStoreSettingsFile, TRUE);
    CString key, value;
    // The defaults apply only when no summary group is found. A group that is there is taken as it
    // stands, even if none of its values matches a field.
    if (definition.FindGroup(kSummaryGroup, key, value) >= 0) {
        Tick(definition, kSummaryGroup, true);
    } else {
        for (auto& entry : m_entries)
            if (SameText(entry.field.desc, "Product Name") || SameText(entry.field.desc, "Summary"))
                entry.summary = true;
    }
    Tick(definition, kDetailGroup, false);
    // Set after the stored ticks, because StoreChoice leaves the fixed fields out of the detail
    // group and reading it back would not tick them.
    for (auto& entry : m_entries)
        if (IsFixedDetail(entry.field.desc)) entry.detail = true;
    return told;
}

void CStoreFieldChoice::Tick(const CPageDefinition& definition, const char* group, bool summary)
{
    CString key, value;
    // The group also holds a TABLE pair, which the key test below passes over.
    for (int i = definition.FindGroup(group, key, value); i >= 0; i = definition.GetNextInGroup(i, key, value)) {
        // Keys count only as written; values name a field's description in any case.
        if (key != group) continue;
        for (auto& entry : m_entries) {
            // Stored values went through OneLine, so the description must too: "Net\nWeight" is
            // stored as "Net Weight" and would not match otherwise. The first matching entry takes
            // the tick, and later ones with the same description stay as they were.
            if (!SameText(OneLine(entry.field.desc), value)) continue;
            (summary ? entry.summary : entry.detail) = true;
            break;
        }
    }
}

void CStoreFieldChoice::Resync(const std::vector<CStoreProductField>& fields)
{
    auto described = [&](const CString& desc) {
        for (const auto& field : fields)
            if (SameText(field.desc, desc)) return true;
        return false;
    };
    // A reworded description counts as one field gone and another new: changing "Color" to "Shade"
    // drops the old line together with its ticks.
    std::erase_if(m_entries, [&](const CStoreFieldChoiceEntry& e) { return !described(e.field.desc); });
    // Only the lines kept from before are searched. With three kept and two new fields, the search
    // stops at three while the list grows to five, so two new fields sharing a description each
    // get a line.
    const size_t kept = m_entries.size();
    for (const auto& field : fields) {
        bool listed = false;
        for (size_t i = 0; i < kept && !listed; ++i)
            listed = SameText(m_entries[i].field.desc, field.desc);
        if (listed) continue;
        CStoreFieldChoiceEntry entry{field};
        entry.detail = IsFixedDetail(field.desc);
        m_entries.push_back(entry);
    }
}

std::vector<CString> CStoreFieldChoice::SummaryDescriptions() const
{
    std::vector<CString> out;
    // Entry order is kept and matters: the summary page's columns follow it, and the first
    // description becomes the link to the product page.
    for (const auto& entry : m_entries)
        if (entry.summary) out.push_back(entry.field.desc);
    return out;
}

std::vector<CStoreProductField> CStoreFieldChoice::DetailFields() const
{
    std::vector<CStoreProductField> out;
    for (const auto& entry : m_entries)
        if (entry.detail && !IsFixedDetail(entry.field.desc)) out.push_back(entry.field);
    return out;
}

std::vector<CStoreProductField> CStoreFieldChoice::AllFields() const
{
    std::vector<CStoreProductField> out;
    for (const auto& entry : m_entries)
        out.push_back(entry.field);
    return out;
}

void CStoreFieldChoice::StoreChoice(CPageDefinition& definition) const
{
    // The old group is removed first, or fields unticked since would still be found on the next
    // read. Each field's pair uses the group's name as its key, which is what Tick looks for. Only
    // the definition in memory changes; the caller has to write it.
    definition.RemoveGroup(kSummaryGroup);
    definition.BeginGroup(kSummaryGroup);
    definition.AddPair("TABLE", m_strTableName);
    for (const CString& desc : SummaryDescriptions())
        definition.AddPair(kSummaryGroup, OneLine(desc));
    definition.EndGroup(kSummaryGroup);

    definition.RemoveGroup(kDetailGroup);
    definition.BeginGroup(kDetailGroup);
    definition.AddPair("TABLE", m_strTableName);
    for (const CStoreProductField& field : DetailFields())
        definition.AddPair(kDetailGroup, OneLine(field.desc));
    definition.EndGroup(kDetailGroup);
}
