/*
 * Takes pages through parsing and writing and checks what comes out. CorpusPages lists the stored
 * pages, RoundTrip turns the bytes of a page into new bytes, and the corpus tests then compare
 * either two successive outputs byte by byte or the content that ContentOf reads from the page
 * before and after. A page's path decides whether it is written as a script page, and both passes
 * over a page must use the same mode. Two further tests run the separate page-roundtrip program
 * and follow applet parameters through the document tree instead of the bytes.
 */
#include "PageTestUtil.h"

#include "elements/Inline.h"
#include "platform/htmlparse/HtmlParser.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {
constexpr COLORREF CLR_INVALID = static_cast<COLORREF>(-1);

// What a browser takes from a page, read back with the parser: the words of its text, its links,
// image sources and the attributes of its tags, in page order.
struct CPageContent
{
    // Links are sorted before ContentOf returns, while words, images and attributes stay in the
    // order of the walk. Comparing two of these therefore also catches an item that was moved,
    // doubled or dropped.
    std::vector<std::string> words, links, images, attributes;
    std::string title, body;
};

// Splits on white space, so the amount of it does not count: "a  b" and "a\nb" both add "a" and
// "b". A null text adds nothing.
void AddWords(std::vector<std::string>& words, const char* text)
{
    std::istringstream in(text ? text : "");
    std::string word;
    while (in >> word)
        words.push_back(word);
}

void AddAttributes(std::vector<std::string>& out, const char* text)
{
    // Attribute lists compare word by word: the writers may put their own blanks between them.
    std::vector<std::string> words;
    AddWords(words, text);
    for (std::string& word : words)
        out.push_back(word);
}

// Tags inside a line of text: they do not separate words.
bool IsInlineCode(int code)
{
    // An end tag carries the negative of its start tag's code, so the sign is dropped and both
    // ends of an element get the same answer. In "al<b>pha</b>" neither tag adds a blank and the
    // text stays one word. H3 to H6 are taken out of the range because headings do separate words.
    int c = code < 0 ? -code : code;
    return (c >= HC_B && c <= HC_U && c != HC_H3 && c != HC_H4 && c != HC_H5 && c != HC_H6) || c == HC_A ||
           c == HC_FONT || c == HC_IMG || c == HC_IMAGE || c == HC_COMMENT || c == HC_UNLISTED;
}

