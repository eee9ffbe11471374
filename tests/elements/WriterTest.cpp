/*
 * Compares the exact bytes written for whole pages, body tags, inline elements, blocks and lists
 * with literal text. The element tables hold functions that build a node; the loop puts the node
 * into a fresh page before writing it, because the output depends on page state such as
 * m_bPreformatted. The last tests cover that state, the writing of marked nodes, and a page that
 * is loaded and written again.
 */
#include "PageTestUtil.h"

#include "elements/Blocks.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/TString.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
class ElementsWriters : public ::testing::Test
{
protected:
};

// Format 0 is written as a paragraph, 2 as pre, 4 as h2, and 10 without a tag of its own.
// Alignment 0 writes nothing, 2 is right and 3 is centre. Without a text the block has no child at
// all, which is what the rows for empty blocks need.
CTextBlock* Block(int format, int alignment = 0, const char* text = nullptr)
{
    auto* block = new CTextBlock(format, alignment);
    if (text) block->AddChild(new CTString(text), nullptr);
    return block;
}

// The page's children written between the body tags, as the page file has them.
std::string BodyOf(CHTMLDoc& page)
{
    // If either body tag is not found, the whole page is returned, so a failed comparison shows
    // everything that was written. The start is matched with its closing bracket, so a body tag
    // with attributes is not found.
    std::string all = WritePage(page);
    size_t start = all.find("<body>\r\n");
    size_t end = all.rfind("\r\n</body>");
    if (start == std::string::npos || end == std::string::npos) return all;
    // Skips the 8 characters of the body tag and its line end. In an empty page the end mark then
    // begins exactly here, and the result is an empty string.
    start += 8;
    return all.substr(start, end - start);
}
} // namespace

TEST_F(ElementsWriters, PageFrames)
{
    CHTMLDoc page;
    page.InitEmpty();
    EXPECT_EQ(WritePage(page), "<html>\r\n<head>\r\n</head>\r\n\r\n<body>\r\n\r\n</body>\r\n\r\n</html>\r\n");

    page.m_strTitle = "Fish & <Chips>";
    // The version carries its own equals sign; the writer puts it directly after the word
    // "version".
    page.m_strVersion = "=2.0";
    // The arguments are the HTTP-EQUIV name, the plain name and the content. Empty ones leave out
    // their attribute, so this tag is written with a name alone.
    page.m_metaTags.push_back(std::make_unique<CMetaTag>("", "keywords", ""));
    page.m_metaTags.push_back(std::make_unique<CMetaTag>("Refresh", "", "5; url=\"x\""));
    CHeadItem comment;
    comment.m_bComment = true;
    comment.m_strText = "kept";
    page.m_headItems.push_back(comment);
    CHeadItem tag;
    tag.m_strText = "link rel=stylesheet href=s.css";
    page.m_headItems.push_back(tag);
    // The head is written as title, head items, then meta tags, although the meta tags were added
    // before the head items. Head items get no line end, so the first meta tag follows the link on
    // the same line.
    EXPECT_EQ(WritePage(page), "<html version=2.0>\r\n<head>\r\n<title>Fish & &lt;Chips&gt;</title>\r\n"
                               "<!-- kept --><link rel=stylesheet href=s.css><meta name = \"keywords\">\r\n"
                               "<meta HTTP-EQUIV = \"Refresh\" content = \"5; url=&quot;x&quot;\">\r\n</head>\r\n"
                               "\r\n<body>\r\n\r\n</body>\r\n\r\n</html>\r\n");

    // A script page keeps its texts as they stand.
    EXPECT_NE(WritePage(page, CHtmlNode::IsScriptPagePath("/web/results.QUIB")).find("<title>Fish & <Chips></title>"),
              std::string::npos);
}

