#include "tests/runtime/QuibWizardPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "data/DataDictionary.h"
#include "platform/core/Paths.h"
#include "site/WebIndexPage.h"
#include "tests/form_wizard/FormWizardDesigns.h"
#include "tests/support/TestSupport.h"
#include "wizards/FormDesignModel.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/SearchResultsFinish.h"

namespace {

struct DictionaryField
{
    const char* name;
    const char* desc;
    const char* internal;
    const char* type;
    const char* length;
};

void DescribeProducts(const CString& web)
{
    const DictionaryField fields[] = {
        {"ID", "Record Id", "SYSTEM", "Text", "6"},    {"TITLE", "Title", "USER", "Text", "30"},
        {"QTY", "Quantity", "USER", "Number", "5"},    {"PHOTO", "Photo", "USER", "Imagename", "20"},
        {"NOTE", "Note", "USER", "Text", "30"},
    };
    // Opened over the existing table, the dictionary starts from its fields (after the header
    // row); each gets the description, kind and type the table designer would give it.
    CDataDictionaryRowArray rows;
    CDataDictionary dictionary(&rows, web + "db/products");
    ASSERT_EQ(rows.size(), std::size(fields) + 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        CDataDictionaryRow& row = *rows[i];
        CString name = row[DD_NAME];
        name.Trim();
        const DictionaryField* field = nullptr;
        for (const DictionaryField& f : fields)
            if (name == f.name) field = &f;
        ASSERT_NE(field, nullptr) << row[DD_NAME].c_str();
        row[DD_DESC] = field->desc;
        row[DD_INTERNAL] = field->internal;
        row[DD_TYPE] = field->type;
        row[DD_LENGTH] = field->length;
    }
    ASSERT_EQ(dictionary.CreateDictionaryFile(web + "db/products"), 0);
}

void Tick(CSearchResultsChoices& choices, BOOL CSearchFieldEntry::*list, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        bool found = false;
        for (CSearchFieldEntry& entry : choices.m_fields)
            if (entry.Name() == name) {
                entry.*list = TRUE;
                found = true;
            }
        EXPECT_TRUE(found) << name;
    }
}

void AddSearchPage(const CString& web)
{
    CSearchResultsChoices choices;
    choices.m_strTable = "products";
    ASSERT_TRUE(LoadSearchFields(web + "db/products_def.dbf", choices.m_fields));
    Tick(choices, &CSearchFieldEntry::bSearch, {"TITLE", "QTY", "NOTE"});
    Tick(choices, &CSearchFieldEntry::bDisplay, {"ID", "TITLE", "QTY", "PHOTO"});
    Tick(choices, &CSearchFieldEntry::bSort, {"PHOTO"});
    choices.m_nFormat = FORMAT_TABLE;
    choices.m_nMatch = MATCH_ANY_WORD;
    choices.m_nFormKind = FORM_ALL_SELECTED;
    choices.m_nCombination = COMBINE_ANY_FIELD;
    choices.m_nSortOption = SORT_DESCENDING;
    choices.m_bGrouped = TRUE;
    choices.m_bSubtotals = TRUE;
    CWebIndexPage page;
    page.m_strTitle = "Product Search";
    page.m_strHtmlFile = "search.html";
    page.m_nPageType = PAGE_BLANK;
    page.m_nLevel = 1;
    ASSERT_TRUE(FinishSearchResults(choices, web, page));
}

void AddFormPage(const CString& web)
{
    CFormDesignModel model;
    ASSERT_TRUE(model.BeginRun(web, web + "db/", "Say \"Hi\" & <Bye>", "both.html"));
    AddFields(model,
              {{FIELD_TEXT, "Name \"nick\" \\ <b>", "20", "", "", "a&b <c>", true, false, VALID_CUSTOM,
                "Bad \"x\" \\ </h3>", "", "", "", VK_SPECIAL, "\"\\"},
               {FIELD_TEXTAREA, "Story & <more>", "40", "", "3", "Once \"upon\""},
               Choice(FIELD_RADIO, "Pick <one>", {{"A & B", "a\"b", false}, {"<C>", "", false}})});
    CFormSaveSettings save;
    save.saveToDatabase = TRUE;
    save.databaseName = "guests";
    save.email = TRUE;
    save.to = "owner@shop.example";
    save.from = "webform@shop.example";
    save.subject = "New \"guest\" \\ entry";
    ASSERT_EQ(FinishFormWizard(model, save), 1);
}

} // namespace

void AddWizardPages(const std::string& folder)
{
    const CString web(folder.c_str());
    ScriptedMessageBoxes boxes; // the wizards' Finish steps say nothing when all goes well
    DescribeProducts(web);
    AddSearchPage(web);
    AddFormPage(web);
    EXPECT_TRUE(boxes.Shown().empty());
}

void DropFormIdIndex(const std::string& web)
{
    int removed = 0;
    for (const CString& name : ListFolder(CString((web + "db/").c_str()), "guests.cdx"))
        removed += std::remove((web + "db/" + name.str()).c_str()) == 0 ? 1 : 0;
    EXPECT_EQ(removed, 1);
    // The table's header says whether it has its structural index (byte 28, bit 0).
    std::FILE* table = std::fopen((web + "db/GUESTS.dbf").c_str(), "r+b");
    ASSERT_NE(table, nullptr);
    unsigned char flags = 0;
    EXPECT_EQ(std::fseek(table, 28, SEEK_SET), 0);
    EXPECT_EQ(std::fread(&flags, 1, 1, table), 1u);
    flags &= static_cast<unsigned char>(~1u);
    EXPECT_EQ(std::fseek(table, 28, SEEK_SET), 0);
    EXPECT_EQ(std::fwrite(&flags, 1, 1, table), 1u);
    std::fclose(table);
}
