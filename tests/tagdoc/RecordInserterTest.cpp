#include <gtest/gtest.h>

#include "tagdoc/TagDocument.h"
#include "tagdoc/TagRecordInserter.h"
#include "tests/tagdoc/TagDocTestUtil.h"

namespace {

// A page of "hr", one text chunk and "br", its chunk counted as the loader counts it.
void FillPage(CTagDocument& doc)
{
    doc.m_arRecords.push_back(std::make_unique<CTagHr>(FALSE));
    doc.AddText("old");
    doc.m_arRecords.push_back(std::make_unique<CTagBr>(FALSE));
}

} // namespace

// Records go in one after the other from the starting index, whatever stands around them, and
// every text record adds one to the page's chunk count.
TEST(StructureRecordInserter, InsertsInOrderAndCountsText)
{
    struct Case
    {
        int at;
        const char* page;
    };
    const Case cases[] = {
        {0, "b text[a &lt; b] /b img text[c & d] hr text[old] br"},
        {1, "hr b text[a &lt; b] /b img text[c & d] text[old] br"},
        {3, "hr text[old] br b text[a &lt; b] /b img text[c & d]"},
    };
    for (const Case& c : cases) {
        CTagDocument doc("p.htm");
        FillPage(doc);
        ASSERT_EQ(doc.m_nTextChunks, 1);

        CTagRecordInserter at(doc, c.at);
        at.Add<CTagB>();
        at.Text("a &lt; b"); // kept as given: encoding is the saver's job
        at.Add<CTagB>(TRUE);
        at.Add<CTagImg>().m_strSrc = "pic.gif";
        at.Text("c & d");

        EXPECT_EQ(Describe(doc), c.page) << "at " << c.at;
        EXPECT_EQ(doc.m_nTextChunks, 3) << "at " << c.at;
        EXPECT_EQ(RecordAt<CTagImg>(doc, c.at + 3).m_strSrc, "pic.gif") << "at " << c.at;
        EXPECT_FALSE(RecordAt<CTagB>(doc, c.at).m_bEnd);
        EXPECT_TRUE(RecordAt<CTagB>(doc, c.at + 2).m_bEnd);
    }
}

// Two inserters on one page each keep their own place; the count is the page's.
TEST(StructureRecordInserter, TwoInsertersShareTheCount)
{
    CTagDocument doc("p.htm");
    FillPage(doc);
    CTagRecordInserter tail(doc, 3);
    CTagRecordInserter head(doc, 0);
    tail.Text("end");
    head.Text("start");
    head.Add<CTagP>();
    EXPECT_EQ(Describe(doc), "text[start] p hr text[old] br text[end]");
    EXPECT_EQ(doc.m_nTextChunks, 3);
}
