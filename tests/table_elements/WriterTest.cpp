// What tables write: each attribute's fragment, and whole fixture pages against their golden
// output, which must also read back to themselves (through the page-roundtrip tool too).

#include "TableTestUtil.h"

#include "platform/core/File.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace tabletest;

namespace {
// Tables are turned back into HTML and compared byte for byte, blanks included, with the text
// expected. The checks widen from one cell, to a table with its rows, to whole fixture pages,
// which are written both in this process and by the separate page-roundtrip program. Most table
// cases go through TableHtml, which loads markup, takes the first table and writes only that node.
class TableElementsWriter : public TwTest
{
protected:
    void TearDown() override { TwTest::TearDown(); }
};

// The written table of a page that holds one.
std::string TableHtml(const std::string& html, bool scriptPage = false)
{
    // The page has to stay in a local variable, because the table is a plain pointer into it.
    auto page = LoadPage(html);
    CTable1* table = FirstTable(*page);
    // Markup without a table yields a text that no expected output equals, so the comparison fails
    // readably.
    return table ? WriteNode(*table, scriptPage) : std::string("(no table)");
}
} // namespace

TEST_F(TableElementsWriter, CellFragments)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the cases capture nothing.
        void (*change)(CCellAttributes&);
        const char* html;
    };
    // Width and height modes are 0 for pixels and 1 for percent, so 50 in mode 1 is written as
    // 50%. The doubled and trailing blanks are part of the expected output.
    const Case cases[] = {
        {"plain", [](CCellAttributes&) {}, "<td ></td>"},
        {"header", [](CCellAttributes& a) { a.m_nHeader = 1; }, "<th ></th>"},
        {"percent width", [](CCellAttributes& a) { a.m_nWidthMode = 1, a.m_nWidth = 50; }, "<td  width=50%></td>"},
        {"pixel width", [](CCellAttributes& a) { a.m_nWidthMode = 0, a.m_nWidth = 80; }, "<td  width=80></td>"},
        {"height 0 is still written", [](CCellAttributes& a) { a.m_nHeightMode = 0, a.m_nHeight = 0; },
         "<td  height=0 ></td>"},
        {"spans", [](CCellAttributes& a) { a.m_nColumnSpan = 2, a.m_nRowSpan = 3; }, "<td colspan=2 rowspan=3 ></td>"},
        {"alignments", [](CCellAttributes& a) { a.m_nAlign = 2, a.m_nVerticalAlign = 2; },
         "<td  align = right valign = middle></td>"},
        {"no wrap", [](CCellAttributes& a) { a.m_nWrap = 0; }, "<td  nowrap></td>"},
        {"colour", [](CCellAttributes& a) { a.m_nBackground = 0x00FF00; }, "<td  bgcolor=\"LIME\"></td>"},
        {"name with a quote", [](CCellAttributes& a) { a.m_strName = "a\"b"; }, "<td  name=\"a&quot;b\" ></td>"},
    };
    for (const Case& c : cases) {
        // One column so the spans stay inside the grid only where the case sets none.
        CTable1 table;
        table.CreateGrid(1, 1);
        CTableCell* cell = table.GetCell(0, 0);
        CCellAttributes record;
        // The record is filled from the cell first, so each case changes just the fields it names
        // and the rest go back as they were.
        cell->GetAttributes(record);
        c.change(record);
        cell->SetAttributes(record, nullptr);
        CMemoryHtmlFormatter out(false);
        cell->WriteHtml(out);
        EXPECT_EQ(out.Take(), c.html) << c.what;
    }
    // A placeholder writes nothing at all.
    auto page = LoadPage("<table><tr><td colspan=2>a</table>");
    // The slot at 0,1 is covered by the first cell's colspan of 2. Writing a tag for it as well
    // would add a cell to the row when the page is read again.
    CMemoryHtmlFormatter out(false);
    FirstTable(*page)->GetCell(0, 1)->WriteHtml(out);
    EXPECT_EQ(out.Take(), "");
}