TEST_F(ElementsWriters, CellAndFramePagesLeaveOutTheirFrames)
{
    CHTMLDoc cell;
    // A cell page is written as its blocks alone, without html, head or body tags and without line
    // ends around them.
    cell.m_nViewKind = CHTMLDoc::CellView;
    cell.m_bNoEndMarker = true;
    cell.AppendChild(Block(0, 0, "in cell"), nullptr);
    EXPECT_EQ(WritePage(cell), "<p >in cell</p>");

    CHTMLDoc frame;
    // This kind of page leaves out html and head but keeps the body tag with its attributes.
    frame.m_nViewKind = CHTMLDoc::NoFramesView;
    frame.AppendChild(Block(10, 0, "x"), nullptr);
    frame.SetBody(std::make_unique<CBody>());
    // Red is in the lowest byte of a colour, so 0x0000FF is written as RED and not as blue.
    frame.GetBody()->m_bgColor = 0x0000FF;
    EXPECT_EQ(WritePage(frame), "<body  bgcolor=\"RED\">\r\nx\r\n</body>\r\n");
}

TEST_F(ElementsWriters, BodyAttributes)
{
    struct Case
    {
        const char* what;
        std::function<void(CBody&)> set;
        const char* written;
    };
    // Zero is a real colour, black, so an unset colour must hold some other value; otherwise the
    // first row would write a text attribute.
    const Case cases[] = {
        {"nothing set", [](CBody&) {}, "<body >\n"},
        {"black is written", [](CBody& b) { b.m_text = 0; }, "<body  text=\"BLACK\">\n"},
        {"background and colours in order",
         [](CBody& b) {
             b.m_strBackground = "sea.gif";
             // The bytes are swapped on writing: 0x123456 has red 0x56, green 0x34 and blue 0x12,
             // and becomes #563412.
             b.m_vlink = 0x123456;
             b.m_bgColor = 0xFFFFFF;
             // The extra text is added as it stands, so it brings its own leading space and its
             // quotes are not encoded.
             b.m_strExtra = " onload=\"go()\"";
         },
         "<body background=\"sea.gif\"  bgcolor=\"WHITE\" vlink=\"#563412\" onload=\"go()\">\n"},
    };
    for (const Case& c : cases) {
        CBody body;
        c.set(body);
        EXPECT_EQ(WriteNode(body), c.written) << c.what;
    }
}

