/*
 * Builds a test web's pages by filling the wizards' models in code and running their Finish steps,
 * then makes posts for the resulting form and reads back what its table stored. The setup runs in
 * a fixed order: the products dictionary, the search page that loads its fields from that
 * dictionary, then the form page. The column names, the name of one backslash and the message text
 * are shared between form, posts and checks, so a change to one has to be made in the others.
 */
#include "tests/runtime/QuibWizardPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <vector>

#include "data/DataDictionary.h"
#include "platform/core/Paths.h"
#include "site/WebIndexPage.h"
#include "tests/form_wizard/FormWizardDesigns.h"
#include "tests/runtime/QuibTestWeb.h"
#include "tests/support/TestSupport.h"
#include "wizards/FormDesignModel.h"
#include "wizards/SearchResultsChoices.h"
#include "wizards/SearchResultsFinish.h"

namespace {

// One column's dictionary entry: name is the key it is looked up by, and the other four are copied
// into the row that matches.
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
        {"ID", "Record Id", "SYSTEM", "Text", "6"}, {"TITLE", "Title", "USER", "Text", "30"},
        {"QTY", "Quantity", "USER", "Number", "5"}, {"PHOTO", "Photo", "USER", "Imagename", "20"},
        {"NOTE", "Note", "USER", "Text", "30"},
    };
    // Opened over the existing table, the dictionary starts from its fields (after the header
    // row); each gets the description, kind and type the table designer would give it.
    CDataDictionaryRowArray rows;
    CDataDictionary dictionary(&rows, web + "db/products");
    // Five described fields and the header row make six rows, so a column added to the products
    // table needs an entry above.
    ASSERT_EQ(rows.size(), std::size(fields) + 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        CDataDictionaryRow& row = *rows[i];
        CString name = row[DD_NAME];
        // The comparison below is exact, so padding around the name would keep it from matching.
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

// Sets the flag that `list` points to, such as bSearch or bSort, on the entries named. It never
// clears a flag, and a name that is not found fails the test without stopping the others.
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
    // Reads db/products_def.dbf, so the dictionary has to be saved before this runs.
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
    page.SetHtmlFile("search.html");
    page.m_nPageType = PAGE_BLANK;
    page.m_nLevel = 1;
    ASSERT_TRUE(FinishSearchResults(choices, web, page).ok());
}

