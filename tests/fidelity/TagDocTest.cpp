// The tag-record document (every style rebuild and page import goes through it) keeps what a page
// means: empty attribute values, bare attributes, and the corpus of real pages.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Paths.h"
#include "tagdoc/TagDocument.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include "tests/tagdoc/PageStream.h"

namespace {

std::string LoadAndSave(const std::string& bytes)
{
    CTagDocument doc("page.html");
    CTagLoader(doc).LoadBytes(bytes);
    std::string saved;
    EXPECT_TRUE(CTagSaver(doc).SaveToBytes(saved));
    return saved;
}

class FidelityTagDoc : public TwTest
{
};

} // namespace

TEST_F(FidelityTagDoc, EmptyAndBareAttributesAreKept)
{
    const struct
    {
        const char* page;
        const char* kept;
    } cases[] = {
        {"<html><body><form><input name=a value=\"\"></form></body></html>", "value=\"\""},
        {"<html><body><a href=\"\" title=\"\">x</a></body></html>", "title=\"\""},
        {"<html><body><a href=\"\">x</a></body></html>", "href=\"\""},
        {"<html><head><meta name=\"k\" content=\"\"></head><body>x</body></html>", "content=\"\""},
        {"<html><body><table border><tr><td>x</td></tr></table></body></html>", "border"},
        {"<html><body><img src=\"a.gif\" alt=\"\" title=\"\"></body></html>", "title=\"\""},
        {"<html><body><select name=s size=1><option value=\"\">none</option></select></body></html>", "value=\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string once = LoadAndSave(c.page);
        EXPECT_NE(once.find(c.kept), std::string::npos) << once;
        EXPECT_EQ(ComparePageStreams(c.page, once), "");
        EXPECT_EQ(LoadAndSave(once), once);
    }
}

// The real pages of the fidelity corpus mean the same after a load and save, which is a fixpoint.
TEST_F(FidelityTagDoc, CorpusPagesKeepTheirMeaning)
{
    const std::vector<CString> names = ListFolder(FixturePath("corpus/"), "*.html", ListKind::Files);
    ASSERT_GE(names.size(), 50u);
    for (const CString& name : names) {
        SCOPED_TRACE(name.c_str());
        const std::string original = ReadBytes(FixturePath("corpus/") + name);
        const std::string once = LoadAndSave(original);
        EXPECT_EQ(ComparePageStreams(original, once), "");
        EXPECT_TRUE(SameBytes(once, LoadAndSave(once)));
    }
}
