// The node stream the tree builder walks: which tags hold their content as children, which come
// as a start node and an end node, and how text, white space and character styles arrive.

#include <gtest/gtest.h>

#include "ParseDump.h"

namespace {

// Feeds short pages to the parser and compares the dumped tree with the expected one, line by
// line. The table kShapes fixes how nesting, styles and white space turn into nodes, and one loop
// runs its rows through ParsedPage, checking the dump and then the links. Two more tests look at
// what the table cannot show: the root's own line, which Body leaves out, and the way ParentOf
// finds a parent through the links. Each ParsedPage owns its tree, so node pointers are good only
// while it is in scope.
struct ShapeCase
{
    const char* name;
    // Given to the parser as it stands, and printed when the dump differs.
    const char* html;
    const char* body; // the tree under the root, one node a line
};

// Indentation shows how a tag is modelled. Tags such as ul, li, td and select hold their content
// and give no end node; p, b, font and form give a start and an end node with the content between
// them as siblings; an anchor does both. Words after a text's string are its styles, so the inner
// text of <b>b<i>bi</i></b> reads "bi" b i. Of neighbouring blanks the first is kept: "<p> x <b> y
// </b> z</p>" gives "x ", "y " and "z", as the blank after x makes the one before y drop, and the
// blank after y the one before z.
const ShapeCase kShapes[] = {
    {"paragraphs are start and end nodes with their text as siblings", "<p align=center>One</p><P>Two",
     "p align=3\ntext \"One\"\n/p\np\ntext \"Two\"\n"},
    {"character styles reach the text records and still come as nodes",
     "a<b>b<i>bi</i></b><u>u</u><tt>t</tt><sup>s</sup><sub>d</sub><strike>x</strike><em>e</em><strong>g</"
     "strong><blink>k</blink>",
     "text \"a\"\nb\ntext \"b\" b\ni\ntext \"bi\" b i\n/i\n/b\nu\ntext \"u\" u\n/u\ntt\ntext \"t\" tt\n/tt\nsup\ntext "
     "\"s\" sup\n/sup\n"
     "sub\ntext \"d\" sub\n/sub\nstrike\ntext \"x\" strike\n/strike\nem\ntext \"e\" em\n/em\nstrong\ntext \"g\" "
     "strong\n/strong\n"
     "blink\ntext \"k\" blink\n/blink\n"},
    {"an unmatched style end tag does not take the style off an outer one", "<b>x</i>y</b>z",
     "b\ntext \"x\" b\n/i\ntext \"y\" b\n/b\ntext \"z\"\n"},
    {"lists and items hold their content; an item ends at the next item", "<ul><li>one<li>two<ol><li>in</ol></ul>after",
     "ul\n  li\n    text \"one\"\n  li\n    text \"two\"\n    ol\n      li\n        text \"in\"\ntext \"after\"\n"},
    {"an anchor holds its content and is followed by its end node", "<a href=x.html>link <b>bold</b></a> tail",
     "a href=\"x.html\"\n  text \"link \"\n  b\n  text \"bold\" b\n  /b\n/a\ntext \" tail\"\n"},
    {"a blank at the end of a link's text is kept", "<a href=x>link </a>tail <a href=y>two</a>",
     "a href=\"x\"\n  text \"link \"\n/a\ntext \"tail \"\na href=\"y\"\n  text \"two\"\n/a\n"},
    {"a named anchor without content has no children", "<a name=top></a>text", "a name=\"top\"\n/a\ntext \"text\"\n"},
    {"a new anchor ends an open one, with its end node", "<a href=1>one<a href=2>two</a>",
     "a href=\"1\"\n  text \"one\"\n/a\na href=\"2\"\n  text \"two\"\n/a\n"},
    {"a block ends an anchor only through its own end tag", "<a href=1>x<p>y</a>z",
     "a href=\"1\"\n  text \"x\"\n  p\n  text \"y\"\n/a\ntext \"z\"\n"},
    {"font, center, form, applet and map come as start and end nodes",
     "<center><font color=red>r</font></center><form action=a><input name=n></form>",
     "center RECORD\nfont color=0000FF\ntext \"r\"\n/font\n/center\nform action=\"a\"\ninput type=1 "
     "name=\"n\"\n/form\n"},
    {"white space collapses, and is dropped at the start and end of a line",
     "<p>\n  Hello \t\r\n world  \n</p>\n<p> x <b> y </b> z</p>",
     "p\ntext \"Hello world\"\n/p\np\ntext \"x \"\nb\ntext \"y \" b\n/b\ntext \"z\"\n/p\n"},
    {"a blank between two inline tags is kept", "<b>a</b> <i>b</i>",
     "b\ntext \"a\" b\n/b\ntext \" \"\ni\ntext \"b\" i\n/i\n"},
    {"&nbsp; is a kept blank; alone it marks its text record",
     "<table><tr><td>&nbsp;</td><td>a&nbsp;&nbsp; b</td></tr></table>",
     "table\n  tr\n    td\n      text \" \" nbsp\n    td\n      text \"a   b\"\n"},
    {"entities are decoded to Windows-1252 bytes; unknown ones stay as written",
     "&lt;&gt;&amp;&quot;&copy;&eacute;&#233;&#xE9;&#146;&euro;&trade;&bogus;&#8364;&#x263A; & x",
     "text \"<>&\\\"\\xA9\\xE9\\xE9\\xE9\\x92\\x80\\x99&bogus;\\x80&#x263A; & x\"\n"},
    {"text in pre keeps its line breaks and blanks; the break after the tag is dropped",
     "<pre>\r\n a  b\r\nc\rd\n</pre>x", "pre\ntext \" a  b\\r\\nc\\rd\\n\"\n/pre\ntext \"x\"\n"},
    {"tables hold rows, rows hold cells, cells hold content; a cell without a row gets one",
     "<table><td>a<tr><th>b</th><td>c</table>",
     "table\n  tr\n    td\n      text \"a\"\n  tr\n    th\n      text \"b\"\n    td\n      text \"c\"\n"},
    {"content of a table outside any cell goes in front of the table",
     "<table><form action=f><tr><td>x</td></tr>loose</table>",
     "form action=\"f\"\ntext \"loose\"\ntable\n  tr\n    td\n      text \"x\"\n"},
    {"nested tables end at their own end tag", "<table><tr><td><table><tr><td>in</table>out</td></tr></table>",
     "table\n  tr\n    td\n      table\n        tr\n          td\n            text \"in\"\n      text \"out\"\n"},
    {"styles do not leak into or out of a cell", "<b><table><tr><td>in</td></tr></table>bold",
     "b\ntable\n  tr\n    td\n      text \"in\"\ntext \"bold\" b\n"},
    {"select holds options, options hold their text",
     "<select name=s><option value=1 selected>One<option>Two</option></select>x",
     "select name=\"s\"\n  option selected=1 value=\"1\"\n    text \"One\"\n  option\n    text \"Two\"\ntext \"x\"\n"},
    {"a tag that is not an option ends the select", "<select><option>a<p>b",
     "select\n  option\n    text \"a\"\np\ntext \"b\"\n"},
    {"textarea keeps its text unread, with LF line breaks",
     "<textarea name=t>\r\n<b>x</b>\r\ny &amp; z</textarea>after",
     "textarea name=\"t\"\n  text \"<b>x</b>\\ny & z\"\ntext \"after\"\n"},
    {"a frameset holds frames and framesets; noframes follows it",
     "<frameset rows=\"1,*\"><frame src=a><frameset cols=2><frame src=b></frameset><noframes>no</noframes></frameset>",
     "frameset orientation=0 sizes=\"1,*\"\n  frame src=\"a\"\n  frameset orientation=1 sizes=\"2\"\n    frame "
     "src=\"b\"\nnoframes\n  text \"no\"\n"},
    {"unlisted tags come raw, start and end", "<div class=\"c\">x</div ><dl><dt>t</dl>",
     "unlisted \"div class=\\\"c\\\"\"\ntext \"x\"\nunlisted /\"div\"\nunlisted \"dl\"\nunlisted \"dt\"\ntext "
     "\"t\"\nunlisted /\"dl\"\n"},
    {"script content hidden in a comment comes as unread text, its line breaks kept",
     "<script language=javascript><!--\nif (a<b) x();\n//--></script>",
     "unlisted \"script language=javascript\"\ntext \"<!--\\nif (a<b) x();\\n//-->\"\nunlisted /\"script\"\n"},
    {"other script content comes as unread text", "<script>if (a<b) x();</script>",
     "unlisted \"script\"\ntext \"if (a<b) x();\"\nunlisted /\"script\"\n"},
    {"tags the builder does not model are kept as unlisted tags",
     "<marquee>m</marquee><isindex prompt=x><input type=button value=B>",
     "unlisted \"marquee\"\ntext \"m\"\nunlisted /\"marquee\"\nunlisted \"isindex prompt=x\"\nunlisted \"input "
     "type=button value=B\"\n"},
    {"blockquote, note and quote hold their content", "<blockquote>q</blockquote><note>n</note>",
     "blockquote\n  text \"q\"\nnote\n  text \"n\"\n"},
    {"body comes as a node of its own; the end tags of body and html give none",
     "<body text=\"#102030\">x</body></html>", "body text=302010\ntext \"x\"\n"},
    {"text before the body tag loses its last blank when a block follows the tag",
     "Content-type: x\n\n<html><body bgcolor=red>\n<h1>T</h1>",
     "text \"Content-type: x\"\nbody bgcolor=0000FF\nh1\ntext \"T\"\n/h1\n"},
    {"blanks after the end of a style at a line's start are dropped", "<tt>a<br>\n\n</tt>\n<a name=x>y</a>",
     "tt\ntext \"a\" tt\nbr\n/tt\na name=\"x\"\n  text \"y\"\n/a\n"},
};

// Rows are independent, each with its own parser. A differing dump or link is reported and the
// loop goes on, but a missing root ends the test.
TEST(HtmlParseTreeShape, PagesGiveTheExpectedNodeStream)
{
    for (const ShapeCase& c : kShapes) {
        ParsedPage page(c.html);
        // Both checks below work from the root, so there is nothing to compare without one.
        ASSERT_NE(page.root, nullptr) << c.name;
        EXPECT_EQ(page.Body(), c.body) << c.name << "\nfrom: " << c.html;
        // The links are checked apart from the dump, which shows only nesting and order.
        EXPECT_EQ(CheckParseLinks(page.root), "") << c.name;
    }
}

// Uses Tree instead of Body, because the root's line is the point here. The root is an unlisted
// node holding the text of the html tag as written, attributes included.
TEST(HtmlParseTreeShape, RootIsTheHtmlTag)
{
    ParsedPage plain("x");
    // A page without an html tag still gets a root, with the name "HTML" in capitals.
    EXPECT_EQ(plain.Tree(), "unlisted \"HTML\"\n  text \"x\"\n");
    ParsedPage versioned("<HTML version=\"2.0\"><p>x</html>");
    EXPECT_EQ(versioned.Tree(), "unlisted \"HTML version=\\\"2.0\\\"\"\n  p\n  text \"x\"\n");
    ParsedPage empty("");
    // Even empty input gives a root, so callers can count on one after a parse that succeeds.
    EXPECT_EQ(empty.Tree(), "unlisted \"HTML\"\n");
    // The root is the top of the tree: no parent, no siblings.
    EXPECT_EQ(ParentOf(versioned.root), nullptr);
    EXPECT_EQ(ParentOf(versioned.root->firstChild), versioned.root);
}

// The item has children in the middle of a sibling chain. Those link to the sibling before them
// and not to li, so ParentOf has to go back along the chain to the first child and from there up.
TEST(HtmlParseTreeShape, ParentIsFoundThroughTheLinks)
{
    ParsedPage page("<ul><li>a<b>b</b>c</li></ul>");
    ParseNode* ul = page.root->firstChild;
    ParseNode* li = ul->firstChild;
    int count = 0;
    // Covers the first child, whose link is the parent itself, as well as the later ones.
    for (ParseNode* n = li->firstChild; n; n = n->next, ++count)
        EXPECT_EQ(ParentOf(n), li);
    // The five are "a", b, "b", /b and "c". Without this count the loop would also pass on an item
    // with no children at all.
    EXPECT_EQ(count, 5);
    // One level up the same rule holds, so the climb must stop at the nearest parent and not run
    // on to the root.
    EXPECT_EQ(ParentOf(li), ul);
}

} // namespace
