// Whether a page is written as a script page is the output stream's to say, and every head value
// is encoded on an HTML page (on a script page only its quotes).

#include "PageTestUtil.h"

#include "platform/core/File.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {
const char kPage[] =
    "<html><head><title>Fish &amp; &lt;Chips&gt;</title>"
    "<meta http-equiv=\"a&quot;b\" content=\"x&quot;y\"></head><body><p>1 &lt; 2, say \"hi\"</p></body></html>";

class ElementsScriptStream : public TwTest
{
};

TEST_F(ElementsScriptStream, SaveDecidesByTheFileItWrites)
{
    const struct
    {
        const char* file;
        const char* title;
        const char* meta;
        const char* text;
    } cases[] = {
        {"page.htm", "<title>Fish & &lt;Chips&gt;</title>", "HTTP-EQUIV = \"a&quot;b\" content = \"x&quot;y\"",
         "say &quot;hi&quot;"},
        // Text as it stands; a quote inside a quoted value still as an entity, or it would end the value.
        {"page.QUIB", "<title>Fish & <Chips></title>", "HTTP-EQUIV = \"a&quot;b\" content = \"x&quot;y\"",
         "say \"hi\""},
    };
    for (const auto& c : cases) {
        auto page = LoadPage(kPage);
        const CString file = TempDir() + c.file;
        ASSERT_TRUE(page->SaveFile(file)) << c.file;
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(file, bytes));
        EXPECT_NE(bytes.find(c.title), std::string::npos) << c.file << "\n" << bytes;
        EXPECT_NE(bytes.find(c.meta), std::string::npos) << c.file << "\n" << bytes;
        EXPECT_NE(bytes.find(c.text), std::string::npos) << c.file << "\n" << bytes;
    }
}

TEST_F(ElementsScriptStream, MemoryStreamCarriesTheFlag)
{
    auto page = LoadPage(kPage);
    for (bool script : {false, true}) {
        CMemoryHtmlFormatter out;
        out.m_bScriptPage = script;
        page->WriteHtml(out);
        const std::string bytes = out.Take();
        EXPECT_EQ(bytes.find("say \"hi\"") != std::string::npos, script) << bytes;
        EXPECT_EQ(bytes.find("say &quot;hi&quot;") != std::string::npos, !script) << bytes;
        // An entity the page was written with is written back as it was, either way.
        EXPECT_NE(bytes.find("1 &lt; 2"), std::string::npos) << bytes;
    }
}

TEST_F(ElementsScriptStream, HttpEquivValueReadsBackAsWritten)
{
    auto page = LoadPage(kPage);
    ASSERT_EQ(page->m_metaTags.size(), 1u);
    EXPECT_EQ(page->m_metaTags[0]->m_strHttpEquiv, "a\"b");
    const CString file = TempDir() + "page.html";
    ASSERT_TRUE(page->SaveFile(file));
    CHTMLDoc again;
    ASSERT_TRUE(again.LoadFile(file));
    ASSERT_EQ(again.m_metaTags.size(), 1u);
    EXPECT_EQ(again.m_metaTags[0]->m_strHttpEquiv, "a\"b");
    EXPECT_EQ(again.m_metaTags[0]->m_strContent, "x\"y");
}
} // namespace

namespace {
// Every writer takes the mode from the stream it writes to, not from the page it stands in: an
// element written on its own (a copied selection, a captured applet text) into a script page's
// stream keeps its text, and into an HTML stream encodes it, in either order.
TEST_F(ElementsScriptStream, ElementsWrittenOnTheirOwnFollowTheirStream)
{
    auto page = LoadPage("<p><a href=\"x.quib?a=<%=n%>\" title='\"t\"'>1 < 2</a></p>");
    CHtmlNode* paragraph = page->GetChildCount() > 0 ? page->GetChildAt(0) : nullptr;
    ASSERT_NE(paragraph, nullptr);
    const struct
    {
        bool script;
        const char* href;
        const char* title;
        const char* text;
    } cases[] = {
        {true, "HREF=\"x.quib?a=<%=n%>\"", "title=\"&quot;t&quot;\"", ">1 < 2<"},
        {false, "HREF=\"x.quib?a=&lt;%=n%&gt;\"", "title=\"&quot;t&quot;\"", ">1 &lt; 2<"},
        {true, "HREF=\"x.quib?a=<%=n%>\"", "title=\"&quot;t&quot;\"", ">1 < 2<"},
    };
    for (const auto& c : cases) {
        const std::string written = WriteNode(*paragraph, c.script);
        EXPECT_NE(written.find(c.href), std::string::npos) << c.script << "\n" << written;
        EXPECT_NE(written.find(c.title), std::string::npos) << c.script << "\n" << written;
        EXPECT_NE(written.find(c.text), std::string::npos) << c.script << "\n" << written;
    }
}
} // namespace
