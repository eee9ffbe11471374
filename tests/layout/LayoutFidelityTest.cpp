// The view shows pages as a browser lays them out: list numbering, definition lists, rows of
// pictures and words with no place to break, and the end of an overflowing line.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/Relayout.h"

namespace {

struct Laid
{
    Laid(const std::string& html, int width)
    {
        EXPECT_TRUE(page.LoadBuffer(html)) << html;
        LayoutInto(page, list, canvas, width);
    }
    // The index of the line that holds each box of the given kind, in page order.
    std::vector<int> LinesOf(std::uint32_t type) const
    {
        std::vector<int> lines;
        int index = 0;
        for (const auto& line : list.GetLines()) {
            for (const auto& box : line->GetBoxes())
                if (box->GetElement() && box->GetElement()->IsType(type)) lines.push_back(index);
            ++index;
        }
        return lines;
    }
    std::vector<std::string> Bullets() const
    {
        std::vector<std::string> texts;
        for (const auto& line : list.GetLines())
            for (const auto& box : line->GetBoxes())
                if (box->GetElement() && box->GetElement()->IsType(ElementType::Bullet) &&
                    !static_cast<const CBullet*>(box->GetElement())->m_strText.IsEmpty())
                    texts.emplace_back(static_cast<const CBullet*>(box->GetElement())->m_strText);
        return texts;
    }

    // The line and left edge of the box that shows the word.
    std::pair<int, int> PlaceOf(const std::string& word) const
    {
        int index = 0;
        for (const auto& line : list.GetLines()) {
            for (const auto& box : line->GetBoxes())
                if (box->GetElement() && box->GetElement()->IsType(ElementType::TString)) {
                    const std::string text(static_cast<const CTString*>(box->GetElement())->GetText());
                    if (text.substr(static_cast<std::size_t>(box->GetStart()),
                                    static_cast<std::size_t>(box->GetEnd() - box->GetStart())) == word)
                        return {index, box->m_x};
                }
            ++index;
        }
        return {-1, -1};
    }