// Walks the parse tree with a stack of its own instead of recursion, so deep nesting does not use
// up the call stack. If the parser gives no root, the lists come back empty.
CPageContent ContentOf(const std::string& html)
{
    CPageContent content;
    HtmlParser* parser = CreateParser(64);
    ParseNode* root = nullptr;
    ParseNode* head = nullptr;
    ParseBuffer(&root, &head, parser, html, kHtmlTagTable, kHtmlTagTableRows);
    if (parser->head && parser->head->title) content.title = parser->head->title;
    std::string text; // the page's text run together, as it shows between the tags
    bool inMap = false;
    std::vector<const ParseNode*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        const ParseNode* node = stack.back();
        stack.pop_back();
        // The sibling goes on the stack before the child, so the child is popped first and the
        // walk keeps page order. With "<p>a<b>c</b>d" the c under b is read before the d that
        // follows it. The root's own siblings are left out.
        if (node->next && node != root) stack.push_back(node->next);
        if (node->firstChild) stack.push_back(node->firstChild);
        const ParseRecord* record = node->record;
        // The map's start and end are separate nodes in page order, so a flag is enough to tell
        // whether an area lies between them.
        if (node->code == HC_MAP) inMap = true;
        if (node->code == -HC_MAP) inMap = false;
        if (auto* run = dynamic_cast<const TextRecord*>(record)) {
            if (run->text) text += run->text;
        } else if (!IsInlineCode(node->code))
            text += ' '; // a block boundary separates words
        else if (auto* anchor = dynamic_cast<const AnchorRecord*>(record)) {
            // An anchor that has a name but no href adds no link; its name goes to the attributes
            // instead.
            if (anchor->link && anchor->link->href) content.links.push_back(anchor->link->href);
            if (anchor->link && anchor->link->target) content.attributes.push_back(anchor->link->target);
            if (anchor->name) content.attributes.push_back(anchor->name);
            AddAttributes(content.attributes, anchor->extraAttributes);
        } else if (auto* image = dynamic_cast<const ImageRecord*>(record)) {
            // An image with no source still adds an empty entry, so losing such an image changes
            // the list.
            content.images.push_back(image->src ? image->src : "");
            // Width and height become one entry, such as "10x20", so swapped or changed numbers
            // show up as a difference.
            content.attributes.push_back(std::to_string(image->width) + "x" + std::to_string(image->height));
            if (image->alt) content.attributes.push_back(image->alt);
            if (image->usemap) content.attributes.push_back(image->usemap);
            AddAttributes(content.attributes, image->extraAttributes);
        } else if (auto* input = dynamic_cast<const InputRecord*>(record); input && input->image) {
            content.images.push_back(input->image->src ? input->image->src : "");
        } else if (auto* area = dynamic_cast<const AreaRecord*>(record)) {
            // An area outside a map is nothing a browser shows.
            if (inMap) content.links.push_back(area->href ? area->href : "nohref");
        } else if (auto* tag = dynamic_cast<const UnlistedTagRecord*>(record)) {
            // The test looks at the start of the text and knows "html" and "HTML" but not mixed
            // case. An html tag spelled in one of these two ways is left out of the comparison,
            // and a null text counts as empty.
            if (std::string(tag->text ? tag->text : "").rfind("html", 0) != 0 &&
                std::string(tag->text ? tag->text : "").rfind("HTML", 0) != 0)
                AddAttributes(content.attributes, tag->text);
        } else if (auto* body = dynamic_cast<const BodyRecord*>(record)) {
            if (body->bgColor != CLR_INVALID || body->text != CLR_INVALID || body->link != CLR_INVALID ||
                body->background || body->extraAttributes)
                content.body = std::to_string(body->bgColor) + "/" + std::to_string(body->text) + "/" +
                               std::to_string(body->link) + "/" + (body->background ? body->background : "") +
                               (body->extraAttributes ? body->extraAttributes : "");
        } else if (auto* block = dynamic_cast<const BlockRecord*>(record)) {
            AddAttributes(content.attributes, block->extraAttributes);
        } else if (auto* list = dynamic_cast<const ListRecord*>(record)) {
            AddAttributes(content.attributes, list->extraAttributes);
        } else if (record && !record->tagText.empty() && dynamic_cast<const CellRecord*>(record))
            AddAttributes(content.attributes, record->tagText.c_str());
    }
    // The split waits until the walk is over because one word may be spread over several text
    // records, as "al" and "pha" around a <b>.
    AddWords(content.words, text.c_str());
    // Line ends inside attribute values count as one line end.
    for (std::string& link : content.links)
        for (size_t at; (at = link.find("\r\n")) != std::string::npos;)
            link.erase(at, 1);
    // A map's areas are written in their own order (the default area last).
    std::sort(content.links.begin(), content.links.end());
    // The lists hold copies of the strings, so the trees and the parser can be freed before the
    // result is returned.
    FreeParseSubtree(root);
    FreeParseSubtree(head);
    FreeParserBlock(parser);
    return content;
}

// Directory order is not fixed, which does no harm as each page is checked by itself. Extensions
// are compared with their case, so "X.HTM" would be passed over. A missing fixture folder throws
// from the iterator and fails the test.
std::vector<std::string> CorpusPages()
{
    std::vector<std::string> pages;
    for (const char* folder :
         {"elements", "pages", "htmlparse", "generator", "searchgen", "pagefiles", "addpage", "gallery"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FixturePath(folder).str())) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".html" || ext == ".htm" || ext == ".quib" || ext == ".out")
                pages.push_back(entry.path().string());
        }
    }
    for (const char* page : {"install/source/defaults/home.html", "install/source/defaults/err.html",
                             "install/source/defaults/default.quib", "install/styles/harbour.html"})
        pages.push_back((SourceDir() + page).str());
    return pages;
}

class ElementsRoundTrip : public TwTest
{
protected:
    void TearDown() override { TwTest::TearDown(); }
};
} // namespace

// The first pass may rewrite blanks, quotes or tag case; from then on the output has to be stable.
// So the second result is compared with the first, not with the file's own bytes.
TEST_F(ElementsRoundTrip, SecondRoundTripChangesNothing)
{
    std::vector<std::string> pages = CorpusPages();
    // Without a lower limit, a wrong fixture path that finds few or no pages would let the loop
    // pass having tested next to nothing.
    ASSERT_GE(pages.size(), 40u);
    for (const std::string& path : pages) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path.c_str(), bytes)) << path;
        const bool scriptPage = CHtmlNode::IsScriptPagePath(path.c_str());
        const std::string once = RoundTrip(bytes, scriptPage);
        EXPECT_EQ(RoundTrip(once, scriptPage), once) << path;
    }
}