TEST_F(ElementsWriters, EachElementKind)
{
    struct Case
    {
        const char* what;
        std::function<CHtmlNode*()> make; // put into a plain block of a page
        const char* written;
    };
    const Case cases[] = {
        {"link with only a reference",
         [] {
             // An empty target leaves out its attribute, and so do the name and title that were
             // not set.
             auto* a = new CAnchor("x.html", "");
             a->AddChild(new CTString("go"), nullptr);
             return a;
         },
         "<a HREF=\"x.html\">go</a>"},
        {"link with every attribute",
         [] {
             auto* a = new CAnchor("a\"b", "_top");
             a->SetName("n");
             // The attributes are changed in a local copy, which has no effect on the anchor until
             // SetLink hands it back.
             CLinkAttributes link = a->GetLink();
             link.m_strTitle = "T";
             a->SetLink(link);
             return a;
         },
         "<a name=\"n\" title=\"T\" HREF=\"a&quot;b\" target = \"_top\"></a>"},
        {"target", [] { return new CTarget("top"); }, "<a name=\"top\"></a>"},
        {"target without a name", [] { return new CTarget(); }, "<a name=\"\"></a>"},
        {"plain comment",
         [] {
             // Kind 98 writes m_strText between the comment marks without encoding it, so "<b>"
             // stays. Kind 99, below, writes the tag name instead.
             auto* c = new CComment(98);
             c->m_strText = "note <b>";
             return c;
         },
         "<!-- note <b> -->"},
        {"empty comment", [] { return new CComment(98); }, "<!--  -->"},
        {"tag-name comment",
         [] {
             auto* c = new CComment(99);
             c->m_strTagName = "BODY";
             return c;
         },
         "<!-- tagname=\"BODY\" -->"},
        {"unknown end tag", [] { return new CUnknown("div", true); }, "</div>"},
        {"unknown start tag kept as read", [] { return new CUnknown("span class=\"a&amp;b\"", false); },
         "<span class=\"a&amp;b\">"},
        {"unknown empty tag", [] { return new CUnknown(); }, "<>"},
        {"line break", [] { return new CLineBrk(); }, "<br>"},
        {"line break clear all",
         [] {
             // The value 14 is written as "all", while 2 in the next row gives a plain tag with no
             // clear attribute.
             auto* br = new CLineBrk();
             br->m_nClear = 14;
             return br;
         },
         "<br clear = all>"},
        {"line break other clear",
         [] {
             auto* br = new CLineBrk();
             br->m_nClear = 2;
             return br;
         },
         "<br>"},
        {"empty applet", [] { return new CApplet(); },
         "<applet height=\"0\" width=\"0\" hspace=\"0\" vspace=\"0\"></applet>"},
        {"applet with parameters and text",
         [] {
             auto* applet = new CApplet();
             applet->m_strCode = "T.class";
             applet->m_nAlign = 6;
             applet->m_nWidth = 300;
             applet->m_nHeight = 21;
             // A null value writes a param with a name alone, and a null name writes one with a
             // value alone. The captured text follows the params, before the end tag.
             applet->AddParam("speed", nullptr);
             applet->AddParam(nullptr, "v");
             applet->m_strCaptured = "No Java";
             return applet;
         },
         "<applet code=\"T.class\" align=\"middle\" height=\"21\" width=\"300\" hspace=\"0\" vspace=\"0\">"
         "<param name=\"speed\"><param value=\"v\">No Java</applet>"},
        {"applet parameters are encoded like its attributes",
         [] {
             auto* applet = new CApplet();
             // Attribute encoding differs from that of text runs: quotes and angle brackets become
             // entities, but "&" before a letter stays, so "a&b" is written unchanged.
             applet->AddParam("a&b", "say \"hi\" <now>");
             return applet;
         },
         "<applet height=\"0\" width=\"0\" hspace=\"0\" vspace=\"0\">"
         "<param name=\"a&b\" value=\"say &quot;hi&quot; &lt;now&gt;\"></applet>"},
        {"fresh image", [] { return new CImage(); }, "<img  align=left>"},
        {"image spacings of 0 are written, sizes of 0 are not",
         [] {
             CImageAttributes a;
             a.m_strSrc = "p.gif";
             a.m_strAlt = "1 < 2";
             // Alignment 0 suppresses the align attribute, which a fresh image writes as left.
             a.m_nAlign = 0;
             // A spacing of 0 is a value that gets written, so unset spacings must differ from 0;
             // the fresh image above writes none. For width and height, 0 means no attribute.
             a.m_nHSpace = a.m_nVSpace = a.m_nBorder = 0;
             a.m_nWidth = 0;
             a.m_nHeight = 12;
             a.m_bIsMap = 1;
             a.m_strUseMap = "nav";
             return new CImage(a);
         },
         "<img src=\"p.gif\" alt=\"1 &lt; 2\" ismap usemap=#nav height=12 hspace=0 vspace=0 border=0>"},
        {"a quote mark or a \"<\" in the image address stays inside the attribute",
         [] {
             CImageAttributes a;
             a.m_strSrc = "a&b \"x\" <y>.gif";
             return new CImage(a);
         },
         "<img src=\"a&b &quot;x&quot; &lt;y&gt;.gif\" align=left>"},
    };
    for (const Case& c : cases) {
        CHTMLDoc page;
        // Format 10 adds no tag of its own, so the written text is that of the node under test
        // alone.
        CTextBlock* block = Block(10);
        page.AppendChild(block, nullptr);
        block->AddChild(c.make(), nullptr);
        EXPECT_EQ(WriteNode(*block), c.written) << c.what;
    }
}