    CHTMLDoc page;
    CCanvas canvas;
    CLineList list;
};

TEST(FidelityView, OrderedListsAreNumberedAsInABrowser)
{
    struct Case
    {
        const char* html;
        std::vector<std::string> numbers;
    } cases[] = {
        {"<ol><li>a<li>b</ol>", {"1.  ", "2.  "}},
        {"<ol start=5><li>a<li>b</ol>", {"5.  ", "6.  "}},
        {"<ol start=0><li>a<li>b</ol>", {"0.  ", "1.  "}},
        {"<ol start=-2><li>a<li>b<li>c</ol>", {"-2.  ", "-1.  ", "0.  "}},
        {"<ol start=8><li>a<li>b<li>c</ol>", {"8.  ", "9.  ", "10. "}},
        {"<ol><li value=3>a<li>b<li value=10>c<li>d</ol>", {"3.  ", "4.  ", "10. ", "11. "}},
        {"<ol start=7><li>a<li VALUE=\"2\">b<li>c</ol>", {"7.  ", "2.  ", "3.  "}},
        {"<ol><li value=0>a<li>b</ol>", {"0.  ", "1.  "}},
        {"<ol><li value=x>a<li class=c>b</ol>", {"1.  ", "2.  "}},
        {"<ol start=4><li>a<li>b<ol><li value=9>c<li>d</ol></li><li>e</ol>", {"4.  ", "5.  ", "9.  ", "10. ", "6.  "}},
        // A list directly in a list: no number of its own, and the outer count goes on after it.
        {"<ol><li>a</li><ol><li>a.1</li><li>a.2</li></ol><li>b</li></ol>", {"1.  ", "1.  ", "2.  ", "2.  "}},
        {"<ol start=16><li>p</li><ol><li>q</li></ol><li>r</li></ol>", {"16. ", "1.  ", "17. "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        Laid laid(std::string("<html><body>") + c.html + "</body></html>", 400);
        EXPECT_EQ(laid.Bullets(), c.numbers);
    }
}

TEST(FidelityView, AListStartingAtZeroOrBelowKeepsItsStartWhenSaved)
{
    for (int start : {0, -3, 5}) {
        SCOPED_TRACE(start);
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadBuffer("<html><body><ol start=" + std::to_string(start) + "><li>a</ol></body></html>"));
        const std::string path = ::testing::TempDir() + "fidelity-ol-start.html";
        ASSERT_TRUE(page.SaveFile(path.c_str()));
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_NE(bytes.str().find("START=" + std::to_string(start)), std::string::npos) << bytes.str();
    }
}

// Pictures of 60 pixels at a width of 150: a browser breaks a line only where a blank (or a tag
// that ends the line) leaves a place; with none, the row overflows the page.
TEST(FidelityView, NoBreakBetweenPicturesOrWordsWithoutABlank)
{
    const std::string img = "<img src=\"x.gif\" width=60 height=20>";
    struct Case
    {
        std::string html;
        std::vector<int> imageLines; // the line of each picture
        int paraEndLine;             // the line of the first paragraph's end
    } cases[] = {
        {"<p>" + img + img + img + "</p>", {0, 0, 0}, 0},
        {"<p>aa" + img + img + "bb</p>", {0, 0}, 0},
        {"<p>" + img + "bb " + img + img + "</p>", {0, 1, 1}, 1},
        {"<p>" + img + " " + img + " " + img + "</p>", {0, 0, 1}, 1},
        {"<p>aa " + img + img + img + "</p>", {1, 1, 1}, 1},
        {"<p><b>aa</b>" + img + "<a href=\"x\">" + img + img + "</a></p>", {0, 0, 0}, 0},
        {"<p><span>" + img + "</span><span>" + img + "</span>" + img + "</p>", {0, 0, 0}, 0},
        {"<p>" + img + "</p><p>" + img + "</p><p>" + img + "</p>", {0, 1, 2}, 0},
        {"<p><img src=\"x.gif\" width=60 height=20 align=left>" + img + img + "</p>", {0, 0, 0}, 0},
        {"<table><tr><td>" + img + img + img + "</td></tr></table>", {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        Laid laid("<html><body>" + c.html + "</body></html>", 150);
        SCOPED_TRACE(DumpLineList(laid.list));
        if (c.paraEndLine >= 0) {
            const std::vector<int> ends = laid.LinesOf(ElementType::ParaBrk);
            ASSERT_FALSE(ends.empty());
            EXPECT_EQ(ends.front(), c.paraEndLine);
            EXPECT_EQ(laid.LinesOf(ElementType::Image), c.imageLines);
        } else {
            // In a table cell: the cell's own lines hold the pictures, and the cell is as wide as
            // the row, not as wide as one picture.
            const std::vector<int> tables = laid.LinesOf(ElementType::Table1);
            ASSERT_EQ(tables.size(), 1u);
            EXPECT_GE(laid.list.m_nContentWidth, 180);
        }
    }
}

// A word wider than the page overflows its line; the paragraph's end stays on that line and the
// next paragraph follows right below it, with no empty line in between.
TEST(FidelityView, AnOverflowingLineEndsWhereItsContentEnds)
{
    const char* pages[] = {
        "<p>averyveryverylongwordindeed</p><p>next</p>",
        "<p>averyveryverylongwordindeed </p><p>next</p>",
        "<p>short averyveryverylongwordindeed</p><p>next</p>",
        "<p>averyveryverylongwordindeed<br>next</p>",
    };
    for (const char* html : pages) {
        SCOPED_TRACE(html);
        Laid laid(std::string("<html><body>") + html + "</body></html>", 60);
        SCOPED_TRACE(DumpLineList(laid.list));
        int longLine = -1, nextLine = -1, index = 0;
        for (const auto& line : laid.list.GetLines()) {
            for (const auto& box : line->GetBoxes())
                if (box->GetElement() && box->GetElement()->IsType(ElementType::TString)) {
                    const std::string text(static_cast<const CTString*>(box->GetElement())->GetText());
                    const std::string piece = text.substr(static_cast<std::size_t>(box->GetStart()),
                                                          static_cast<std::size_t>(box->GetEnd() - box->GetStart()));
                    if (piece.find("averyvery") != std::string::npos) longLine = index;
                    if (piece.find("next") != std::string::npos) nextLine = index;
                }
            ++index;
        }
        ASSERT_GE(longLine, 0);
        EXPECT_EQ(nextLine, longLine + 1);
        const auto& line = *laid.list.GetLines().at(static_cast<std::size_t>(longLine));
        EXPECT_FALSE(line.GetBoxes().empty());
        EXPECT_TRUE(line.GetBoxes().back()->GetElement()->IsType(ElementType::Break) ||
                    line.GetBoxes().back()->GetElement()->IsType(ElementType::LineBrk));
    }
}

// A definition list's descriptions are indented and its terms are not; terms, descriptions and
// divisions each begin a line, as in a browser. Each word stands alone in its run here.
TEST(FidelityView, DescriptionsAreIndentedAndTermsBeginTheirOwnLines)
{
    struct Case
    {
        const char* html;
        std::vector<std::pair<std::string, int>> lefts; // each word and its left edge, line by line
    } cases[] = {
        {"<dl><dt>Term</dt><dd>Desc</dd></dl><p>After</p>", {{"Term", 0}, {"Desc", 30}, {"After", 0}}},
        {"<dl><dt>Term<dd>Desc<dt>Second<dd>More</dl><p>After</p>",
         {{"Term", 0}, {"Desc", 30}, {"Second", 0}, {"More", 30}, {"After", 0}}},
        {"<dl><dt>A<dd>B<dl><dt>C<dd>D</dl>E</dd></dl><p>F</p>",
         {{"A", 0}, {"B", 30}, {"C", 30}, {"D", 60}, {"E", 30}, {"F", 0}}},
        {"<dl><dd>One<dd>Two</dl><p>Three</p>", {{"One", 30}, {"Two", 30}, {"Three", 0}}},
        {"<p><dd>Alone</dd>Next</p>", {{"Alone", 30}, {"Next", 0}}},
        {"<p><div>one</div><div>two</div>three</p>", {{"one", 0}, {"two", 0}, {"three", 0}}},
        {"<ul><li>Item<dl><dt>T<dd>D</dl></ul>", {{"Item", 47}, {"T", 47}, {"D", 77}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        Laid laid(std::string("<html><body>") + c.html + "</body></html>", 400);
        SCOPED_TRACE(DumpLineList(laid.list));
        int previousLine = -1;
        for (const auto& [word, left] : c.lefts) {
            const auto [line, x] = laid.PlaceOf(word);
            EXPECT_EQ(x, left) << word;
            EXPECT_GT(line, previousLine) << word;
            previousLine = line;
        }
        // One paragraph's ancestors do not say how far the tags before it indent it: an edit of
        // the first words, which stands among such tags, still leaves the lines a full layout makes.
        EXPECT_TRUE(laid.list.m_bTagIndents || std::string(c.html).find("dd") == std::string::npos);
        if (laid.list.m_bTagIndents) {
            CTString* run = nullptr;
            for (const auto& box : laid.list.GetLines().front()->GetBoxes())
                if (!run && box->GetElement()->IsType(ElementType::TString))
                    run = static_cast<CTString*>(box->GetElement());
            ASSERT_NE(run, nullptr);
            run->SetText(std::string(run->GetText()).append(" grows into several words").c_str());
            RelayoutElement(laid.page, laid.list, laid.canvas, run);
            CLineList full;
            LayoutInto(laid.page, full, laid.canvas, 400);
            EXPECT_EQ(DumpLineList(laid.list), DumpLineList(full));
        }
    }
}

} // namespace

namespace {

// A "center" kept as its tags centres the paragraphs and the table between them, and what follows
// the end tag is left-aligned again. (The cells' own flows start at the cells' own alignment, as
// in a browser showing a page without a doctype.)
TEST(FidelityView, CenterTagsCentreTheBlocksAndTablesBetweenThem)
{
    Laid laid("<html><body><p>before</p><p>Welcome</p><table width=100><tr><td>cell</td></tr></table>"
              "<p>after</p></body></html>",
              400);
    CHtmlNode* welcome = nullptr;
    CHtmlNode* table = nullptr;
    CHtmlNode* after = nullptr;
    for (const auto& line : laid.list.GetLines())
        for (const auto& box : line->GetBoxes()) {
            CHtmlNode* node = box->GetElement();
            if (node && node->IsType(ElementType::Table1)) table = node;
            if (node && node->IsType(ElementType::TString)) {
                const std::string text(static_cast<const CTString*>(node)->GetText());
                if (text == "Welcome") welcome = node->GetParent();
                if (text == "after") after = node->GetParent();
            }
        }
    ASSERT_TRUE(welcome && table && after);
    CComposite* parent = welcome->GetParent();
    ASSERT_EQ(parent, table->GetParent());
    parent->InsertChildBefore(welcome, new CUnknown("center", false), nullptr);
    parent->InsertChildBefore(after, new CUnknown("center", true), nullptr);
    LayoutInto(laid.page, laid.list, laid.canvas, 400);
    SCOPED_TRACE(DumpLineList(laid.list));

    const auto [welcomeLine, welcomeX] = laid.PlaceOf("Welcome");
    const auto [beforeLine, beforeX] = laid.PlaceOf("before");
    const auto [afterLine, afterX] = laid.PlaceOf("after");
    EXPECT_EQ(beforeX, 0);
    EXPECT_GT(welcomeX, 150);
    EXPECT_EQ(afterX, 0);
    const CLayoutBox* tableBox = nullptr;
    for (const auto& line : laid.list.GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() == table) tableBox = box.get();
    ASSERT_NE(tableBox, nullptr);
    EXPECT_EQ(tableBox->m_x, (400 - tableBox->m_nWidth) / 2);
    EXPECT_TRUE(laid.list.m_bTagIndents);
}

} // namespace
