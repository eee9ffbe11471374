// What the element model holds only in part (a table's caption, a drawing's title, script
// content in the body, lengths in percent, text a select cannot show, a stateful charset) is
// written back as the page had it, and a second save writes the same bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/HTMLDoc.h"
#include "tests/fidelity/PageIo.h"
#include "tests/support/TestSupport.h"
#include "tests/table_elements/TableTestUtil.h"

namespace {

// Sends small pages through the editor's open and save and looks for exact pieces of text in the
// result. Most tests are tables of KeptCase that CheckKept runs one by one: it wraps the body in a
// page, saves it, searches the output and saves that output again. The tests for an edited caption
// and for the Japanese page work on a CHTMLDoc directly, because they need to change the page
// between load and write or to see its encoding and raw bytes. The expected texts use the writer's
// own spelling, such as "<p >" or color="RED", so a change in how tags are written shows up here.
struct KeptCase
{
    const char* what;
    // Goes between the body tags that CheckKept supplies, so it must not bring its own html, head
    // or body.
    const char* body;
    std::vector<const char*> kept;   // texts the saved page holds
    std::vector<const char*> absent; // texts it must not hold
};

class FidelityKeptContent : public TwTest
{
};

// Searches the whole saved page, head included, for exact substrings. An absent text must
// therefore not occur in the wrapper either, and a kept text must match the writer's blanks and
// quotes.
void CheckKept(const KeptCase& c)
{
    SCOPED_TRACE(c.what);
    const std::string page = std::string("<html><head><title>t</title></head><body>") + c.body + "</body></html>";
    const std::string once = SaveThroughEditor(page);
    for (const char* text : c.kept)
        EXPECT_NE(once.find(text), std::string::npos) << "missing " << text << " in\n" << once;
    for (const char* text : c.absent)
        EXPECT_EQ(once.find(text), std::string::npos) << "unwanted " << text << " in\n" << once;
    // The first save may respell the source, but its output must be stable: saving it again may
    // not change a byte, or a page would drift with every save.
    EXPECT_EQ(SaveThroughEditor(once), once);
}

} // namespace