void AddFormPage(const CString& web)
{
    CFormDesignModel model;
    ASSERT_EQ(model.BeginRun(web, web + "db/", "Say \"Hi\" & <Bye>", "both.html").Texts(), std::vector<CString>{});
    // The labels become the columns NAME__NICK and STORY____M that the posts and reads use. The
    // name's custom check matters to the posts as well: a single backslash passes it and "abc" is
    // refused.
    AddFields(model, {{FIELD_TEXT, "Name \"nick\" \\ <b>", "20", "", "", "a&b <c>", true, false, VALID_CUSTOM,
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
    // A new page and table: nothing to decide, nothing to tell.
    const CUserResult finished = FinishFormWizard(model, save, UnansweredRequests());
    ASSERT_TRUE(finished.ok());
    // front() is evaluated only when the assertion fails, which is when there is a notice to show.
    ASSERT_TRUE(finished.notices.empty()) << finished.notices.front().Text().str();
}

} // namespace

void AddWizardPages(const std::string& folder)
{
    const CString web(folder.c_str());
    DescribeProducts(web);
    AddSearchPage(web);
    AddFormPage(web);
}

bool FormIdIndexInPlace(const std::string& web)
{
    // Exactly one match counts; none or several give false.
    if (ListFolder(CString((web + "db/").c_str()), "guests.cdx").size() != 1) return false;
    // The table's header says whether it has its structural index (byte 28, bit 0).
    std::FILE* table = std::fopen((web + "db/GUESTS.dbf").c_str(), "rb");
    if (!table) return false;
    unsigned char flags = 0;
    // A table too short to have byte 28 fails the read and gives false, and the file is closed
    // either way.
    bool read = std::fseek(table, 28, SEEK_SET) == 0 && std::fread(&flags, 1, 1, table) == 1;
    std::fclose(table);
    return read && (flags & 1) != 0;
}

StoredSubmits ReadStoredSubmits(const std::string& web)
{
    StoredSubmits stored;
    stored.rows = DbfreadRows(web + "db/GUESTS.dbf", {"ID", "NAME__NICK", "STORY____M"});
    for (size_t at = 0; at < stored.rows.size();) {
        size_t nl = stored.rows.find('\n', at);
        // A last line without a newline runs to the end of the text; `at` then passes the size and
        // the loop stops.
        if (nl == std::string::npos) nl = stored.rows.size();
        const std::string line = stored.rows.substr(at, nl - at);
        at = nl + 1;
        ++stored.records;
        const size_t bar = line.find('|');
        const size_t second = bar == std::string::npos ? bar : line.find('|', bar + 1);
        if (second == std::string::npos) {
            // A line with fewer than two bars still counts as a record but adds nothing to the
            // sets. Error text from the reader can land here, since DbfreadRows keeps it in its
            // output.
            ++stored.malformed;
            continue;
        }
        // With a 16-digit ID and the name "\", the bars are at 16 and 18, so the name is the one
        // character at 17 and the story starts at 19. Further bars stay in the story.
        const std::string id = line.substr(0, bar), name = line.substr(bar + 1, second - bar - 1),
                          story = line.substr(second + 1);
        // Filled before the checks below, so fewer distinct IDs than records can also mean that
        // two records share one.
        stored.ids.insert(id);
        stored.stories.insert(story);
        const bool digits = id.size() == 16 && id.find_first_not_of("0123456789") == std::string::npos;
        // "story 12" passes. The size test is there for a bare "story ", where the search from
        // position 6 finds nothing and would pass.
        const bool sent = story.rfind("story ", 0) == 0 && story.size() > 6 &&
                          story.find_first_not_of("0123456789", 6) == std::string::npos;
        if (!digits || name != "\\" || !sent) ++stored.malformed;
    }
    return stored;
}

LongPosts MakeLongPosts()
{
    LongPosts posts;
    std::string& story = posts.story;
    while (story.size() < 100 * 1024)
        story += "Once upon a time, 50% & more = +1; ";
    // The phrase is 35 bytes, so 2926 copies make 102410 and the cut takes off 10, leaving "m" as
    // the last character. It must not end in a space: DbfreadRows strips trailing blanks, and
    // StoredLongPosts would then see a difference.
    story.resize(100 * 1024);
    const std::string form = QuibForm({{"func", "Submit"}, {"NAME__NICK", "\\"}, {"STORY____M", story}});
    // The message goes in unencoded here, and the boundary has to match the one in the case's
    // content type below.
    const std::string multipart = "--XyZ\r\nContent-Disposition: form-data; name=\"func\"\r\n\r\nSubmit\r\n"
                                  "--XyZ\r\nContent-Disposition: form-data; name=\"NAME__NICK\"\r\n\r\n\\\r\n"
                                  "--XyZ\r\nContent-Disposition: form-data; name=\"STORY____M\"\r\n\r\n" +
                                  story + "\r\n--XyZ--\r\n";
    // Over the limit: a whole form, and an extra field that takes it just past.
    const std::string over = form + "&X=" + std::string(kQuibMaxBody - form.size() - 2, 'a');
    // "&X=" adds 3 bytes and the filler is the limit less the form less 2, which comes to the
    // limit plus 1. The form must stay at least 2 bytes under the limit or the unsigned
    // subtraction wraps.
    EXPECT_EQ(over.size(), kQuibMaxBody + 1);
    const std::string urlEncoded = "application/x-www-form-urlencoded";
    // Three cases are marked as stored, so sending each case once adds three records.
    posts.cases = {
        {"url-encoded", urlEncoded, form, false, 200, "Your form has been processed", true},
        {"multipart", "multipart/form-data; boundary=XyZ", multipart, false, 200, "Your form has been processed", true},
        {"chunked", urlEncoded, form, true, 200, "Your form has been processed", true},
        {"refused by the form's check", urlEncoded,
         QuibForm({{"func", "Submit"}, {"NAME__NICK", "abc"}, {"STORY____M", story}}), false, 200, "Validation failed",
         false},
        {"one byte over", urlEncoded, over, false, 413, "413", false},
        {"one byte over, chunked", urlEncoded, over, true, 413, "413", false},
    };
    return posts;
}

std::string LongPostRequest(const LongPost& post, const std::string& target, const std::string& host)
{
    std::string body;
    if (post.chunked) {
        // A body of 150000 bytes goes out as pieces of 60000, 60000 and 30000, with the hex sizes
        // ea60, ea60 and 7530. No piece is empty, which matters because a chunk of size zero ends
        // the body.
        for (size_t at = 0; at < post.body.size(); at += 60000) {
            const std::string piece = post.body.substr(at, 60000);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            body += size + piece + "\r\n";
        }
        body += "0\r\n\r\n";
    } else {
        body = post.body;
    }
    // Only one of the two headers is sent, as the length of a chunked body is given by its chunks.
    const std::string length =
        post.chunked ? "Transfer-Encoding: chunked" : "Content-Length: " + std::to_string(post.body.size());
    return "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: " + post.type + "\r\n" + length +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Compares the whole text read with `count` copies of the expected line, so an extra, missing or
// altered record makes it false; a count of 0 expects an empty table.
bool StoredLongPosts(const std::string& web, const std::string& story, int count)
{
    const std::string rows = DbfreadRows(web + "db/GUESTS.dbf", {"NAME__NICK", "STORY____M"});
    std::string expected;
    for (int i = 0; i < count; ++i)
        expected += "\\|" + story + "\n";
    if (rows == expected) return true;
    // Only the first 300 bytes are shown, as each record holds the whole message.
    ADD_FAILURE() << "the table holds " << rows.size() << " bytes of records, not the " << expected.size()
                  << " sent: " << rows.substr(0, 300);
    return false;
}
