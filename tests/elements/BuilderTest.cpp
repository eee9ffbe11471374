/*
 * Loads HTML text and fixture files into pages and checks the resulting element tree, the page's
 * parts and the HTML written back. Tree cases go through ShapeOfBody, which loads a page and has
 * Shape render each top-level node as nested class names with quoted text, so that a whole
 * expected tree fits in one string. The other tests compare or search what WritePage returns, or
 * load it again. The end marker, a node of type EOD, is left out of the shapes and has checks of
 * its own.
 */
#include "PageTestUtil.h"

#include "elements/Blocks.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/TString.h"
#include "elements/TreeBuilder.h"
#include "platform/htmlparse/HtmlParser.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace ElementType;

namespace {
// "CClass(child child)" with text runs as their quoted text; markers and the end marker left out.
std::string Shape(const CHtmlNode* node)
{
    if (node->IsType(TString)) return "\"" + static_cast<const CTString*>(node)->GetText().str() + "\"";
    // An unknown tag shows as the tag itself instead of a class name, attributes included, so a
    // div with a class and its end tag appear as two siblings around their text.
    if (node->IsType(Unknown)) {
        auto* tag = static_cast<const CUnknown*>(node);
        return std::string(tag->m_bEndTag ? "</" : "<") + tag->m_strText.str() + ">";
    }
    std::string out = node->GetClassName();
    // Nodes that are not composites stop at the bare name, while a composite without children
    // still gets its parentheses: CLineBrk against CAnchor().
    if (!node->IsType(Composite)) return out;
    out += "(";
    bool first = true;
    for (const CHtmlNode* child : static_cast<const CComposite*>(node)->GetChildren()) {
        // Skipped before the separator is handled, so a leading marker leaves no stray space in
        // the shape.
        if (child->IsStructuralMarker()) continue;
        // No expected shape contains an exclamation mark, so one wrong parent link is enough to
        // fail the comparison.
        if (child->GetParent() != node) out += "!"; // parent links must agree with the lists
        if (!first) out += " ";
        first = false;
        out += Shape(child);
    }
    return out + ")";
}

std::string ShapeOfBody(const std::string& html)
{
    auto page = LoadPage(html);
    std::string out;
    for (const CHtmlNode* child : page->GetChildren()) {
        if (child->IsType(EOD)) continue;
        if (!out.empty()) out += " ";
        out += Shape(child);
    }
    return out;
}

class ElementsBuilder : public TwTest
{
protected:
    void TearDown() override { TwTest::TearDown(); }
};
} // namespace

TEST_F(ElementsBuilder, FixturePagesWriteTheirGoldenOutput)
{
    int checked = 0;
    // The iteration order is unspecified, which does no harm because each page is compared with
    // the golden file of its own name. Subfolders, the golden one among them, are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath("elements").str())) {
        if (entry.is_directory()) continue;
        const std::string path = entry.path().string();
        const std::string name = entry.path().filename().string();
        CHTMLDoc page;
        ASSERT_TRUE(page.LoadFile(path.c_str())) << name;
        // Whether the page is written as a script page is decided from the fixture's path, so
        // renaming a fixture can change the output expected of it.
        const std::string written = WritePage(page, CHtmlNode::IsScriptPagePath(path.c_str()));
        ExpectMatchesGolden(written, FixturePath(("elements/golden/" + name + ".out").c_str()));
        // Saving under the fixture's name writes the same bytes.
        CString saved = TempDir() + name.c_str();
        ASSERT_TRUE(page.SaveFile(saved));
        EXPECT_TRUE(SameBytes(written, ReadBytes(saved))) << name;
        ++checked;
    }
    // Without a lower bound, an emptied fixture folder would let the loop check nothing and the
    // test pass.
    EXPECT_GE(checked, 8);
}