TEST_F(ElementsWriters, BlocksRulesAndLists)
{
    struct Case
    {
        const char* what;
        std::function<CHtmlNode*()> make; // a child of the page
        const char* written;
    };
    // An empty paragraph is filled with &nbsp; but an empty pre is not. In format 10 a centred
    // block still gets center tags, while a left one gets nothing.
    const Case cases[] = {
        {"empty paragraph", [] { return Block(0); }, "<p >&nbsp;</p>"},
        {"empty pre", [] { return Block(2); }, "<pre ></pre>"},
        {"plain centred block", [] { return Block(10, 3, "c"); }, "<center>c</center>"},
        {"plain left block", [] { return Block(10, 1, "l"); }, "l"},
        {"heading without wrapping",
         [] {
             CTextBlock* b = Block(4, 2, "h");
             // Wrapping switched off gives nowrap on a heading, written after the alignment and
             // the name. The pre in the next row has the same setting but writes no such
             // attribute.
             b->m_nWrap = 0;
             b->SetName("x");
             return b;
         },
         "<h2 align = right name=\"x\" nowrap>h</h2>"},
        {"pre without wrapping writes no nowrap",
         [] {
             CTextBlock* b = Block(2, 0, "a");
             b->m_nWrap = 0;
             // Inside pre a line break is written as a bare line feed instead of a br tag.
             b->AddChild(new CLineBrk(), nullptr);
             b->AddChild(new CTString("b"), nullptr);
             return b;
         },
         "<pre >a\nb</pre>"},
        {"rule", [] { return new CHorRule(); }, "\n<hr>"},
        {"rule in percent with size, shade and alignment",
         [] {
             auto* hr = new CHorRule();
             // Width kind 2 adds the percent sign; kind 1, in the next row, writes the number
             // alone.
             hr->m_nWidthKind = 2;
             hr->m_nWidth = 50;
             hr->m_nSize = 3;
             hr->m_nNoShade = 1;
             hr->m_nAlign = 3;
             return hr;
         },
         "\n<hr width=50% size=3 NOSHADE align=center>"},
        {"rule with unwritten size and alignment",
         [] {
             auto* hr = new CHorRule();
             hr->m_nWidthKind = 1;
             hr->m_nWidth = 80;
             // Alignment 2 writes no attribute on a rule, whereas on a text block the same number
             // is written as right.
             hr->m_nAlign = 2;
             return hr;
         },
         "\n<hr width=80>"},
        {"form marker", [] { return new CBorder(1); }, ""},
        {"unordered list",
         [] {
             auto* ul = new CUnNumList();
             // The value 4 in the flags is written as COMPACT. Nothing is added to this list, yet
             // it is written with one empty item, as are the ordered lists below.
             ul->m_nFlags = 4;
             ul->m_strType = "square";
             ul->m_bHasType = true;
             return ul;
         },
         "\n<ul TYPE=square COMPACT>\n<li>\n</li>\n</ul>"},
        {"ordered list from 5",
         [] {
             auto* ol = new COrderList();
             // A start other than 1 is written; the row below, with a fresh list, has no START.
             // Type 4 gives the letter I.
             ol->m_nStart = 5;
             ol->m_nType = 4;
             ol->SetName("n");
             return ol;
         },
         "\n<ol TYPE=I START=5 name=\"n\">\n<li>\n</li>\n</ol>"},
        {"ordered list from 1", [] { return new COrderList(); }, "\n<ol>\n<li>\n</li>\n</ol>"},
        {"block quote",
         [] {
             auto* q = new CBlockQuote();
             // The quote ends with a line feed after its end tag, which the lists above do not
             // have.
             q->AddChild(Block(0, 0, "q"), nullptr);
             return q;
         },
         "\n<blockquote>\n<p >q</p>\n</blockquote>\n"},
        {"definition list",
         [] {
             auto* dl = new CDefinitionList();
             auto* dt = new CDefinitionTerm();
             dt->AddChild(new CTString("term"), nullptr);
             auto* dd = new CDefDescription();
             // The description holds a block of format 10, so no paragraph tag appears inside dd.
             // The term takes its text run directly.
             dd->AddChild(Block(10, 0, "said"), nullptr);
             dl->AddChild(dt, nullptr);
             dl->AddChild(dd, nullptr);
             return dl;
         },
         "<dl><dt>term</dt><dd>said</dd></dl>"},
    };
    for (const Case& c : cases) {
        CHTMLDoc page;
        CHtmlNode* node = c.make();
        page.AppendChild(node, nullptr);
        EXPECT_EQ(WriteNode(*node), c.written) << c.what;
    }
}