// The caption's content comes back as written, while its own tag is respelled: align moves to the
// front as "align = bottom" and the line break before the end tag goes. In the last case the row
// ends the caption, and the writer supplies the missing end tag.
TEST_F(FidelityKeptContent, CaptionsKeepTheirMarkup)
{
    const KeptCase cases[] = {
        {"links, formats and spans",
         "<table><caption><a id=\"c1\" href=\"#x\">Table <b>1</b></a> <span class=\"n\">Totals</span></caption>"
         "<tr><td>1</td></tr></table>",
         {"<caption ><a id=\"c1\" href=\"#x\">Table <b>1</b></a> <span class=\"n\">Totals</span></caption>"},
         {}},
        {"the caption tag's own attributes",
         "<table><caption class=\"cap\" id=\"t2\" align=bottom>Plain "
         "<i>words</i>\n</caption><tr><td>1</td></tr></table>",
         {"<caption  align = bottom class=\"cap\" id=\"t2\">Plain <i>words</i></caption>"},
         {}},
        {"a caption a row ends",
         "<table><caption><em>Sizes</em><tr><td>1</td></tr></table>",
         {"<caption ><em>Sizes</em></caption>"},
         {}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}

TEST_F(FidelityKeptContent, ACaptionChangedInTheTablesPropertiesIsWrittenAsItsText)
{
    CHTMLDoc page;
    page.LoadBuffer("<html><body><table><caption class=\"c\"><a id=\"c1\" href=\"#x\">Old</a></caption>"
                    "<tr><td>1</td></tr></table></body></html>");
    // The table belongs to the page, so what is set through it shows up in page.WritePageBytes
    // below.
    CTable1* table = tabletest::FirstTable(page);
    ASSERT_NE(table, nullptr);
    CTableAttributes properties;
    // Reading the properties first means that only the caption differs when they are set again.
    table->GetProperties(properties);
    // The properties give the caption's plain text, without the link around it.
    EXPECT_EQ(properties.m_strCaption, CString("Old"));
    properties.m_strCaption = "New <more>";
    table->SetProperties(properties, nullptr);
    const std::string written = page.WritePageBytes(false);
    // The new text replaces the link and is escaped, so "<more>" does not become a tag; the class
    // stays because it belongs to the caption tag, not to its content.
    EXPECT_NE(written.find("<caption  class=\"c\">New &lt;more&gt;</caption>"), std::string::npos) << written;
    EXPECT_EQ(written.find("Old"), std::string::npos) << written;
}

// Line ends are written as CR LF; apart from that the code must come back unchanged, with "<" and
// "&&" unescaped. The break after "<!--" matters most: a script treats the rest of that line as a
// comment, so "<!-- if" would disable the condition.
TEST_F(FidelityKeptContent, ScriptsAndStylesInTheBodyKeepEveryByte)
{
    const KeptCase cases[] = {
        {"a script hidden in a comment",
         "<script type=\"text/javascript\"><!--\n  if (a < b && c > d) {\n    go();\n  }\n//-->\n</script><p>x</p>",
         {"<!--\r\n  if (a < b && c > d) {\r\n    go();\r\n  }\r\n//-->\r\n</script>"},
         {"<!-- if"}},
        {"a style hidden in a comment",
         "<p>x</p><style><!--\np { color: red }\n--></style>",
         {"<style><!--\r\np { color: red }\r\n--></style>"},
         {}},
        {"a script in a cell",
         "<table><tr><td><script>  <!--\nvar x = 1;\n// --></script>y</td></tr></table>",
         {"<script>  <!--\r\nvar x = 1;\r\n// --></script>"},
         {}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}

// A percentage is written in quotes with its sign, a pixel length as a bare number. The absent
// texts catch a lost sign: width=100 would turn full width into 100 pixels. They cannot match the
// correct width="100%", because of the quote.
TEST_F(FidelityKeptContent, LengthsInPercentKeepThePercent)
{
    const KeptCase cases[] = {
        {"an image",
         "<p><img src=\"a.png\" width=\"100%\" height=\"50%\"></p>",
         {"width=\"100%\"", "height=\"50%\""},
         {"width=100", "height=50"}},
        {"an image in pixels", "<p><img src=\"a.png\" width=\"120\" height=40></p>", {"width=120", "height=40"}, {}},
        {"a table's and a cell's height",
         "<table height=\"75%\"><tr height=\"20%\"><td height=\"30%\">x</td></tr></table>",
         {"height=\"75%\"", "height=\"20%\"", "height=\"30%\""},
         {"height=75", "height=20", "height=30"}},
        {"an applet",
         "<applet code=\"A.class\" width=\"100%\" height=\"40%\"></applet>",
         {"width=\"100%\"", "height=\"40%\""},
         {"width=100 ", "height=40 "}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}

// The title must stay between the svg tag and its path, with its id, instead of being taken for
// the title in the page's head.
TEST_F(FidelityKeptContent, ATitleInTheContentStaysWithItsDrawing)
{
    const KeptCase cases[] = {
        {"an inline drawing",
         "<p>Icon <svg width=\"16\" height=\"16\"><title id=\"t1\">Warning</title><path d=\"M0 0h16v16z\"/></svg> "
         "after</p>",
         {"<svg width=\"16\" height=\"16\"><title id=\"t1\">Warning</title><path"},
         {}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
    // The page's own title stays the page's.
    EXPECT_NE(SaveThroughEditor("<html><head><title>Page</title></head><body><p>x</p></body></html>")
                  .find("<title>Page</title>"),
              std::string::npos);
}

// A browser shows no text that stands outside the options, so it is dropped. It must neither join
// a neighbour, giving "One or", nor get an option of its own, which would appear as "<option>"
// without a value.
TEST_F(FidelityKeptContent, TextASelectDoesNotShowJoinsNoOption)
{
    const KeptCase cases[] = {
        {"text before the first option",
         "<form><select name=\"s\">Choose: <option value=\"1\">One</option><option value=\"2\">Two</option>"
         "</select></form>",
         {"<option value = \"1\">One", "<option value = \"2\">Two"},
         {"Choose", "<option>"}},
        {"text between options",
         "<form><select name=\"s\"><option value=\"1\">One</option> or <option value=\"2\">Two</option>"
         "</select></form>",
         {"<option value = \"1\">One", "<option value = \"2\">Two"},
         {" or", "<option>"}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}

TEST_F(FidelityKeptContent, ASevenBitJapanesePageIsReadAsItsCharacters)
{
    // "芝生の上で" in ISO-2022-JP: its two-byte run holds "<", ">" and "&" bytes.
    const std::string jis = "\x1B$B<G@8$N>e$G\x1B(B";
    const std::string utf8 = "\xE8\x8A\x9D\xE7\x94\x9F\xE3\x81\xAE\xE4\xB8\x8A\xE3\x81\xA7";
    const std::string declared = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                 "charset=iso-2022-jp\"><title>t</title></head><body><p>" +
                                 jis + " a&amp;b</p></body></html>";
    // Without a meta tag only the escape sequences in the bytes can tell the charset, and the page
    // must still be recognized as ISO-2022-JP.
    const std::string undeclared = "<html><head><title>t</title></head><body><p>" + jis + " a&amp;b</p></body></html>";
    for (const std::string& bytes : {declared, undeclared}) {
        SCOPED_TRACE(bytes);
        CHTMLDoc page;
        page.LoadBuffer(bytes);
        EXPECT_EQ(page.GetEncoding().charset, PageCharset::Iso2022Jp);
        // SaveThroughEditor gives the text in UTF-8 here, whereas WritePageBytes below writes the
        // page's own charset; the same characters are checked in both forms.
        const std::string text = SaveThroughEditor(bytes);
        EXPECT_NE(text.find(utf8 + " a&amp;b"), std::string::npos) << text;
        const std::string saved = page.WritePageBytes(false);
        EXPECT_NE(saved.find(jis + " a&amp;b"), std::string::npos) << saved;
        // The "<" and ">" bytes are halves of two-byte characters. An escaped one in the output
        // would mean that the run was read as ASCII, which breaks the characters.
        EXPECT_EQ(saved.find("&lt;"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("&gt;"), std::string::npos) << saved;
        CHTMLDoc again;
        again.LoadBuffer(saved);
        EXPECT_EQ(again.WritePageBytes(false), saved);
    }
}

// The outer font stays around the paragraphs in its original spelling, and each paragraph's text
// also gets a font of its own. Hence the closing order in "two</font></p></font>": inner font,
// paragraph, outer font. Text after the outer end tag, like "tail", must not take on the colour.
TEST_F(FidelityKeptContent, AFontAroundParagraphsOfACellKeepsItsEnd)
{
    const KeptCase cases[] = {
        {"paragraphs alone",
         "<table><tr><td><font color=\"#ff0000\"><p>one</p><p>two</p></font></td></tr></table>",
         {"<td ><font color=\"#ff0000\"><p ><font color=\"RED\">one</font></p>", "two</font></p></font></td>"},
         {}},
        {"text after the font",
         "<table><tr><td><font color=\"#ff0000\"><p>one</p><p>two</p></font>tail</td></tr></table>",
         {"two</font></p></font>tail</td>"},
         {"RED\">tail"}},
        {"a cell of a cell",
         "<table><tr><td><table><tr><td><font size=\"2\"><p>in</p></font></td></tr></table></td></tr></table>",
         {"<font size=\"2\"><p ><font size=2>in</font></p></font></td>"},
         {}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}

// Browsers give a pre block its own fixed-width face, so a face set outside does not reach its
// text, while a colour does. Writing the outer face inside the block would change how the code
// looks. A face given inside the block is kept, and text after the block has the outer face again.
TEST_F(FidelityKeptContent, PreformattedTextKeepsItsFixedFace)
{
    const KeptCase cases[] = {
        {"a font around paragraphs and the block",
         "<font face=\"Arial\"><p>intro</p><pre>code line\n  second</pre><p>after</p></font>",
         {"<pre >code line\r\n  second</pre>", "<p ><font face=\"Arial\">after</font></p></font>"},
         {"<pre ><font"}},
        {"a font around text and the block",
         "<font face=\"Arial\" color=\"red\">x<pre>code</pre>y</font>",
         {"<pre ><font color=\"RED\">code</font></pre>", "<font color=\"RED\" face=\"Arial\">y</font>"},
         {"<pre ><font color=\"RED\" face"}},
        {"a face given inside the block",
         "<pre><font face=\"Arial\">code</font></pre>",
         {"<pre ><font face=\"Arial\">code</font></pre>"},
         {}},
        {"a font inside the block, a face outside it",
         "<font face=\"Arial\"><pre>a <font color=\"red\">b</font></pre></font>",
         {"<pre >a <font color=\"RED\">b</font></pre>"},
         {"face=\"Arial\">a", "face=\"Arial\">b"}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}

// The end tag of the inner block must not close the outer one: "after inner" still belongs to
// class "a". An inner block is written back as the page had it, "<pre>", while the outer one gets
// the writer's "<pre >". A block in a table cell is written in the writer's spelling too, although
// the table itself stands in a pre.
TEST_F(FidelityKeptContent, APreformattedBlockInsideAnotherStaysInside)
{
    const KeptCase cases[] = {
        {"a highlighted listing in a code block",
         "<div><pre><code><div class=\"highlight\"><pre><span></span><span class=\"kt\">void</span>\n"
         "<span>x</span>\n</pre></div>\n</code></pre></div><h2>Description</h2>",
         {"<div><pre ><code><div class=\"highlight\"><pre><span></span><span class=\"kt\">void</span>\r\n<span>x</span>"
          "\r\n</pre></div>\r\n</code></pre></div><h2 >Description</h2>"},
         {}},
        {"text after the inner block",
         "<pre class=\"a\"><pre class=\"b\">inner\n</pre>after inner</pre><p>text</p>",
         {"<pre  class=\"a\"><pre class=\"b\">inner\r\n</pre>after inner</pre><p >text</p>"},
         {}},
        {"a block in a cell of a block",
         "<pre>a<table><tr><td><pre>b</pre></td></tr></table></pre>",
         {"<td ><pre >b</pre></td>"},
         {}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}

// No row or cell may be invented for a table that has none, whether it holds blanks, which are
// dropped, or only a caption, which is kept. An empty tr in the source does count as a row; that
// case leaves open whether a cell is written in it.
TEST_F(FidelityKeptContent, ATableWithoutRowsStaysWithoutThem)
{
    const KeptCase cases[] = {
        {"blanks only",
         "<dl><dd><p>x</p><table>\n\n  \n</table></dd></dl>",
         {"<p >x</p>\r\n<table ></table></dd>"},
         {"<tr", "<td"}},
        {"a caption only",
         "<table class=\"t\"><caption>Empty</caption></table><p>after</p>",
         {"<table  class=\"t\"><caption >Empty</caption></table>"},
         {"<tr", "<td"}},
        {"a row without cells is still a row", "<table><tr></tr></table>", {"<tr"}, {}},
    };
    for (const KeptCase& c : cases)
        CheckKept(c);
}