TEST_F(ElementsBuilder, TreeShapes)
{
    struct Case
    {
        const char* what;
        const char* html;
        // In Shape's notation, with top-level nodes separated by a space. A name without
        // parentheses may still have content: the table's lives in its cells, which Shape does not
        // visit.
        const char* shape;
    };
    const Case cases[] = {
        {"pre text cut at every kind of line break", "<pre>a\r\nb\rc\nd\n</pre>",
         "CTextBlock(\"a\" CLineBrk \"b\" CLineBrk \"c\" CLineBrk \"d\" CLineBrk)"},
        {"a name alone is a target", "<p><a name=top></a>x</p>", "CTextBlock(CTarget \"x\")"},
        {"a name with content is a link", "<p><a name=top>x</a></p>", "CTextBlock(CAnchor(\"x\"))"},
        {"a link without content stays", "<p><a href=x.html name=n></a>y</p>", "CTextBlock(CAnchor() \"y\")"},
        {"a link directly in a list gets an item", "<ul><a href=x>l</a><li>i</ul>",
         "CUnNumList(CListItem(CTextBlock(CAnchor(\"l\"))) CListItem(CTextBlock(\"i\")))"},
        {"paragraphs with content stay apart", "<p>one<p>two", "CTextBlock(\"one\") CTextBlock(\"two\")"},
        {"an empty paragraph is reused", "<p><p>two", "CTextBlock(\"two\")"},
        {"another alignment starts a new block", "<p align=center>a<p align=right>b",
         "CTextBlock(\"a\") CTextBlock(\"b\")"},
        {"center ends the open paragraph at both ends and stays the tags it is", "<p>a<center>b</center>c",
         "CTextBlock(\"a\") CTextBlock(<center> \"b\") CTextBlock(</center> \"c\")"},
        {"nested lists", "<ul><li>a<ol><li>b</ol></ul>",
         "CUnNumList(CListItem(CTextBlock(\"a\") COrderList(CListItem(CTextBlock(\"b\")))))"},
        {"a stray item gets a list", "<li>x", "CUnNumList(CListItem(CTextBlock(\"x\")))"},
        {"rules and block quotes leave the paragraph", "<p>a<hr>b<blockquote>q</blockquote>",
         "CTextBlock(\"a\") CHorRule CTextBlock(\"b\") CBlockQuote(CTextBlock(\"q\"))"},
        {"unknown tags pass through inline", "<div class=x>t</div>", "CTextBlock(<div class=x> \"t\" </div>)"},
        {"a table is one element; its content lives in its cells",
         "<p>a<table border=1><tr><td><ul><li>i</ul></td></tr></table>", "CTextBlock(\"a\") CTable1"},
        {"applets keep their inner text", "<applet code=a><param name=p value=v>alt <b>text</b></applet>",
         "CTextBlock(CApplet(CApplet))"},
        {"comments of both kinds", "<!-- c --><!-- tagname=\"T\" -->", "CTextBlock(CComment CComment)"},
        {"images and image inputs", "<img src=a.gif><input type=image src=b.gif>", "CTextBlock(CImage CImage)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeOfBody(c.html), c.shape) << c.what;
}

TEST_F(ElementsBuilder, PageParts)
{
    auto page =
        LoadPage("<html version=\"2.0\"><head><title>T</title><meta name=a content=b><!-- h --></head>"
                 "<body bgcolor=red><a name=one>x</a><a name=two></a><h1 name=three>h</h1>"
                 "<map name=m><area href=a.html coords=\"1,2,3,4\"></map><noframes>nf</noframes></body></html>");
    // The version keeps the equals sign and quotes of the source, whereas the title and the meta
    // content are kept bare.
    EXPECT_EQ(page->m_strVersion, "=\"2.0\"");
    EXPECT_EQ(page->m_strTitle, "T");
    ASSERT_EQ(page->m_metaTags.size(), 1u);
    EXPECT_EQ(page->m_metaTags[0]->m_strContent, "b");
    // The title and the meta tag have places of their own, so the comment is the one item left in
    // this list.
    ASSERT_EQ(page->m_headItems.size(), 1u);
    EXPECT_TRUE(page->m_headItems[0].m_bComment);
    ASSERT_NE(page->GetBody(), nullptr);
    // Colours hold red in the low byte, so red is 0x0000FF and not 0xFF0000.
    EXPECT_EQ(page->GetBody()->m_bgColor, 0x0000FFu);
    EXPECT_EQ(page->GetTextColor(), 0u);
    // Names are listed in page order whether they come from a link with content, an empty target
    // or a heading.
    EXPECT_EQ(page->GetNameList(), (std::list<CString>{"one", "two", "three"}));
    ASSERT_EQ(page->GetImageMaps().size(), 1u);
    EXPECT_EQ(page->GetImageMaps()[0]->m_areas[0].m_nShape, 0) << "an area without a shape is a rectangle";
    ASSERT_NE(page->GetLastChild(), nullptr);
    EXPECT_TRUE(page->GetLastChild()->IsType(EOD));
    // The noframes content passes through while frames are not modelled.
    EXPECT_NE(WritePage(*page).find("<noframes>nf</noframes>"), std::string::npos);
}

TEST_F(ElementsBuilder, EmptyOrUnreadablePageIsAnEmptyPage)
{
    CHTMLDoc page;
    CString error;
    // A failed load still leaves a usable page: it reports false and fills in the error, yet the
    // page counts as loaded and holds its end marker.
    EXPECT_FALSE(page.LoadFile(TempDir() + "missing.html", &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(page.m_bLoaded);
    ASSERT_EQ(page.GetChildCount(), 1);
    EXPECT_TRUE(page.GetFirstChild()->IsType(EOD));

    auto empty = LoadPage("");
    ASSERT_EQ(empty->GetChildCount(), 1);
    EXPECT_EQ(WritePage(*empty), "<html>\r\n<head>\r\n</head>\r\n\r\n<body>\r\n\r\n</body>\r\n\r\n</html>\r\n");
}

TEST_F(ElementsBuilder, CollectedTextUsesCrLf)
{
    HtmlParser* parser = CreateParser(64);
    ParseNode* root = nullptr;
    ParseNode* head = nullptr;
    ASSERT_TRUE(ParseBuffer(&root, &head, parser, "<textarea>a\nb</textarea><pre>c\nd</pre>", kHtmlTagTable,
                            kHtmlTagTableRows));
    // Each line feed becomes a carriage return and line feed, and nothing is put between the two
    // elements, so the b that ends the first meets the c that starts the second.
    EXPECT_EQ(CollectParsedText(root), "a\r\nbc\r\nd");
    // ParseBuffer hands back two separate trees, and the test has to free both as well as the
    // parser block.
    FreeParseSubtree(root);
    FreeParseSubtree(head);
    FreeParserBlock(parser);
}

TEST_F(ElementsBuilder, DeepNestingStaysWithinBounds)
{
    // Nesting past what a page holds adds content where the cursor stands: no deep recursion
    // when the page is written or freed, and the text stays.
    std::string html;
    // Four elements are opened per round and none is closed, which asks for 80000 levels of
    // nesting.
    for (int i = 0; i < 20000; ++i)
        html += "<ul><li><blockquote><a href=x>";
    html += "deepest";
    auto page = LoadPage(html);
    int depth = 0;
    // Climbs the parent links from the first leaf instead of descending recursively; the count
    // includes that leaf.
    for (CHtmlNode* node = page->FindFirstLeaf(page.get()); node; node = node->GetParent())
        ++depth;
    EXPECT_LE(depth, 210);
    EXPECT_NE(WritePage(*page).find("deepest"), std::string::npos);
}

TEST_F(ElementsBuilder, MutatedPagesBuildAndWrite)
{
    // Cut, doubled and scrambled pieces of the fixtures: every one loads into a sound page (ending
    // in its end marker) that writes a whole page, and that page loads again.
    std::string corpus;
    for (const char* name : {"elements/misnest.html", "elements/tables.html", "elements/comments.html",
                             "pages/malformed.htm", "pages/forms.htm"}) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(FixturePath(name), bytes));
        corpus += bytes;
    }
    // The fixed seed repeats the same edits on every run, so a failing round number can be
    // reproduced. Adding or removing a call to random changes every page after it.
    std::mt19937 random(7);
    for (int round = 0; round < 150; ++round) {
        std::string page = corpus;
        for (int edit = 0; edit < 20; ++edit) {
            // The page is never empty here, so the modulo is valid and the position lies inside
            // the text. The length may be 0 or run past the end; erase and substr cut it short
            // there.
            size_t at = random() % page.size();
            size_t length = random() % 40;
            switch (random() % 4) {
            case 0: page.erase(at, length); break;
            case 1: page.insert(at, page.substr(random() % page.size(), length)); break;
            // The literal has ten characters, so the index 0 to 9 never picks its terminating
            // null.
            case 2: page[at] = "<>/\"= \r\n&;"[random() % 10]; break;
            default: page.insert(at, "</"); break;
            }
            // An erase can take the last characters; one character is put back so that the next
            // edit has a position to choose.
            if (page.empty()) page = "<";
        }
        auto built = LoadPage(page);
        ASSERT_NE(built->GetLastChild(), nullptr);
        EXPECT_TRUE(built->GetLastChild()->IsType(EOD)) << "round " << round;
        const std::string once = WritePage(*built);
        // The closing text is 11 characters long: two line breaks of two each and the seven of the
        // end tag. Finding it at size minus 11 means that nothing follows it.
        EXPECT_EQ(once.rfind("\r\n</html>\r\n"), once.size() - 11) << "round " << round;
        EXPECT_FALSE(RoundTrip(once).empty());
    }
}
