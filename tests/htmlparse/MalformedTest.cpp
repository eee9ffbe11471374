// Pages as they come: broken markup, stray bytes, cut-off files. None may crash the parser or
// make it read outside the page, and each must still give a sound tree.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "ParseDump.h"
#include "platform/core/File.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::string_literals;

// One row of the table below: a page and the tree it must give. The html is a std::string rather
// than a char pointer because one page contains NUL bytes, which a plain C string would end at.
struct MalformedCase
{
    const char* name;
    std::string html;
    const char* body;
};

// Each body is in the form ParsedPage::Body returns: no root line, two spaces per level below the
// root's children, end tags written as "/name". Attributes equal to their dump default are left
// out, so a bare "p" or "td" means nothing unusual was recorded.
const MalformedCase kMalformed[] = {
    {"a stray < is text", "a < b <3 <> <= x", "text \"a < b <3 <> <= x\"\n"},
    {"a tag cut off by the end of the page is dropped", "x<p class=\"y", "text \"x\"\n"},
    {"a tag name cut off by the end of the page is dropped", "x<tab", "text \"x\"\n"},
    {"unquoted values end at a blank", "<img src=a.gif alt=hello world>",
     "img src=\"a.gif\" alt=\"hello\" extra=\" world\"\n"},
    {"a quote that never closes ends at the next >", "<a href=\"x.html>link</a> more",
     "a href=\"x.html\"\n  text \"link\"\n/a\ntext \" more\"\n"},
    {"single quotes and blanks around =", "<img src = 'a b.gif' alt= \"x\">", "img src=\"a b.gif\" alt=\"x\"\n"},
    {"a lone = and doubled = in a tag", "<p =\"x\" a==b>t", "p extra=\" \\\"x\\\" a==b\"\ntext \"t\"\n"},
    {"a comment that never closes runs to the end", "x<!-- never closed <p>",
     "text \"x\"\ncomment \"never closed <p>\"\n"},
    {"declarations and processing instructions give nothing", "<!DOCTYPE html><?xml version=\"1.0\"?><!foo>x",
     "text \"x\"\n"},
    {"empty and blank end tags", "a</>b</ p>c", "text \"ab</ p>c\"\n"},
    {"CR, LF and CR LF are blanks outside pre", "a\rb\nc\r\nd", "text \"a b c d\"\n"},
    {"NUL bytes are dropped, also inside tags", "a\0b<p\0>c\0"s, "text \"ab\"\np\ntext \"c\"\n"},
    {"end tags with no start give nothing", "</td></tr></table></ul></li></a></select></font>x", "/font\ntext \"x\"\n"},
    {"open containers close at the end of the page", "<table><tr><td><ul><li><a href=x>y",
     "table\n  tr\n    td\n      ul\n        li\n          a href=\"x\"\n            text \"y\"\n          /a\n"},
    {"an end tag does not close a container outside its table cell", "<ul><li><table><tr><td></ul>in</table>out",
     "ul\n  li\n    table\n      tr\n        td\n          text \"in\"\n    text \"out\"\n"},
    {"rows and cells outside a table are dropped, their content kept", "<tr><td>x</td></tr>", "text \"x\"\n"},
    {"an option outside a select is dropped", "<option>x", "text \"x\"\n"},
    {"a textarea, title or script that never ends runs to the end", "<textarea>abc <b>",
     "textarea\n  text \"abc <b>\"\n"},
    {"numbers out of range are held in range", "<td colspan=99999999999><table><tr><td rowspan=-4 colspan=0>x",
     "table\n  tr\n    td\n      text \"x\"\n"},
    // "&amp" without its ";" is an ampersand to a browser, as are the other Latin-1 names.
    {"entities cut off or without a character", "&#; &#x; &#0; &am &amp &#65", "text \"&#; &#x; &#0; &am & A\"\n"},
    {"a comment inside a frameset is dropped", "<frameset><!-- c -->text<frame src=a></frameset>",
     "frameset orientation=0\n  frame src=\"a\"\n"},
};

