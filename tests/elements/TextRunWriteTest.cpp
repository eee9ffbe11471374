/*
 * Writes text runs to memory and compares the bytes with one table that both tests share, first as
 * a page file and then as a server-script page. The helper also checks that FormatText gives the
 * same text for the same formatter, so a row covers both routes.
 */
#include "elements/MemoryFormatter.h"
#include "elements/TString.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class ElementsTextRunWrite : public ::testing::Test
{
protected:
    static std::string Written(const char* text, bool spaceEntity, bool scriptPage = false)
    {
        auto* run = new CTString(text);
        run->m_bSpaceEntity = spaceEntity;
        CMemoryHtmlFormatter out(false);
        out.m_bScriptPage = scriptPage;
        run->WriteHtml(out);
        const std::string written = out.Take();
        // The writer and the formatting of the text agree.
        EXPECT_EQ(written, run->FormatText(run->GetText(), out).str()) << text;
        // No parent holds the run, so it is released here, after the comparison above has read its
        // text.
        run->FreeIfUnreferenced();
        return written;
    }
};

struct Case
{
    const char* text;
    bool spaceEntity;
    const char* page;   // as written into a page file
    const char* script; // as written into a server-script page (no entities)
};

// In a row of spaces, the last stays plain and those before it become &nbsp;, so three spaces give
// two entities and a space. An "&" before a space stays, but before a letter it becomes &amp;.
// Script pages keep "&", "<" and quotes, yet still get &nbsp;.
const Case kCases[] = {
    {"", false, "", ""},
    {"plain words", false, "plain words", "plain words"},
    {"x ", false, "x ", "x "},
    {" ", false, " ", " "},
    {" ", true, "&nbsp;", "&nbsp;"},
    {"a b", true, "a b", "a b"},
    {"a  b", false, "a&nbsp; b", "a&nbsp; b"},
    {"a   b", false, "a&nbsp;&nbsp; b", "a&nbsp;&nbsp; b"},
    {"<b>", false, "&lt;b&gt;", "<b>"},
    {"say \"hi\"", false, "say &quot;hi&quot;", "say \"hi\""},
    {"Tom & Jerry", false, "Tom & Jerry", "Tom & Jerry"},
    {"&lt;", false, "&amp;lt;", "&lt;"},
    // The text is UTF-8: its characters go out as they are, whatever their bytes.
    {"\xC2\xA9 2026 \xC2\xAE\xE2\x84\xA2", false, "\xC2\xA9 2026 \xC2\xAE\xE2\x84\xA2",
     "\xC2\xA9 2026 \xC2\xAE\xE2\x84\xA2"},
    {"AT&T &copy M", false, "AT&amp;T &amp;copy M", "AT&T &copy M"},
    {"1 < 2  ", false, "1 &lt; 2&nbsp; ", "1 < 2&nbsp; "},
};
} // namespace

TEST_F(ElementsTextRunWrite, RunsAreWrittenEncodedWithTheirSpaces)
{
    for (const Case& c : kCases)
        EXPECT_EQ(Written(c.text, c.spaceEntity), c.page) << c.text;
}

TEST_F(ElementsTextRunWrite, ServerScriptPagesKeepTheCharacters)
{
    // If this path were not recognised as a script page, the "<b>" row would come out encoded and
    // fail.
    const bool scriptPage = CHtmlNode::IsScriptPagePath("/webs/shop/order.quib");
    for (const Case& c : kCases)
        EXPECT_EQ(Written(c.text, c.spaceEntity, scriptPage), c.script) << c.text;
}