// Follows the page's m_bPreformatted flag: writing a pre block must leave it off afterwards, and
// while it is on, other writers drop their line feeds.
TEST_F(ElementsWriters, PreformattedBlocksDropLeadingLineFeeds)
{
    CHTMLDoc page;
    CTextBlock* pre = Block(2);
    page.AppendChild(pre, nullptr);
    pre->AddChild(new CTString("x"), nullptr);
    auto* brk = new CLineBrk();
    pre->AddChild(brk, nullptr);
    EXPECT_EQ(WriteNode(*pre), "<pre >x\n</pre>");
    EXPECT_FALSE(page.m_bPreformatted);
    // Outside the block the writers write their tags and line feeds again.
    auto* rule = new CHorRule();
    page.AppendChild(rule, nullptr);
    // The break still sits inside the pre block but is written on its own, so it comes out as a
    // tag. The page's flag decides this, not the parent.
    EXPECT_EQ(WriteNode(*brk), "<br>");
    EXPECT_EQ(WriteNode(*rule), "\n<hr>");
    // Set by hand to show the effect of the flag without a pre block around the nodes. The list
    // loses its inner line feeds too, not just the leading one.
    page.m_bPreformatted = true;
    EXPECT_EQ(WriteNode(*rule), "<hr>");
    auto* ul = new CUnNumList();
    page.AppendChild(ul, nullptr);
    EXPECT_EQ(WriteNode(*ul), "<ul><li></li></ul>");
    page.m_bPreformatted = false;
}

TEST_F(ElementsWriters, MarkedListWritesNoAttributes)
{
    CHTMLDoc page;
    auto* ol = new COrderList();
    // In an ordinary write these two values would give START=3 and COMPACT; the marked write below
    // must leave both out.
    ol->m_nStart = 3;
    ol->m_nFlags = 4;
    page.AppendChild(ol, nullptr);
    // The cast relies on the list already having its first item, although none was added here.
    auto* item = static_cast<CListItem*>(ol->GetFirstChild());
    item->AddChild(Block(10, 0, "one"), nullptr);
    // Marks a node and then everything below it. The function is held in a named variable and
    // captured by reference so that it can call itself.
    std::function<void(CHtmlNode*)> markAll = [&](CHtmlNode* node) {
        node->SetMark(true);
        // The type is tested before the cast, because a leaf such as the text run has no children
        // to walk.
        if (node->IsType(ElementType::Composite))
            for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
                markAll(child);
    };
    markAll(ol);
    CMemoryHtmlFormatter out(false);
    ol->WriteMarkedHtml(out);
    EXPECT_EQ(out.Take(), "\n<ol>\n<li>one\n</li>\n</ol>");
    // Writing clears the item's mark, so a second marked write would need the marks to be set
    // again.
    EXPECT_FALSE(item->GetMarkFlag());
}

TEST_F(ElementsWriters, PageKeepsItsImageMaps)
{
    // Areas [default, rect, poly]: the regions in order, the default area last without a shape.
    auto page =
        LoadPage("<body><img src=a.gif usemap=\"#m\"><map name=m><area shape=default href=d.html>"
                 "<area shape=rect coords=\"1,2,3,4\" href=r.html alt=\"R&quot;\"><area shape=poly coords=\"5,6\">"
                 "</map></body>");
    // The image was read without an alignment and gets none, unlike a newly made one. The area
    // without an address is written with nohref, and the default area gets the rectangle
    // 0,0,10000,10000. The quote in the alt text comes out as an entity again after loading.
    EXPECT_EQ(BodyOf(*page),
              "<img src=\"a.gif\" usemap=#m>"
              "<map  name=\"m\"><area  shape=\"rect\" coords=\"1,2,3,4\" href=\"r.html\" alt=\"R&quot;\">"
              "<area  shape=\"poly\" coords=\"5,6\" nohref><area  coords=\"0,0,10000,10000\" href=\"d.html\">"
              "</map>");
}