TEST_F(ElementsRoundTrip, KeepsWhatABrowserReads)
{
    for (const std::string& path : CorpusPages()) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(path.c_str(), bytes)) << path;
        // Entities are compared as the parser reads them: an HTML page is written encoded.
        const CPageContent before = ContentOf(bytes);
        const CPageContent after = ContentOf(RoundTrip(bytes, CHtmlNode::IsScriptPagePath(path.c_str())));
        // The path is printed with a failure, and EXPECT lets the loop go on, so one run reports
        // the differences of all the pages it can read.
        EXPECT_EQ(after.words, before.words) << path;
        EXPECT_EQ(after.links, before.links) << path;
        EXPECT_EQ(after.images, before.images) << path;
        EXPECT_EQ(after.attributes, before.attributes) << path;
        EXPECT_EQ(after.title, before.title) << path;
        EXPECT_EQ(after.body, before.body) << path;
    }
}

TEST_F(ElementsRoundTrip, ToolWritesThePageAndReportsFailure)
{
    const CString in = WriteTempFile("in.html", "<p>Hello <a href=\"x.html\">there</a>\r\n");
    const CString out = TempDir() + "out.html";
    // The tool is built beside this test program: <build>/bin and <build>/tests.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    // From <build>/tests/program the first parent_path gives <build>/tests and the second <build>,
    // to which bin is added.
    const CString tool = (self.parent_path().parent_path() / "bin" / "page-roundtrip").string().c_str();
    ASSERT_TRUE(std::filesystem::exists(tool.str())) << tool;
    // The command goes through a shell, so the single quotes keep a path with blanks in one piece.
    // A path that itself holds a single quote would break the command.
    EXPECT_EQ(std::system(("'" + tool.str() + "' '" + in.str() + "' '" + out.str() + "'").c_str()), 0);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    EXPECT_EQ(bytes, RoundTrip("<p>Hello <a href=\"x.html\">there</a>\r\n"));
    // No file named none.html is created here, so the program must end with a status other than
    // zero. Its error message is sent to /dev/null to keep it out of the test log.
    EXPECT_NE(
        std::system(
            ("'" + tool.str() + "' '" + (TempDir() + "none.html").str() + "' '" + out.str() + "' 2>/dev/null").c_str()),
        0);
}

namespace {

// The parameters of the page's first applet, as name=value lines.
std::string AppletParams(CHTMLDoc& page)
{
    // Children are pushed from last to first, so the first child is popped first and the applet
    // found is the first in page order.
    std::vector<CHtmlNode*> stack = {&page};
    while (!stack.empty()) {
        CHtmlNode* node = stack.back();
        stack.pop_back();
        if (auto* applet = dynamic_cast<CApplet*>(node)) {
            std::string out;
            for (const CApplet::CParam& p : applet->m_params)
                out += std::string(p.m_strName.c_str()) + "=" + p.m_strValue.c_str() + "\n";
            return out;
        }
        if (auto* composite = dynamic_cast<CComposite*>(node))
            for (int i = composite->GetChildCount() - 1; i >= 0; --i)
                stack.push_back(composite->GetChildAt(i));
    }
    // Differs from the empty string of an applet without parameters, so a lost applet cannot pass
    // for an empty one.
    return "no applet";
}

} // namespace

TEST(ElementsAppletRoundTrip, ParametersWithQuotesAndBracketsSurviveTwoRoundTrips)
{
    // A quote, a ">" or a "<" in a parameter would end the attribute or the tag on the next read.
    const std::string page = "<p>before</p><applet code=\"T.class\" width=10 height=10>"
                             "<param name=\"title\" value='say \"hi\" > there'>"
                             "<param name='a\"b' value=\"x &lt;y&gt; &amp; z\">"
                             "<param name=\"empty\">"
                             "no java</applet><p>after</p>";
    // These are the decoded values: "x &lt;y&gt; &amp; z" reads as "x <y> & z", and a param with
    // no value attribute reads as an empty value.
    const std::string expected = "title=say \"hi\" > there\na\"b=x <y> & z\nempty=\n";
    auto first = LoadPage(page);
    // Stops here if the first read is already wrong, since the later comparisons would then say
    // nothing about the writer.
    ASSERT_EQ(AppletParams(*first), expected);
    const std::string written = WritePage(*first);
    auto second = LoadPage(written);
    EXPECT_EQ(AppletParams(*second), expected) << written;
    auto third = LoadPage(WritePage(*second));
    EXPECT_EQ(AppletParams(*third), expected);
    // Were the applet's end lost in writing, the paragraph behind it could be swallowed, so its
    // text is looked for as well.
    EXPECT_NE(WritePage(*third).find("after"), std::string::npos);
}