TEST(HtmlParseMalformed, BrokenPagesGiveSoundTrees)
{
    for (const MalformedCase& c : kMalformed) {
        ParsedPage page(c.html);
        // CheckParseLinks returns an empty string for a null root, so a missing tree has to be
        // caught here.
        ASSERT_NE(page.root, nullptr) << c.name;
        EXPECT_EQ(page.Body(), c.body) << c.name;
        EXPECT_EQ(CheckParseLinks(page.root), "") << c.name;
    }
}

TEST(HtmlParseMalformed, DeepNestingNeedsNoDeepStack)
{
    // Nothing is closed, so every list and item nests in the one before it: 200000 containers with
    // a single text at the bottom.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<ul><li>";
    deep += "x";
    ParsedPage page(deep);
    int depth = 0;
    const ParseNode* node = page.root;
    // A plain loop goes down the chain. CheckParseLinks would not do here, since it recurses and
    // reports anything more than 10000 levels deep.
    while (node->firstChild) {
        node = node->firstChild;
        ++depth;
    }
    // The root counts as 0, the first list as 1 and its item as 2, so the last item is at 200000
    // and the text in it at 200001.
    EXPECT_EQ(depth, 200001);
    EXPECT_EQ(node->code, HC_TEXT);
    // The page's destructor frees the whole chain without recursion.
}

std::string ReadFixture(const char* name)
{
    std::string bytes;
    // A function that returns a value cannot use the ASSERT macros, so a failed read is recorded
    // as a test failure and the caller goes on with whatever bytes holds.
    EXPECT_TRUE(ReadWholeFile(FixturePath(name), bytes)) << name;
    return bytes;
}

TEST(HtmlParseMalformed, SamplePagesMatchTheirGoldenTrees)
{
    for (const char* name : {"sample", "frames"}) {
        std::string html = ReadFixture((std::string("htmlparse/") + name + ".html").c_str());
        ParsedPage page(html);
        // The golden file covers three results of one parse, split by marker lines: the full tree
        // with its root line, the flat list of head items, and the title and meta entries held by
        // the parser.
        std::string dump =
            page.Tree() + "-- head items\n" + DumpHeadItems(page.headItems) + "-- head\n" + DumpHead(page.parser->head);
        ExpectMatchesGolden(dump, FixturePath((std::string("htmlparse/") + name + ".tree").c_str()));
    }
}

// Every node of the tree is one the tree builder knows how to read.
std::string CheckNodes(const ParseNode* root)
{
    std::string problems;
    // Nodes still to be visited are kept on the heap, so neither long sibling chains nor deep
    // nesting use call stack. The sibling is pushed before the child, so a node's children are
    // visited before its next sibling.
    std::vector<const ParseNode*> pending{root};
    while (!pending.empty()) {
        const ParseNode* node = pending.back();
        pending.pop_back();
        if (node->next) pending.push_back(node->next);
        if (node->firstChild) pending.push_back(node->firstChild);
        int code = node->code;
        if (code == HC_TEXT) {
            auto* r = static_cast<const TextRecord*>(node->record);
            if (!r || !r->text || !*r->text) problems += "empty text\n";
        } else if (code == HC_UNLISTED) {
            auto* r = static_cast<const UnlistedTagRecord*>(node->record);
            if (!r || !r->text) problems += "unlisted tag without text\n";
        } else if (code < 0 && node->record) {
            problems += "end node with a record\n";
        }
        // Only these containers may hold children. Other tags, such as a paragraph or a font
        // change, stand as markers in the sibling list with their content after them. The root is
        // exempt because it holds the whole page.
        if (node->firstChild && node != root) {
            switch (code) {
            case HC_A:
            case HC_UL:
            case HC_OL:
            case HC_MENU:
            case HC_LI:
            case HC_BLOCKQUOTE:
            case HC_NOTE:
            case HC_QUOTE:
            case HC_TABLE:
            case HC_TR:
            case HC_TD:
            case HC_TH:
            case HC_CAPTION:
            case HC_SELECT:
            case HC_OPTION:
            case HC_TEXTAREA:
            case HC_FRAMESET:
            case HC_NOFRAMES: break;
            default: problems += "children under code " + std::to_string(code) + "\n";
            }
        }
        if (code == HC_TR || code == HC_TD || code == HC_TH || code == HC_CAPTION) {
            const ParseNode* parent = ParentOf(node);
            // Rows and captions belong directly in a table, cells directly in a row. The condition
            // below also accepts a caption inside a row, and treats a missing parent as an error.
            int want = code == HC_TR || code == HC_CAPTION ? HC_TABLE : HC_TR;
            if (!parent || (parent->code != want && !(code == HC_CAPTION && parent->code == HC_TR)))
                problems += "table part out of place\n";
        }
    }
    return problems;
}

