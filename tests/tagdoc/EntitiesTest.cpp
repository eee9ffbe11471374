#include <gtest/gtest.h>

#include "platform/core/File.h"
#include "platform/html/HtmlEntities.h"
#include "tagdoc/TagDocument.h"
#include "tests/support/TestSupport.h"

TEST(TagDocEntities, EncodeAndDecodeTables)
{
    struct Case
    {
        const char* text;
        const char* encoded;
    };
    const Case encode[] = {
        {"", ""},
        {"a \"b\" <c> d", "a &quot;b&quot; &lt;c&gt; d"},
        {"\xA9 \xAE \x99", "&copy; &reg; &#153;"},
        {"AT&T & more", "AT&T & more"},               // a lone ampersand stays
        {"&amp; &nbsp; &#38;", "&amp; &nbsp; &#38;"}, // entities the decoder leaves stay
        {"caf\xE9 \x85", "caf\xE9 \x85"},             // no other character is encoded
    };
    for (const Case& c : encode)
        EXPECT_EQ(EncodeHtmlEntities(c.text), c.encoded) << c.text;

    const Case decode[] = {
        {"", ""},
        {"no ampersand", "no ampersand"},
        {"&quot;&copy;&#169;&reg;&lt;&gt;&#146;&#153;&#160;", "\"\xA9\xA9\xAE<>'\x99 "},
        {"&amp; &nbsp; &LT; &#38; &apos;", "&amp; &nbsp; &LT; &#38; &apos;"},
        {"&&lt;lt;", "&<lt;"},
        {"x &lt y", "x &lt y"},
    };
    for (const Case& c : decode)
        EXPECT_EQ(DecodeHtmlEntities(c.text), c.encoded) << c.text;
}

TEST(TagDocEntities, AmpersandThatWouldDecodeIsEncoded)
{
    // A text that holds an entity's spelling keeps it: the ampersand is written as "&amp;".
    EXPECT_EQ(EncodeHtmlEntities("write &lt; for <"), "write &amp;lt; for &lt;");
    EXPECT_EQ(EncodeHtmlEntities("&#160;&quot"), "&amp;#160;&quot");
    const char* texts[] = {"&lt;", "&amp;lt;", "AT&amp;T", "a &#146; b", "\"&quot;\"", "&", "&copy;\xA9"};
    for (const char* text : texts) {
        const CString once = DecodeHtmlEntities(EncodeHtmlEntities(text));
        // What a browser shows is kept, and encoding what came back gives the same bytes again.
        EXPECT_EQ(EncodeHtmlEntities(once), EncodeHtmlEntities(text)) << text;
    }
}

TEST(TagDocEntities, ReplaceAllMatchesRepeatedSearchFromTheStart)
{
    EXPECT_EQ(ReplaceAll("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(ReplaceAll("aabb", "ab", ""), ""); // each removal makes a new occurrence
    EXPECT_EQ(ReplaceAll("xxx", "", "y"), "xxx");
    EXPECT_EQ(ReplaceAll("abc", "b", "bb"), "abbc"); // a replacement holding the text: one pass, no hang
    EXPECT_EQ(ReplaceAll("", "a", "b"), "");
}

class TagDocEntityRoundTrip : public TwTest
{
};

TEST_F(TagDocEntityRoundTrip, LoadSaveLoadKeepsTexts)
{
    struct Case
    {
        const char* html;
        const char* text; // the text chunk after the first load
    };
    const Case cases[] = {
        {"<p>&amp;lt;</p>", "&amp;lt;"},
        {"<p>AT&amp;T</p>", "AT&amp;T"},
        {"<p>AT&T</p>", "AT&T"},
        {"<p>a &lt; b &gt; c</p>", "a < b > c"},
        {"<p>a&#160;&#160;&#160;b</p>", "a   b"},
        {"<p>&#160;</p>", " "},
        {"<p>x &#160;</p>", "x  "},
        {"<p>&#146;q&#146; &copy;</p>", "'q' \xA9"},
    };
    for (const Case& c : cases) {
        const CString in = WriteTempFile("in.htm", c.html);
        CTagDocument first(in);
        ASSERT_TRUE(first.Load());
        ASSERT_EQ(first.GetRecordCount(), 3) << c.html;
        ASSERT_EQ(first.m_arRecords[1]->GetTagId(), TAG_TEXTCHUNK);
        EXPECT_EQ(static_cast<CTagTextChunk&>(*first.m_arRecords[1]).m_strText, c.text) << c.html;
        const CString out = TempDir() + "out.htm";
        ASSERT_TRUE(first.SaveAs(out));
        CTagDocument second(out);
        ASSERT_TRUE(second.Load());
        ASSERT_EQ(second.GetRecordCount(), 3) << c.html;
        EXPECT_EQ(static_cast<CTagTextChunk&>(*second.m_arRecords[1]).m_strText, c.text) << c.html;
    }
    // A text that a generator set to an entity's spelling is shown as that spelling.
    CTagDocument doc(TempDir() + "gen.htm");
    auto chunk = std::make_unique<CTagTextChunk>(FALSE);
    chunk->m_strText = "Type &lt; for <";
    doc.m_arRecords.push_back(std::move(chunk));
    ASSERT_TRUE(doc.SaveAs(TempDir() + "gen.htm"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(TempDir() + "gen.htm", bytes));
    EXPECT_EQ(bytes, "Type &amp;lt; for &lt;");
}
