/*
 * Checks the in-memory editing of a CTagDocument: finding a pair of marker comments, clearing what
 * lies between them, and finding, inserting, deleting and adding records. Fill builds the record
 * list directly, without loading a file, and most results are compared through the string that
 * Describe makes of the list. Errors go to the document's message list, which the tests take out
 * after a step that should report, so that the next check starts with an empty one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tagdoc/TagDocument.h"
#include "tests/support/TestSupport.h"
#include "tests/tagdoc/TagDocTestUtil.h"

namespace {

const char* const kBegin = "MIRVAN: MENU BEGIN";
const char* const kEnd = "MIRVAN: MENU END";

// Builds a document from a list: "!text" is a comment, "#text" a text chunk, anything else
// the start record of that tag name.
void Fill(CTagDocument& doc, std::initializer_list<const char*> items)
{
    // The first character picks the kind and is cut off the stored text. Records are pushed
    // straight into m_arRecords, so m_nTextChunks does not count the text chunks made here.
    for (const char* item : items) {
        if (item[0] == '!') {
            auto c = std::make_unique<CTagComment>(FALSE);
            c->m_strText = item + 1;
            doc.m_arRecords.push_back(std::move(c));
        } else if (item[0] == '#') {
            auto t = std::make_unique<CTagTextChunk>(FALSE);
            t->m_strText = item + 1;
            doc.m_arRecords.push_back(std::move(t));
        } else {
            doc.m_arRecords.push_back(MakeTagRecord(FindTagId(item, std::strlen(item)), FALSE));
        }
    }
}

std::string Warning(const char* path)
{
    return std::string("Warning: Unable to modify HTML file (") + path +
           ").\nThis file is missing the following special comments which are required for the Wizard to modify this "
           "page:\n(MIRVAN: MENU BEGIN) and \n(MIRVAN: MENU END)\n Please repair this page then re-run this Wizard.";
}

} // namespace

TEST(TagDocMarkers, FindMarkersCases)
{
    struct Case
    {
        const char* name;
        // The braces in the table initialise this member directly, which keeps the strings' array
        // alive as long as the table. Assigning a list to it later would leave it pointing at a
        // dead array.
        std::initializer_list<const char*> records;
        bool found;
        // Indexes into records as written in the table, -1 for a marker not found. A begin marker
        // counts only before the first end marker, so "end before begin" gives -1 and 0.
        int begin, end;
    };
    const Case cases[] = {
        {"lower case with blanks matches", {"p", "!  mirvan: menu begin ", "#x", "! MIRVAN: MENU END "}, true, 1, 3},
        {"end before begin", {"!MIRVAN: MENU END", "p", "!MIRVAN: MENU BEGIN"}, false, -1, 0},
        {"two begin markers: the second wins",
         {"!MIRVAN: MENU BEGIN", "#a", "!MIRVAN: MENU BEGIN", "!MIRVAN: MENU END"},
         true,
         2,
         3},
        {"only the first end marker counts",
         {"!MIRVAN: MENU BEGIN", "!MIRVAN: MENU END", "!MIRVAN: MENU END"},
         true,
         0,
         1},
        {"text chunks with the marker text are not markers",
         {"#MIRVAN: MENU BEGIN", "!MIRVAN: MENU END"},
         false,
         -1,
         1},
        {"no markers", {"p", "#text"}, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTagDocument doc("web/page.htm");
        Fill(doc, c.records);
        // The slot in front moves each record up by one: 1 and 3 in the first case are expected as
        // 2 and 4, while -1 stays -1.
        doc.m_arRecords.insert(doc.m_arRecords.begin(), nullptr); // empty slots are skipped
        // No case expects 99, so the checks below also show that both values are written when the
        // search fails.
        int begin = 99, end = 99;
        EXPECT_EQ(doc.FindMarkers(begin, end, kBegin, kEnd), c.found ? TRUE : FALSE);
        EXPECT_EQ(begin, c.begin < 0 ? -1 : c.begin + 1);
        EXPECT_EQ(end, c.end < 0 ? -1 : c.end + 1);
        const std::vector<CTagDocMessage> messages = doc.TakeMessages();
        if (!c.found) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.str(), Warning("web/page.htm"));
            EXPECT_EQ(messages[0].code, TagDocCode::MissingMarkers);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST(TagDocMarkers, ClearBetweenMarkers)
{
    {
        CTagDocument doc("p.htm");
        Fill(doc, {"p", "!MIRVAN: MENU BEGIN", "a", "#Home", "b", "!MIRVAN: MENU END", "#after"});
        EXPECT_EQ(doc.ClearBetweenMarkers(kBegin, kEnd), 1);
        EXPECT_EQ(Describe(doc), "p !--[MIRVAN: MENU BEGIN] !--[MIRVAN: MENU END] text[after]");
        // Adjacent markers: nothing to delete.
        EXPECT_EQ(doc.ClearBetweenMarkers(kBegin, kEnd), 1);
        EXPECT_EQ(doc.GetRecordCount(), 4);
    }
    {
        CTagDocument doc("p.htm");
        Fill(doc, {"!MIRVAN: MENU BEGIN", "#x"});
        // Without an end marker nothing is deleted; clearing to the end of the list would lose the
        // rest of the page.
        EXPECT_EQ(doc.ClearBetweenMarkers(kBegin, kEnd), -1);
        EXPECT_EQ(doc.GetRecordCount(), 2);
        EXPECT_EQ(MessageTexts(doc).size(), 1u);
    }
}

TEST(TagDocEditing, FindDeleteInsertAndAddText)
{
    CTagDocument doc("p.htm");
    Fill(doc, {"p", "b", "p", "#x"});
    EXPECT_EQ(doc.FindTag(0, TAG_P), 0);
    // The start index is part of the search: from 0 the p at 0 is found, from 1 the next one at 2.
    EXPECT_EQ(doc.FindTag(1, TAG_P), 2);
    EXPECT_EQ(doc.FindTag(3, TAG_P), -1);
    EXPECT_EQ(doc.FindTag(4, TAG_TEXTCHUNK), -1); // start index equal to the count
    EXPECT_EQ(doc.FindTag(99, TAG_P), -1);
    EXPECT_EQ(doc.FindLastTag(TAG_P), 2);
    EXPECT_EQ(doc.FindLastTag(TAG_TABLE), -1);

    doc.InsertAt(1, std::make_unique<CTagBr>(FALSE));
    EXPECT_EQ(Describe(doc), "p br b p text[x]");
    EXPECT_TRUE(doc.DeleteAt(0));
    EXPECT_EQ(Describe(doc), "br b p text[x]");
    // One below the range and one past the last index, 3. Each pass expects exactly one message,
    // so MessageTexts has to empty the list it returns.
    for (int bad : {-1, 4}) {
        EXPECT_FALSE(doc.DeleteAt(bad));
        EXPECT_EQ(MessageTexts(doc), std::vector<CString>{"Internal Error: Delete Element Out of Range!"});
    }
    EXPECT_EQ(doc.GetRecordCount(), 4);

    struct Case
    {
        const char* text;
        int added;
        const char* stored;
    };
    // White space alone adds no record. Otherwise entities are decoded and the outer blanks stay
    // in the stored text.
    const Case texts[] = {
        {"  \r\n \t", 0, nullptr},
        {"", 0, nullptr},
        {"  a &lt; b  ", 1, "  a < b  "},
        {"&#160;", 1, " "},
    };
    // Sets m_nTextChunks back to 0 as well, so it can be compared with a count that starts here.
    doc.DeleteAll();
    int chunks = 0;
    for (const Case& c : texts) {
        EXPECT_EQ(doc.AddText(c.text), c.added) << c.text;
        chunks += c.added;
        EXPECT_EQ(doc.m_nTextChunks, chunks);
        if (c.added) {
            EXPECT_EQ(RecordAt<CTagTextChunk>(doc, doc.GetRecordCount() - 1).m_strText, c.stored);
        }
    }
    EXPECT_EQ(doc.GetRecordCount(), 2);
}