// A small deterministic generator (the same cases on every machine).
struct Lcg
{
    uint64_t state;
    uint32_t Next(uint32_t bound)
    {
        // Unsigned overflow wraps by definition, so the sequence is the same on every platform.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat quickly, so the upper 31 are used. The result
        // runs from 0 to bound - 1, and bound must not be 0.
        return static_cast<uint32_t>((state >> 33) % bound);
    }
};

TEST(HtmlParseMalformed, MutatedPagesNeverBreakTheTree)
{
    const std::string bases[] = {ReadFixture("htmlparse/sample.html"), ReadFixture("htmlparse/frames.html")};
    // The NUL entry needs the s suffix: without it the literal would convert to an empty string
    // and insert nothing.
    const std::string inserts[] = {"<",     "\"",         "'",        "\0"s,      ">",       "</",
                                   "<!--",  "&",          "&#",       "=",        "<td>",    "</table>",
                                   "<pre>", "<textarea>", "<select>", "<a href=", "<script>"};
    // One generator serves both pages, so adding or removing a draw anywhere changes all the cases
    // after it.
    Lcg random{20261212};
    int cases = 0;
    // A failed ASSERT leaves only this lambda, so later cases still run. The null check must come
    // first because CheckNodes reads the root without testing it.
    auto check = [&](const std::string& html, const std::string& what) {
        ParsedPage page(html);
        ++cases;
        ASSERT_NE(page.root, nullptr) << what;
        std::string problems = CheckParseLinks(page.root) + CheckNodes(page.root);
        ASSERT_EQ(problems, "") << what;
    };
    for (const std::string& base : bases) {
        // Every cut-off length of the page.
        for (size_t length = 0; length <= base.size(); ++length)
            check(base.substr(0, length), "cut at " + std::to_string(length));
        // Bytes put in, taken out, doubled, at places the generator picks.
        for (int i = 0; i < 600; ++i) {
            std::string html = base;
            // The + 1 allows a position just past the last byte, where an insert appends and an
            // erase removes nothing.
            size_t at = random.Next(static_cast<uint32_t>(html.size() + 1));
            std::string what;
            switch (random.Next(4)) {
            case 0: {
                html.insert(at, inserts[random.Next(sizeof inserts / sizeof *inserts)]);
                what = "insert at " + std::to_string(at);
                break;
            }
            case 1:
                html.erase(at, random.Next(20));
                what = "erase at " + std::to_string(at);
                break;
            case 2: {
                size_t from = random.Next(static_cast<uint32_t>(html.size()));
                // substr makes its own copy first, so the source range may overlap the insertion
                // point. Both it and erase stop at the end of the page if the drawn length reaches
                // further.
                html.insert(at, html.substr(from, random.Next(40)));
                what = "copy to " + std::to_string(at);
                break;
            }
            default:
                for (int k = 0; k < 5; ++k)
                    html[random.Next(static_cast<uint32_t>(html.size()))] = static_cast<char>(random.Next(256));
                what = "bytes changed";
                break;
            }
            check(html, what + " (case " + std::to_string(i) + ")");
        }
    }
    // The random changes give 1200 cases and the cuts one more than each page's length, so this
    // holds only while the two pages total at least 1799 bytes. It keeps a shrunken fixture from
    // quietly thinning the test.
    EXPECT_GT(cases, 3000);
}

} // namespace