TEST_F(TableElementsWriter, TableAndRowFragments)
{
    // The input leaves out the closing cell and row tags and the output supplies them. A border
    // attribute without a value comes out as border=1, while a table without any border attribute
    // writes none.
    const struct
    {
        const char* what;
        const char* html;
        const char* written;
    } cases[] = {
        {"no border, padding, spacing or width given", "<table><tr><td>x</table>",
         "\n<table >\n<tr ><td >x</td></tr></table>"},
        {"border 0", "<table border=0 width=10><tr><td>x</table>",
         "\n<table  border=0  width=10>\n<tr ><td >x</td></tr></table>"},
        {"padding and spacing", "<table cellpadding=4 cellspacing=0 border><tr><td>x</table>",
         "\n<table  border=1  cellpadding=4  cellspacing=0 >\n<tr ><td >x</td></tr></table>"},
        {"caption and name", "<table name=\"t<1\" width=50%><caption align=top>A &lt; B</caption><tr><td>x</table>",
         "\n<table  name=\"t&lt;1\"  width=50% ><caption  align = top>A &lt; B</caption>\n<tr ><td "
         ">x</td></tr></table>"},
        {"a row without height writes none", "<table width=1><tr align=center valign=top nowrap><td>x</table>",
         "\n<table  width=1>\n<tr  align = center valign = top nowrap ><td >x</td></tr></table>"},
        {"attributes the model does not know are kept",
         "<table class=grid width=1><tr class=odd><td class=c style=\"x:y\">x</table>",
         "\n<table  width=1 class=grid>\n<tr  class=odd><td  class=c style=\"x:y\">x</td></tr></table>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TableHtml(c.html), c.written) << c.what;
}

TEST_F(TableElementsWriter, ScriptPagesWriteNamesAsTheyAre)
{
    // The flag comes from the page's path, not from its content. With it set, the angle brackets
    // in a name stay as they are, whereas the ordinary page above writes "t<1" as "t&lt;1".
    EXPECT_EQ(TableHtml("<table name=\"<%=n%>\" width=1><tr><td name=\"<%=c%>\">x</table>",
                        CHtmlNode::IsScriptPagePath("/web/page.QUIB")),
              "\n<table  name=\"<%=n%>\"  width=1>\n<tr ><td  name=\"<%=c%>\" >x</td></tr></table>");
}

TEST_F(TableElementsWriter, FixturePagesWriteTheirGoldenOutputAndReadBackToIt)
{
    // On Linux this link leads to the running test program. The tool is looked up from there: a
    // program at build/tests/run gives build/bin/page-roundtrip.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string tool = (self.parent_path().parent_path() / "bin" / "page-roundtrip").string();
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    int pages = 0;
    // The iterator does not descend, so the golden folder inside this one is not searched. For
    // page.html the expected output is golden/page.html.out.
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath("tables").str())) {
        if (entry.path().extension() != ".html") continue;
        ++pages;
        const std::string name = entry.path().filename().string();
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(entry.path().string().c_str(), bytes)) << name;
        const std::string once = WritePage(*LoadPage(bytes));
        ExpectMatchesGolden(once, FixturePath(("tables/golden/" + name + ".out").c_str()));
        // The fixture itself may differ from what is written, but the written form must be stable:
        // loading and writing it once more changes nothing.
        EXPECT_TRUE(SameBytes(once, WritePage(*LoadPage(once)))) << name;
        // The tool, twice: its second output is its first.
        const std::string first = (TempDir() + "first.html").str(), second = (TempDir() + "second.html").str();
        // The single quotes keep paths with blanks together in the shell. A result of 0 means that
        // the tool ran and reported success.
        ASSERT_EQ(std::system(("'" + tool + "' '" + entry.path().string() + "' '" + first + "'").c_str()), 0) << name;
        ASSERT_EQ(std::system(("'" + tool + "' '" + first + "' '" + second + "'").c_str()), 0) << name;
        std::string firstBytes, secondBytes;
        ASSERT_TRUE(ReadWholeFile(first.c_str(), firstBytes));
        ASSERT_TRUE(ReadWholeFile(second.c_str(), secondBytes));
        // Ties the tool to the code in this process: both must produce the same bytes from the
        // same fixture.
        EXPECT_TRUE(SameBytes(once, firstBytes)) << name;
        EXPECT_TRUE(SameBytes(firstBytes, secondBytes)) << name;
    }
    // An empty or misplaced fixture folder would run no checks and pass, so a minimum number of
    // pages is required.
    EXPECT_GE(pages, 4);
}
