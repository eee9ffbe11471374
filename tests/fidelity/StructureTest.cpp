// A page opened and saved without an edit keeps what the element model does not model (head code,
// the doctype, attributes, empty link targets, table sections), keeps lists where they stand and
// adds no structure of its own (forms, centring, alignments).

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "elements/CharFormat.h"
#include "tests/fidelity/PageIo.h"
#include "tests/support/TestSupport.h"
#include "tests/tagdoc/PageStream.h"

namespace {

// One page and the texts its first save is searched for. The members are filled by position in
// brace lists, so their order must stay as it is; an empty pair of braces means nothing is looked
// for on that side. The pointers are not copied into strings, so whatever they point to has to
// live until Check returns, which literals do.
struct Case
{
    // Goes only into the failure trace; it has no effect on the result.
    const char* what;
    // May be a fragment without html, head or body tags. It turns into a std::string at its
    // terminating zero, so a page holding a zero byte cannot be given this way.
    const char* page;
    // Each text is searched for from the start of the saved page on its own, so the order of two
    // texts is not tested. They must match byte for byte, including the writer's own spacing, such
    // as "<p >" for a paragraph without attributes or "\r\n" for a line end.
    std::vector<const char*> kept;   // texts the saved page holds
    // An absent text also passes when the whole region around it is gone, so most rows pair it
    // with a kept text that shows the content survived.
    std::vector<const char*> absent; // texts it must not hold
};

// Saves the page, searches the result, then feeds the result back through a second save. The
// expectations do not stop at the first failure, so one run reports each missing and unwanted text
// of a case together with the page that was written.
void Check(const Case& c)
{
    // The tests call this in loops from one line, so the line number alone would not tell which
    // case failed; the trace adds the name to each failure inside this call.
    SCOPED_TRACE(c.what);
    // Saved as an ordinary page, not a script page. Each call builds its own document and
    // factories, so the second save below sees nothing of the first except its bytes.
    const std::string once = SaveThroughEditor(c.page);
    for (const char* text : c.kept)
        EXPECT_NE(once.find(text), std::string::npos) << "missing " << text << " in\n" << once;
    // The search is case-sensitive and looks for plain substrings: "<form" rules out a lower-case
    // form tag with whatever attributes, while "<FORM" would slip past it.
    for (const char* text : c.absent)
        EXPECT_EQ(once.find(text), std::string::npos) << "unwanted " << text << " in\n" << once;
    // A saved page saves to the same bytes.
    EXPECT_EQ(SaveThroughEditor(once), once);
}

// Adds nothing to TwTest; it gives the tests a suite name of their own, and each test gets a fresh
// fixture object with the set-up of that base class.
class FidelityStructure : public TwTest
{
};

} // namespace

// Markup that the editor has no elements for is looked for as the page wrote it, down to the line
// ends inside a script. Meta tags are the exception: the known attributes come back in the
// writer's form with blanks around the equals sign, and the others follow unchanged, so
// name="vars" data-channel="1.9" is found as name = "vars" ... data-channel="1.9".
TEST_F(FidelityStructure, HeadCodeAndDoctypeAreKept)
{
    // The three meta tags tell an empty content from a missing one. The description has content=""
    // and must keep content = "", while the keywords tag has none and must end right after its
    // name; the absent text "keywords" content would show that an empty one had been added.
    const Case cases[] = {
        {"script and style bodies in the head",
         "<html><head><title>T</title><script>function f(a,b){return a<b;}</script>"
         "<style>body{background:#eee}</style></head><body><p>x</p></body></html>",
         {"<script>function f(a,b){return a<b;}</script>", "<style>body{background:#eee}</style>"},
         {}},
        {"a script hidden in a comment, with its line ends",
         "<html><head><script type=\"text/javascript\">\r\n<!--\r\nvar a = 1;\r\n// -->\r\n</script></head>"
         "<body>x</body></html>",
         {"<script type=\"text/javascript\">\r\n<!--\r\nvar a = 1;\r\n// -->\r\n</script>"},
         {}},
        {"noscript and template in the head",
         "<html><head><noscript><style>p{color:red}</style></noscript>"
         "<template id=t><p>a <b>b</b></p></template></head><body>x</body></html>",
         {"<noscript><style>p{color:red}</style></noscript>", "<template id=t><p>a <b>b</b></p></template>"},
         {}},
        {"the doctype, first",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML "
         "4.01//EN\">\n<html><head><title>T</title></head><body>x</body></html>",
         {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"},
         {}},
        {"a meta tag's other attributes and an empty content",
         "<html><head><meta name=\"vars\" data-root-path=\"../\" data-channel=\"1.9\">"
         "<meta name=\"description\" content=\"\"><meta name=\"keywords\"></head><body>x</body></html>",
         {"<meta name = \"vars\" data-root-path=\"../\" data-channel=\"1.9\">",
          "<meta name = \"description\" content = \"\">", "<meta name = \"keywords\">"},
         {"\"keywords\" content"}},
        {"the html tag's attributes",
         "<!doctype html><html lang=\"en\" xmlns=\"http://www.w3.org/1999/xhtml\"><body>x</body></html>",
         {"<!doctype html>", "<html lang=\"en\" xmlns=\"http://www.w3.org/1999/xhtml\">"},
         {}},
        {"the head tag's attributes",
         "<html><head profile=\"http://www.w3.org/2000/08/w3c-synd/#\"><title>T</title></head><body>x</body></html>",
         {"<head profile=\"http://www.w3.org/2000/08/w3c-synd/#\">"},
         {}},
        {"the doctype after comments (a licence notice above it)",
         "<!-- Copyright -->\n<!-- SPDX-License-Identifier: MPL-2.0 -->\n<!doctype html>\n<html><head><title>T</title>"
         "</head><body>x</body></html>",
         {"<!doctype html>", "<!-- Copyright -->", "<!-- SPDX-License-Identifier: MPL-2.0 -->"},
         {}},
        {"the html tag's attributes after a comment (its language picks fonts and hyphenation)",
         "<!DOCTYPE html>\n<!-- generated -->\n<html lang=\"ja\" dir=\"ltr\"><body><p>x</p></body></html>",
         {"<html lang=\"ja\" dir=\"ltr\">", "<!-- generated -->"},
         {}},
    };
    // Check finds a doctype wherever it stands, so its position is tested separately after this
    // loop.
    for (const Case& c : cases)
        Check(c);
    // Nothing comes before the doctype: a browser reads it only as the page's first thing.
    EXPECT_EQ(SaveThroughEditor("<!doctype html><p>x").rfind("<!doctype html>", 0), 0u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the page begins with the doctype and anything else gives npos. Here the comment comes first
    // in the input, and the saved page has to put the doctype ahead of it.
    EXPECT_EQ(SaveThroughEditor("<!-- c --><!doctype html><p>x").rfind("<!doctype html>", 0), 0u);
    // After the page's first element a browser ignores it, and so does the editor.
    EXPECT_EQ(SaveThroughEditor("<p>x</p><!doctype html><p>y").find("<!doctype"), std::string::npos);
}

// A browser looks for the charset declaration only in the page's first 1,024 bytes: it is written
// first in the head, before the title and the style sheets, whatever its place in the page; the
// other META tags keep their order after the head's other items.
TEST_F(FidelityStructure, TheCharsetDeclarationIsWrittenFirstInTheHead)
{
    // The 1,200 blanks are longer than the 1,024-byte window by themselves. A declaration left
    // behind this style sheet would therefore lie outside the window, so the position checks below
    // cannot pass by luck.
    const std::string style = "<style>" + std::string(1200, ' ') + "p{color:red}</style>";
    // The page is an owned string here because it is joined from the style sheet at run time; the
    // pointer in the shared Case would be left pointing at a temporary that is already gone.
    const struct
    {
        const char* what;
        std::string page;
        const char* declaration; // as written
    } cases[] = {
        {"a charset attribute after a long style sheet",
         "<html><head><title>T</title>" + style +
             "<meta name=\"a\" content=\"1\"><meta charset=\"utf-8\"><meta name=\"b\" content=\"2\"></head>"
             "<body><p>caf\xC3\xA9</p></body></html>",
         "<meta charset=\"utf-8\">"},
        {"an http-equiv Content-Type after a long style sheet",
         "<html><head><title>T</title>" + style +
             "<meta name=\"a\" content=\"1\"><meta http-equiv=\"content-type\" content=\"text/html; "
             "charset=iso-8859-15\"><meta name=\"b\" content=\"2\"></head><body><p>caf\xE9</p></body></html>",
         "<meta HTTP-EQUIV = \"content-type\" content = \"text/html; charset=iso-8859-15\">"},
    };
    // Saved as the page's bytes, in its charset.
    auto save = [](const std::string& bytes) {
        // Check cannot be used for these pages, because the memory formatter hands out UTF-8 text.
        // For the iso-8859-15 page, reading that text again under its own declaration would turn
        // the two bytes of the accented letter into two characters. WritePageBytes converts back
        // to the page's charset, so the second load reads what the declaration promises.
        CHTMLDoc page;
        page.LoadBuffer(bytes);
        return page.WritePageBytes();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string once = save(c.page);
        const size_t declaration = once.find(c.declaration);
        // Stops the test when the declaration is missing: the position would be npos, and the
        // comparisons and the addition below would then say nothing useful.
        ASSERT_NE(declaration, std::string::npos) << once;
        // Both expected declarations begin with "<meta", so equal positions mean that no other
        // META tag stands before it.
        EXPECT_EQ(once.find("<meta"), declaration) << once;
        EXPECT_LT(declaration, once.find("<title>")) << once;
        // The end of the tag counts, not its start: the 22 bytes of the charset form may begin at
        // offset 1,002 at the latest.
        EXPECT_LE(declaration + std::string(c.declaration).size(), 1024u) << once;
        // The other META tags in their order, after the style sheet.
        const size_t a = once.find("<meta name = \"a\"");
        // If the first META tag were lost, its position would be npos. This comparison would still
        // pass, but the next one fails, since npos is less than nothing.
        EXPECT_LT(once.find("</style>"), a);
        EXPECT_LT(a, once.find("<meta name = \"b\""));
        // The search starts one byte after the first hit, so it can only find a second copy, such
        // as one left at the declaration's old place after it was moved to the front.
        EXPECT_EQ(once.find(c.declaration, declaration + 1), std::string::npos) << "written twice:\n" << once;
        EXPECT_EQ(save(once), once);
    }
}

// A server-script page keeps its text as it stands, but a double quote inside a double-quoted
// attribute value is "&quot;" there too: written raw it would end the value, and the next read would
// cut it. Values keep every character whole.
TEST_F(FidelityStructure, AttributeValuesKeepTheirQuotesOnScriptPages)
{
    const struct
    {
        const char* what;
        const char* page;
        const char* kept; // in the saved script page
    } cases[] = {
        {"a link's address and title", "<p><a href='find.quib?q=\"x\"' title='say \"hi\"'>x</a></p>",
         "title=\"say &quot;hi&quot;\" HREF=\"find.quib?q=&quot;x&quot;\""},
        {"an image's alternative text", "<p><img src=\"a.gif\" alt='say \"hi\"'></p>", "alt=\"say &quot;hi&quot;\""},
        {"a text field's value", "<form action=a.quib><input type=text name=n value='say \"hi\"'></form>",
         "\"say &quot;hi&quot;\""},
        {"a hidden field's value", "<form action=a.quib><input type=hidden name=h value='say \"hi\"'><p>x</p></form>",
         "value=\"say &quot;hi&quot;\""},
        {"an option's value", "<form><select name=s><option value='say \"hi\"'>t</option></select></form>",
         "\"say &quot;hi&quot;\""},
        {"an area's alternative text",
         "<p><img src=a.gif usemap=\"#m\"></p><map name=m><area shape=rect coords=\"1,2,3,4\" href=x.html "
         "alt='say \"hi\" caf\xC3\xA9 \xC2\xA9'></map>",
         "alt=\"say &quot;hi&quot; caf\xC3\xA9 \xC2\xA9\""},
        {"text keeps its quotes", "<p>a \"b\" & c</p>", "a \"b\" & c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag has to be given to the second save below as well, or the two results would come
        // from different ways of writing and could differ for that reason alone.
        const std::string once = SaveThroughEditor(c.page, true);
        EXPECT_NE(once.find(c.kept), std::string::npos) << once;
        // This is the raw form of the value that most rows use. It would appear if even one of
        // several attributes went out without encoding, which the search for a single kept text
        // could miss.
        EXPECT_EQ(once.find("\"say \"hi"), std::string::npos) << once;
        // A value cut at a quote on the second read would be written shorter, so equal bytes also
        // show that the values were read back whole.
        EXPECT_EQ(SaveThroughEditor(once, true), once);
    }
}

// A "br" tag in preformatted text stays a tag (the page is written with CR LF line ends): a browser
// shows it and a line end after it as two line ends, and a break the page wrote as a tag keeps its attributes and its
// place after the start tag (where a reader would drop a line end). Line ends of the text stay line ends.
TEST_F(FidelityStructure, BreakTagsInPreformattedTextStayTags)
{
    // The absent texts catch a tag that was turned into a line end. In the first row "int
    // f(void);<br/>" plus a line feed has to become "<br>" plus CR LF; if the tag became a line
    // end, "(void);" would be followed by two CR LF pairs. The last row tests the opposite
    // direction, where line feeds must not become tags. In the row with attributes, clear is
    // written in the writer's form, and the class follows as the page had it.
    const Case cases[] = {
        {"a break before a line end, as generated reference pages write them",
         "<pre class=\"synopsis\">int f(void);<br/>\nint g(void);<br>\n</pre>",
         {"int f(void);<br>\r\nint g(void);<br>\r\n</pre>"},
         {"(void);\r\n\r\n"}},
        {"a break inside a line, before indentation",
         "<pre>f(int a, <br/>\t\t int b);</pre>",
         {"f(int a, <br>\t\t int b);"},
         {}},
        {"a break first in the block", "<pre><br>x\ny</pre>", {"<pre ><br>x\r\ny</pre>"}, {"<pre >\r\n"}},
        {"a break with attributes",
         "<pre>a<br class=\"k\" clear=\"all\">b</pre>",
         {"a<br clear = all class=\"k\">b"},
         {}},
        {"line ends of the text", "<pre>a\nb\n\nc</pre>", {"a\r\nb\r\n\r\nc</pre>"}, {"<br"}},
    };
    for (const Case& c : cases)
        Check(c);
}

// The spacing of the expected texts tells which way an attribute took. One the model has a code
// for is written anew with blanks around the equals sign, as in clear = left; one it has no code
// for comes back as the page wrote it, as in clear="both". A value forced into the nearest known
// code would show up as the wrong word, which the absent valign texts look for.
TEST_F(FidelityStructure, EveryAttributeIsKept)
{
    // The last three rows are about which block owns an attribute. An empty paragraph or heading
    // before the real one must neither swallow the attributes that follow nor pass its own on:
    // from <p class="a">, a line feed and <p>text</p>, the class has to end at class="a"></p> and
    // never stand directly before "text".
    const Case cases[] = {
        {"attributes of style tags",
         "<p>x <em class=\"e\">y</em> <b id=\"b1\" lang=\"de\">z</b> w</p>",
         {"<em class=\"e\">y</em>", "<b id=\"b1\" lang=\"de\">z</b>"},
         {}},
        {"attributes of rules and breaks",
         "<p>x<br class=\"k\">y</p><hr class=\"h\" id=\"r\">",
         {"<br class=\"k\">", " class=\"h\" id=\"r\">"},
         {}},
        {"a clear word the model has no code for",
         "<p>x<br clear=\"both\">y<br clear=\"left\">z</p>",
         {"<br clear=\"both\">", "<br clear = left>"},
         {}},
        {"a quote's attributes",
         "<blockquote class=\"blockquote\" id=q><p>q</p></blockquote><blockquote>r</blockquote>",
         {"\r\n<blockquote class=\"blockquote\" id=q>\r\n<p >q</p>", "\r\n<blockquote>\r\n"},
         {}},
        {"an empty form action (the page itself)",
         "<form action=\"\" method=\"get\"><input name=q></form>",
         {"action = \"\""},
         {}},
        {"a middle cell stays middle",
         "<table><tr valign=\"middle\"><td valign=\"middle\">z</td></tr></table>",
         {"valign = middle"},
         {"valign = center"}},
        {"row and cell alignments the model has no code for",
         "<table><tr valign=\"baseline\"><td align=\"justify\" valign=top>a</td><td valign=baseline>b</td></tr>"
         "</table>",
         {"<tr  valign=\"baseline\">", "valign = top align=\"justify\">a", " valign=baseline>b"},
         {"valign = middle", "valign = bottom"}},
        {"a paragraph's attributes after an empty paragraph left open",
         "<p>\n   \n<p class=\"x\" id=\"y\" style=\"border: 1px solid\">boxed</p>",
         {" class=\"x\" id=\"y\" style=\"border: 1px solid\">boxed</p>"},
         {}},
        {"a heading's attributes after an empty heading of its kind",
         "<h2></h2><h2 class=\"t\">title</h2><p><p nowrap>one line",
         {" class=\"t\">title</h2>", "nowrap"},
         {}},
        {"an empty paragraph's own attributes stay its own",
         "<p class=\"a\">\n<p>text</p>",
         {"class=\"a\"></p>"},
         {"class=\"a\">text"}},
    };
    for (const Case& c : cases)
        Check(c);
}

// These elements have no content, so a writer that goes by texts and pictures alone would drop
// them, although addresses and scripts find them by id or name. The row with both attributes
// searches for them separately and so leaves their order mostly open: the id has to come last, the
// name may stand anywhere. The list row holds only a line feed, which must not count as an item.
TEST_F(FidelityStructure, EmptyLinkTargetsStay)
{
    const Case cases[] = {
        {"an id target", "<p>a<a id=\"x\"></a>b</p>", {"<a id=\"x\"></a>"}, {}},
        {"a name target", "<p>a<a name=\"y\"></a>b</p>", {"<a name=\"y\"></a>"}, {}},
        {"both", "<h2><a name=\"s1\" id=\"s1\"></a>Title</h2>", {"id=\"s1\"></a>", "name=\"s1\""}, {}},
        {"between blocks", "<p>a</p><a id=\"z\"></a><p>b</p>", {"<a id=\"z\"></a>"}, {}},
        {"an empty list a script fills",
         "<p>a</p><div><ul id=\"results\">\n</ul></div><ol class=\"k\"></ol><p>b</p>",
         {"<ul id=\"results\">", "<ol class=\"k\">"},
         {}},
    };
    for (const Case& c : cases)
        Check(c);
}

// A browser closes an open paragraph at a division or a definition list the editor keeps as
// tags; an end tag the page never wrote would then stand alone and make an empty paragraph.
TEST_F(FidelityStructure, AParagraphABrowserClosesGetsNoEndTagOfOurs)
{
    // The second and third rows differ only in who wrote the end tag. In <p>a<div>b</div>c the
    // division has already closed the paragraph, so "c" must stay without </p>; when the page
    // itself wrote c</p>, the tag is kept. The last row is the control: a span closes nothing, the
    // paragraph is still open at "c", and the end tag is written.
    const Case cases[] = {
        {"a definition list after an open paragraph",
         "<p>\n<dl><dt>A</dt><dd>The text.\n<ul><li>x</li></ul></dd></dl><p>after</p>",
         {"<dd>The text.\r\n<ul>", "<p >after</p>"},
         {"The text.</p>"}},
        {"a division and a section",
         "<p>a<div>b</div>c<p>x<section>y</section>",
         {"<div>b</div>c"},
         {"c</p>", "</section></p>"}},
        {"the page's own end tag stays", "<p>a<div>b</div>c</p><p>d</p>", {"c</p>", "<p >d</p>"}, {}},
        {"a paragraph without such a block", "<p>a<span>b</span>c<p>d", {"c</p>"}, {}},
    };
    for (const Case& c : cases)
        Check(c);
}

// The section tags have to enclose their rows again. An empty <thead></thead> or <tbody></tbody>
// in the result would mean that the tags were kept but the rows were written somewhere else, which
// a search for the tags alone would not notice.
TEST_F(FidelityStructure, TableSectionsStayInPlace)
{
    // The long kept texts pin the order as well: each one runs from the end of one section through
    // the start of the next into its first row.
    const Case cases[] = {
        {"head, body and foot",
         "<table border><thead><tr><th>h</th></tr></thead><tbody><tr><td>d</td></tr></tbody>"
         "<tfoot><tr><td>f</td></tr></tfoot></table>",
         {"<thead>\r\n<tr ><th >h</th></tr>", "</thead><tbody>\r\n<tr ><td >d</td></tr>",
          "</tbody><tfoot>\r\n<tr ><td >f</td></tr></tfoot></table>"},
         {"<thead></thead>", "<tbody></tbody>"}},
        {"columns and a body with attributes",
         "<table><colgroup><col width=\"20\"></colgroup><tbody class=\"b\"><tr><td>x</td></tr></tbody></table>",
         {"<colgroup><col width=\"20\"></colgroup><tbody class=\"b\">\r\n<tr ><td >x</td></tr></tbody></table>"},
         {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(FidelityStructure, LinkAroundBlocksAndBlanksAroundControls)
{
    // The case of the attribute name tells two kinds of link apart. A link that the model writes
    // itself has HREF in capitals; one kept as the page's own tag still has href. Around a heading
    // the page's tag is expected, and the absent text is an empty link of the model's kind left
    // beside the heading. In the list box row the line feed after the end tag has to survive as a
    // blank.
    const Case cases[] = {
        {"a link around a heading",
         "<a href=\"intro.html\"><h2>SQLite C Interface</h2></a><p>next</p>",
         {"<a href=\"intro.html\"><h2 >SQLite C Interface</h2></a>"},
         {"<a HREF=\"intro.html\"></a>"}},
        {"a blank after a list box", "<p><select name=s><option>a</select>\n<input name=q></p>", {"</select> "}, {}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Fields may stand in a page without a form around them. The factory handles forms and controls
// together, so this guards against a form tag appearing in the saved page for the sake of a field
// that had none.
TEST_F(FidelityStructure, NoFormAroundALoneField)
{
    // The hidden field is searched for only by its name, which leaves the order and spacing of its
    // attributes open; the row is about the field surviving and no form joining it.
    const Case cases[] = {
        {"a field in a paragraph",
         "<p>Find <input name=q></p><p>after</p><table><tr><td>x</td></tr></table>",
         {"<input", "after"},
         {"<form"}},
        {"a hidden field", "<p>Go <input type=hidden name=loose value=1> there</p>", {"loose"}, {"<form"}},
        {"a list box", "<p><select name=s><option>o</select></p><p>b</p>", {"<select"}, {"<form"}},
    };
    for (const Case& c : cases)
        Check(c);
}

// The element could also be expressed as an alignment on each block inside it, so the absent texts
// list that attribute in three spellings: bare, with the writer's blanks, and quoted. The last row
// has a block with an alignment of its own, which must win over the centring and stay on the
// block.
TEST_F(FidelityStructure, CenterStaysACenterElement)
{
    const Case cases[] = {
        {"around a table",
         "<center><table><tr><td><p>cell</p></td></tr></table><p>para</p></center>",
         {"<center>", "</center>", "cell", "para"},
         {"align=center", "align = center", "align=\"center\""}},
        {"its attributes", "<center id=\"c\">x</center>", {"<center id=\"c\">", "</center>"}, {}},
        {"a block's own alignment stays", "<center><p align=right>r</p></center>", {"<center>", "right"}, {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(FidelityStructure, InlineTagsNestWellFormed)
{
    // The second row leaves room for two results. Both <i>a<b>c</b>d</i> and
    // <i>a</i><b><i>c</i></b><i>d</i> hold its three kept texts and neither absent one, so it
    // fixes that bold is never nested directly inside italic at a change of formats, not which
    // tags are closed and opened again.
    const Case cases[] = {
        {"bold italic", "<p><b><i>x</i></b></p>", {"<b><i>x</i></b>"}, {"</b></i>"}},
        {"italic then bold inside", "<p><i>a<b>c</b>d</i></p>", {"<i>a", "c</", "d</i>"}, {"</b></i>", "<i><b>"}},
        {"three deep", "<p><b><i><u>x</u></i></b> y</p>", {"<b><i><u>x</u></i></b>"}, {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(FidelityStructure, ListDirectlyInAListStaysWhereItStands)
{
    // The inner list is a child of the outer list and not of an item, which browsers accept. The
    // numbered list with a start and the definition list follow directly, so an inner list closed
    // at the wrong level would disturb them too.
    const std::string page = "<ol><li>a</li><ol><li>a.1</li><li>a.2</li></ol><li>b</li></ol>"
                             "<ol start=16><li>p</li></ol><dl><dt>t</dt><dd>d</dd></dl>";
    const std::string once = SaveThroughEditor(page);
    // The same sequence of list tags and texts as the page: a browser shows the same thing.
    auto lists = [](const std::string& html) {
        // Reduces a page to its list tags and texts in document order, so that spacing, paragraph
        // tags and line ends do not count in the comparison.
        std::vector<std::string> out;
        for (const std::string& item : ReadPageStream(html))
            for (const char* kind :
                 {"<ol", "</ol", "<ul", "</ul", "<li", "</li", "<dl", "</dl", "<dt", "</dt", "<dd", "</dd", "text: "})
                if (item.rfind(kind, 0) == 0) {
                    // The whole item is stored and not just the matched prefix, so texts and the
                    // attributes in a start tag are compared too. Leaving the loop here keeps an
                    // item from being stored twice.
                    out.push_back(item);
                    break;
                }
        return out;
    };
    // An added item, a list moved into its neighbour or a changed order makes the two sequences
    // differ at that place.
    const std::vector<std::string> before = lists(page), after = lists(once);
    EXPECT_EQ(before, after) << once;
    EXPECT_EQ(SaveThroughEditor(once), once);
}

// Each row is a page where a small change in the markup changes the picture. Several come in pairs
// with opposite results: an empty closed paragraph stays with a style sheet and goes without one,
// and a superscript around a small and a small around a superscript each keep their own order. The
// repeated absent text &nbsp; stands for a filler in an empty paragraph, which would give it the
// height of a line.
TEST_F(FidelityStructure, WhatABrowserDrawsAroundUnknownTagsFontsAndListsIsKept)
{
    // Some results need a second look. A nested font repeats what it inherits, so size 2 inside
    // #ff0000 is written with both, the colour as RED. A parser drops one line end right after a
    // pre start tag, so the line feed inside <pre><b> is written as two CR LF pairs, one to be
    // dropped and one to remain. &copy without a semicolon is a character in text, but in
    // q?a=1&copy=2 an equals sign follows, so it is plain text there and its ampersand is written
    // as &amp;.
    const Case cases[] = {
        {"a blank after an svg icon first in a form",
         "<html><body><form action=s><svg width=20 height=20><path d=\"M0 0\"></path></svg>\n"
         "<input type=text name=q></form></body></html>",
         {"</svg> "},
         {}},
        {"a font inside another keeps the outer colour",
         "<html><body><p><font color=\"#ff0000\">a <font size=\"2\">b</font> c</font></p></body></html>",
         {"<font size=2 color=\"RED\">b</font>"},
         {"<font size=2>b"}},
        {"a link in a coloured font is drawn in the link colour",
         "<html><body><p><font color=\"#00ff00\">x <a href=\"y.html\">link</a> z</font></p></body></html>",
         {"<a HREF=\"y.html\">link</a>"},
         {"<font color=\"LIME\">link"}},
        {"a font around blocks stays around them (it colours the bullets)",
         "<html><body><font color=\"#7f001f\"><p>Note</p>\n<ul><li>one</li></ul>\n</font><p>after</p></body></html>",
         {"<font color=\"#7f001f\"><p >", "</ul></font>"},
         {}},
        {"an end tag of a line break breaks the line",
         "<html><body><p>a<br></br>b</p></body></html>",
         {"a<br><br>b"},
         {}},
        {"a paragraph that never got content takes no room",
         "<html><body><h2>T</h2><p><ol><li>a</li></ol></p><h3></h3><p>x</p></body></html>",
         {"<h2 >T</h2>\r\n<ol>"},
         {"&nbsp;"}},
        {"with a style sheet, an empty paragraph the page closed keeps its margins (wider than its neighbours')",
         "<html><head><style>p{margin:0 0 18px}div{margin-bottom:16px}</style></head><body>"
         "<div>note</div><p></p>\n<p>Source</p><p></p><p>next</p>"
         "<table><tr><td><p></p><p>cell</p></td></tr></table></body></html>",
         {"</div><p ></p><p >Source</p><p ></p><p >next</p>", "<td ><p ></p><p >cell</p>"},
         {"&nbsp;"}},
        {"a style sheet linked in the body counts from where it stands",
         "<html><body><p></p><p>a</p><link rel=\"stylesheet\" href=\"s.css\"><p></p><p>b</p></body></html>",
         {"<p >a</p>", "<p ></p><p >b</p>"},
         {"<p ></p><p >a</p>"}},
        {"without a style sheet an empty paragraph takes no room, and goes",
         "<html><body><div>note</div><p></p>\n<p>Source</p></body></html>",
         {"</div><p >Source</p>"},
         {"<p ></p>"}},
        {"a line feed after a tag that follows a pre start tag is a line of the block",
         "<html><body><pre><b>\n  </b>code</pre></body></html>",
         {"<pre >\r\n\r\n<b>  </b>code"},
         {}},
        {"a blank line of a preformatted block before its end stays",
         "<html><body><pre>\n code  \n </pre></body></html>",
         {"code  \r\n </pre>"},
         {}},
        {"Latin-1 entities without their semicolon are characters; in an address only before other characters",
         "<html><body><p>x&sup1. &copy 2024 AT&T</p><p><a href=\"q?a=1&copy=2\">l</a></p></body></html>",
         {"x&sup1. &copy 2024 AT&amp;T", "q?a=1&amp;copy=2"},
         {}},
        {"text directly in a list has no item of its own",
         "<html><body><ul><li>a</li>loose<li>b</li></ul></body></html>",
         {"</li>loose\r\n<li>b"},
         {"<li>loose"}},
        {"a paragraph directly in a list has no item of its own, and keeps its content",
         "<html><body><ol><p><b>Policy:</b>\n<li>one</ol></body></html>",
         {"<ol><p ><b>Policy:</b></p>"},
         {"&nbsp;"}},
        // A browser raises a superscript by the size of what holds it: the nesting stays the page's.
        {"a superscript around a small stays around it",
         "<html><body><p><big>M 2<sup><small>E</small></sup></big></p></body></html>",
         {"<big>M 2<sup><small>E</small></sup></big>"},
         {"<small><sup>"}},
        {"a small around a superscript stays around it",
         "<html><body><p>2<small><sup>E</sup></small> x</p></body></html>",
         {"2<small><sup>E</sup></small> x"},
         {}},
        {"formats around a tag the editor does not know stay outside it, later ones inside",
         "<html><body><p><i><span class=\"n\">a <b>b</b></span> c</i> d</p></body></html>",
         {"<i><span class=\"n\">a <b>b</b></span> c</i> d"},
         {"</i><b><i>"}},
        {"a paragraph that stays empty at a division's end keeps only its margins",
         "<html><body><div class=\"s\"><table><tr><td>a</td></tr></table><p></p></div><div><hr></div></body></html>",
         {"</table><p ></p></div>"},
         {"&nbsp;"}},
        {"an empty paragraph in a table cell gets no line of its own either",
         "<html><body><table><tr><td><pre>a</pre><p></p>\n<div>x</div><table><tr><td><p></p><div>y</div></td></tr>"
         "</table></td></tr></table></body></html>",
         {"</pre><p ></p><div>x</div>", "<td ><p ></p><div>y</div>"},
         {"&nbsp;"}},
        {"nor in the part a browser without frames shows",
         "<html><frameset cols=\"50%,50%\"><frame src=\"a.html\"><frame src=\"b.html\">"
         "<noframes><body><p></p><div>z</div></body></noframes></frameset></html>",
         {"<p ></p><div>z</div>"},
         {"&nbsp;"}},
        {"text in the head keeps its blank before the body's first link",
         "<html><head><title>T</title>\n  __CSS__\n</head>\n<body class=\"b\">\n  <a "
         "href=\"y.html\">l</a></body></html>",
         {"__CSS__ <a HREF=\"y.html\">l</a>"},
         {}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Two parts: without held tags the class has to agree with the static transitions of CCharFormat,
// and with held tags it has to depart from them in one defined way.
TEST_F(FidelityStructure, FormatTagsNotHeldByAnUnknownTagKeepTheFixedOrder)
{
    // Pages without a format around an unknown tag are written byte for byte as before: every
    // change of formats writes what the fixed-order transition writes.
    for (std::uint32_t a = 0; a < 1024; ++a)
        for (std::uint32_t b = 0; b < 1024; b += 1 + (a % 7)) {
            // Values up to 1,023 cover the combinations of the ten lowest bits. The step for b
            // runs from 1 to 7 with a, which thins out the roughly one million pairs but still
            // spreads them over the range. Each pair gets a fresh object, since MoveTo works from
            // the tags left open by the call before.
            CFormatTags tags;
            ASSERT_EQ(tags.MoveTo(a), CCharFormat::Transition(0, a));
            ASSERT_EQ(tags.MoveTo(b), CCharFormat::Transition(a, b)) << a << " -> " << b;
            // After the second move the formats of b are the ones open, so closing has to give the
            // same tags as closing b from scratch. An object that wrote the right tags but lost
            // track of them would fail here.
            ASSERT_EQ(tags.CloseAll(), CCharFormat::GetCloseTags(b));
        }
    // Held tags stay outside: a bold after a held italic opens inside it, and closes first.
    CFormatTags tags;
    // In these masks 4 is bold and 8 is italic.
    EXPECT_EQ(tags.MoveTo(8), CString("<i>"));
    // From here on the open italic counts as lying outside of what follows. With nothing held,
    // going from 8 to 12 writes </i><b><i> to put bold outside; after this call the same move only
    // opens <b>. Dropping the italic later means closing the bold inside it first and opening it
    // again, which gives </b></i><b>.
    tags.Hold();
    EXPECT_EQ(tags.MoveTo(8 | 4), CString("<b>"));
    EXPECT_EQ(tags.MoveTo(4), CString("</b></i><b>"));
    EXPECT_EQ(tags.CloseAll(), CString("</b>"));
}

namespace {

// The tags the two nesting checks follow. The comparison is exact and in lower case; a name not
// listed, such as span, small or big, is passed over by both checks and neither opens nor closes
// anything.
bool IsInlineFormat(const std::string& name)
{
    for (const char* format : {"b", "i", "u", "strike", "sup", "sub", "blink", "tt", "strong", "em", "font"})
        if (name == format) return true;
    return false;
}

// The tag name of a start or end tag item ("<font size=2>", "</b>"), or "".
std::string TagName(const std::string& item)
{
    // Rejects text items and anything too short to hold a name. For "</b>" the name starts at 2
    // and ends at 3, giving "b"; for "<font size=2>" it runs from 1 to the blank at 5, giving
    // "font".
    if (item.size() < 3 || item[0] != '<') return std::string();
    size_t at = item[1] == '/' ? 2 : 1;
    size_t end = item.find_first_of(" >", at);
    return item.substr(at, end - at);
}

// The first end tag of a format or font that closes something other than the innermost open
// one, with what was open ("" when every such tag closes the one it opened last).
std::string FirstBadlyNestedEnd(const std::string& html)
{
    // A stack of the open format tags, innermost last. For <b><i>x</b> it holds b and i when </b>
    // arrives, the top does not match, and the result is "</b> inside <b><i>".
    std::vector<std::string> open;
    for (const std::string& item : ReadPageStream(html)) {
        const std::string name = TagName(item);
        if (!IsInlineFormat(name)) continue;
        if (item[1] != '/') {
            open.push_back(name);
            continue;
        }
        // An end tag with nothing open counts as badly nested too; the empty check must come
        // first, because back() on an empty vector is undefined.
        if (open.empty() || open.back() != name) {
            std::string held;
            for (const std::string& tag : open)
                held += "<" + tag + ">";
            return item + " inside " + held;
        }
        open.pop_back();
    }
    // Only end tags are judged, so a format that is still open at the end of the page gives no
    // result here.
    return std::string();
}

// For each text of the page, which formats stand outside the innermost font and which inside it:
// a browser sizes a superscript, and colours an underline, by what holds it.
std::vector<std::string> FormatPlaces(const std::string& html)
{
    // Keeps the same kind of stack as the check above and takes a snapshot of it at each text. The
    // result has one entry per text, so a text that was split, joined or lost also shows up as a
    // difference.
    std::vector<std::string> open, out;
    for (const std::string& item : ReadPageStream(html)) {
        if (item.rfind("text: ", 0) == 0) {
            std::vector<std::string> outer, inner;
            bool font = false;
            // Walks from the outermost tag inwards. At each font everything collected as inner
            // moves to outer, so in the end inner holds just what opened after the innermost font.
            // With u, font, sup, font, b open around "x", the entry is "text: x | sup u [font] b".
            for (const std::string& tag : open) {
                if (tag == "font") {
                    font = true;
                    outer.insert(outer.end(), inner.begin(), inner.end());
                    inner.clear();
                    continue;
                }
                (font ? inner : outer).push_back(tag);
            }
            // Sorted because the order among formats on the same side of the font is left to the
            // writer; only the side counts.
            std::sort(outer.begin(), outer.end());
            std::sort(inner.begin(), inner.end());
            std::string place = item + " |";
            for (const std::string& tag : outer)
                place += " " + tag;
            // The marker keeps a format inside a font distinct from the same format with no font
            // at all. How many fonts are open is not recorded.
            if (font) place += " [font]";
            for (const std::string& tag : inner)
                place += " " + tag;
            out.push_back(place);
            continue;
        }
        const std::string name = TagName(item);
        if (!IsInlineFormat(name)) continue;
        // An end tag removes the innermost open tag of its name, and one that matches nothing is
        // ignored. The search runs backwards, and a reverse iterator's base() points one element
        // further on, so it is advanced first to make erase hit the tag that was found.
        if (item[1] != '/')
            open.push_back(name);
        else if (auto at = std::find(open.rbegin(), open.rend(), name); at != open.rend())
            open.erase(std::next(at).base());
    }
    return out;
}

} // namespace

// Checks a few nestings byte for byte first, then many generated ones by their properties, since
// the exact tags written for those are not fixed in advance.
TEST_F(FidelityStructure, FontAndFormatTagsStayWellNestedInThePagesOrder)
{
    struct Nesting
    {
        const char* page;    // the paragraph's content
        const char* written; // as saved
    };
    // Where both columns are the same, the page's own order has to survive, whether the font is
    // outside or inside the format. The other rows differ only in how the colour is spelled: red
    // is written as "RED" in quotes, while a size stays without them. In the fourth row the same
    // font ends with the bold and opens again after it, and must not be stretched over both.
    const Nesting cases[] = {
        {"<sup><font size=2>x</font></sup> after", "<sup><font size=2>x</font></sup> after"},
        {"<font size=2><sup>x</sup> y</font> after", "<font size=2><sup>x</sup> y</font> after"},
        {"<sub><font size=1>a</font>b</sub> c", "<sub><font size=1>a</font>b</sub> c"},
        {"<b><font color=red>x</font></b><font color=red> y</font>",
         "<b><font color=\"RED\">x</font></b><font color=\"RED\"> y</font>"},
        {"<font color=red><u>a</u> b</font> c", "<font color=\"RED\"><u>a</u> b</font> c"},
        {"<font color=red>a</font><b><font color=red>b</font></b>",
         "<font color=\"RED\">a</font><b><font color=\"RED\">b</font></b>"},
        {"<font color=red><i>a<span>b</span></i> c</font>", "<font color=\"RED\"><i>a<span>b</span></i> c</font>"},
        {"<u>a <font color=red>b</font></u> c", "<u>a <font color=\"RED\">b</font></u> c"},
    };
    for (const Nesting& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string once = SaveThroughEditor(std::string("<html><body><p>") + c.page + "</p></body></html>");
        EXPECT_NE(once.find(std::string("<p >") + c.written + "</p>"), std::string::npos) << once;
        EXPECT_EQ(SaveThroughEditor(once), once);
    }

    // Every order of two tags of a font and the formats around neighbouring texts: the saved page
    // closes each tag inside the one it opened in, and a font stays inside or outside a format as
    // the page had it.
    const char* const tags[][2] = {{"<font size=2 color=red>", "</font>"},
                                   {"<sup>", "</sup>"},
                                   {"<u>", "</u>"},
                                   {"<em>", "</em>"},
                                   {"<tt>", "</tt>"}};
    // Counts the generated pages for the final check.
    int pages = 0;
    for (const auto& a : tags)
        for (const auto& b : tags) {
            // Both loops hand out references into the same array, so equal addresses mean the same
            // tag; a tag is not combined with itself.
            if (&a == &b) continue;
            const std::string open[] = {a[0], b[0]}, close[] = {a[1], b[1]};
            // With sup as the first tag and u as the second, the shapes are <sup><u>x</u>y</sup>z,
            // where the inner one ends early; <sup>x<u>y</u></sup>z, where it starts late;
            // <sup>x</sup><u><sup>y</sup></u>z, where the order turns round between two texts; and
            // w<sup><u>x</u></sup><u>y</u>, where one goes on alone. Each has changes of format
            // between neighbouring texts, which is where a writer has to choose what to close.
            const std::string shapes[] = {
                open[0] + open[1] + "x" + close[1] + "y" + close[0] + "z",
                open[0] + "x" + open[1] + "y" + close[1] + close[0] + "z",
                open[0] + "x" + close[0] + open[1] + open[0] + "y" + close[0] + close[1] + "z",
                "w" + open[0] + open[1] + "x" + close[1] + close[0] + open[1] + "y" + close[1],
            };
            for (const std::string& shape : shapes) {
                SCOPED_TRACE(shape);
                ++pages;
                const std::string page = "<html><body><p>" + shape + "</p></body></html>";
                const std::string once = SaveThroughEditor(page);
                EXPECT_EQ(FirstBadlyNestedEnd(once), "") << once;
                // The page itself is the measure: its own places are worked out by the same
                // function and compared text by text.
                EXPECT_EQ(FormatPlaces(once), FormatPlaces(page)) << once;
                EXPECT_EQ(SaveThroughEditor(once), once);
            }
        }
    // Five tags give 20 ordered pairs, and four shapes each make 80. This fails if a change to the
    // lists or the skip quietly leaves pages out.
    EXPECT_EQ(pages, 80);
}

// Two neighbouring runs with the same format look alike to a writer that only compares formats,
// and it would join them. A style sheet can give each element its own box, so the boundary matters
// even where the letters look the same.
TEST_F(FidelityStructure, FormatRunsThePageWroteApartStayApart)
{
    // The third row keeps the boundary but not the nesting: the bold moves outside the second
    // emphasis. The fourth is the counterpart, where one run must not be cut in two. In the
    // preformatted row the formats close before the line end and open again after it, so <b>b,
    // line feed, c</b> becomes two bold runs on two lines.
    const Case cases[] = {
        {"two emphases", "<p><em>a</em><em>b</em> c</p>", {"<em>a</em><em>b</em> c"}, {"<em>ab"}},
        {"bold, in a font", "<p><font color=red><b>x</b><b>y</b></font></p>", {"<b>x</b><b>y</b>"}, {"<b>xy"}},
        {"an emphasis around more", "<p><em>a</em><em><b>b</b></em></p>", {"<em>a</em><b><em>b</em></b>"}, {}},
        {"one run stays one", "<p><em>ab</em> <em>c</em></p>", {"<em>ab</em> <em>c</em>"}, {"</em><em>"}},
        {"preformatted lines", "<pre><b>a</b><b>b\nc</b></pre>", {"<b>a</b><b>b</b>\r\n<b>c</b>"}, {}},
    };
    for (const Case& c : cases)
        Check(c);
}

// The writer has two forms. When the page's end tag directly follows the text, </li> stays
// attached to it; after a blank, or when the page left the end tag out, CR LF goes before </li>.
// So "b </li>" and a bare "<li>b" both come out as b, a line end and </li>.
TEST_F(FidelityStructure, ListItemsEndAsThePageEndedThem)
{
    // A style sheet may show a list in a line: a blank before an item's end tag is then drawn.
    const Case cases[] = {
        {"an end tag right after the text",
         "<ul><li><a href=\"p.html\">Python</a> &#187;</li>\n<li>next</li></ul>",
         {"</a> &#187;</li>\r\n<li>next</li>\r\n</ul>"},
         {"&#187;\r\n</li>"}},
        {"a blank before the end tag", "<ul><li>a\n</li><li>b </li></ul>", {"<li>a\r\n</li>", "<li>b\r\n</li>"}, {}},
        {"no end tag", "<ol><li>a<li>b</ol>", {"<li>a\r\n</li>\r\n<li>b\r\n</li>"}, {}},
        {"after a nested list", "<ul><li>a<ul><li>b</li></ul></li></ul>", {"<li>b</li>\r\n</ul></li>"}, {}},
        // The anchor's end closes the item it was opened around; the text after it starts a line.
        {"an anchor around an item that ends with a heading",
         "<ul>\n<a name=\"run\">\n<li> <h3> How to run </h3>\n</a>\n\tWhen you run it,\n\tsay so.\n</ul>",
         {"</li>When you run it, say so."},
         {"</li> When"}},
    };
    for (const Case& c : cases)
        Check(c);
}

// Runs of blanks and line feeds shrink to one blank, and the question is on which side of an end
// tag it lands. In the first row the blank after the comma stays inside the font, and the line
// feed between the two fonts adds none. The rows with empty paragraphs show that what follows
// decides: before a rule the paragraph goes, before preformatted text it stays, and with a style
// sheet it stays before the rule too.
TEST_F(FidelityStructure, BlanksAndFontEndsAtLineEdgesSaveToTheSameBytesAgain)
{
    // Each page's first save saves again to the same bytes (the check in Check), and keeps where
    // the page closed its fonts.
    const Case cases[] = {
        {"fonts the page closed and opened again",
         "<p><FONT SIZE=\"-1\"><B>SHELLOPTS</B>,\n\n</FONT>\n<FONT SIZE=\"-1\"><B>BASHOPTS</B>,\n</FONT>and x</p>",
         {"<font size=-1><b>SHELLOPTS</b>, </font><font size=-1><b>BASHOPTS</b>, </font>and x"},
         {}},
        {"a font the page closed before a tag the editor does not know",
         "<DL COMPACT><DT>a<DD>upon receipt of a\n<FONT SIZE=\"-1\"><B>SIGWINCH</B>.\n\n</FONT>\n<DT><B>COMPREPLY</B>\n"
         "<DD>b</DL>",
         {"<font size=-1><b>SIGWINCH</b>. </font><DT><b>COMPREPLY</b>"},
         {"<DT></font>"}},
        {"a font around such a tag stays around it",
         "<p><font color=red>a <span>b</span> c</font></p>",
         {"<font color=\"RED\">a <span>b</span> c</font>"},
         {}},
        {"a paragraph that never got content before a rule",
         "<p>There may be only one.\n\n<P>\n\n<HR>\n<A NAME=\"index\">&nbsp;</A><H2>Index</H2>",
         {"There may be only one.</p>"},
         {"<p ></p>"}},
        {"a paragraph that never got content before preformatted text (its margins are the wider)",
         "text\n<p>\n<pre>\n  code\n</pre>\n<P>\nnext",
         {"text<p ></p><pre >  code"},
         {}},
        {"a paragraph that never got content before a rule a style sheet hides",
         "<html><head><style>hr{display:none}</style></head><body><blockquote>q</blockquote>\n<P>\n\n<HR>\n"
         "<small>footer</small></body></html>",
         {"<p ></p>\r\n<hr><small>"},
         {}},
        {"a no-break space at a line's edges stays",
         "<p><b>y</b>  &nbsp;</p><p><b>z</b></p>&nbsp;<br>w",
         {"</b> &nbsp;</p>", "&nbsp;<br>w"},
         {}},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST_F(FidelityStructure, BlanksBetweenBlocksStayWhereAStyleSheetCanShowThem)
{
    // A style sheet may show blocks in one line (an admonition's title before its text, a menu's
    // items, divisions) or keep the blanks in an element (white-space: pre-wrap): the blank the
    // page had between them is then drawn, and a page with a style sheet keeps it. Without one
    // the page saves as it always did. A blank at a line's start (right after a block's start
    // tag, or after a block that shows nothing) is drawn by no style, and none is added there.
    struct BlankCase
    {
        // One body is saved twice, in a page with a style sheet and in one without. Where the two
        // expected texts are equal, the blank does not depend on the sheet, as after a line break
        // or between list items.
        const char* what;
        const char* body;
        const char* styled; // the saved page with a style sheet holds this
        const char* plain;  // and without one, this
    };
    // The kept blank is written as CR LF between blocks, and as an ordinary blank inside a
    // command. With the sheet, "<p>Note</p>", a line feed and "<p>x</p>" keep a line end between
    // them; without it the second start tag follows directly. The quote row guards against
    // doubling, because the writer already ends a quote with a line end of its own.
    const BlankCase cases[] = {
        {"an admonition's title and its text", "<div class=\"a\"><p class=\"t\">Note</p>\n<p>May change.</p></div>",
         "<p  class=\"t\">Note</p>\r\n<p >May change.</p></div>", "<p  class=\"t\">Note</p><p >May change.</p></div>"},
        {"a blank before the end tag", "<p>Note\n</p><p>next</p>", "<p >Note</p>\r\n<p >next</p>",
         "<p >Note</p><p >next</p>"},
        {"a heading and a paragraph", "<h3>Title</h3>\n<p>text</p>", "<h3 >Title</h3>\r\n<p >text</p>",
         "<h3 >Title</h3><p >text</p>"},
        {"text after a block", "<p>Note</p>\nloose text", "<p >Note</p>\r\nloose text", "<p >Note</p>loose text"},
        {"a link after a block", "<p>Note</p>\n<a href=\"x.html\">link</a> more",
         "<p >Note</p>\r\n<a HREF=\"x.html\">link</a>", "<p >Note</p><a HREF=\"x.html\">link</a>"},
        {"a picture after a block", "<p>Note</p>\n<img src=\"a.png\"> b", "<p >Note</p>\r\n<img src=\"a.png\">",
         "<p >Note</p><img src=\"a.png\">"},
        {"a comment between the blocks", "<p>Note</p>\n<!-- c -->\n<p>x</p>", "<!-- c -->\r\n<p >x</p>",
         "<p >Note</p><!-- c --><p >x</p>"},
        {"divisions the editor keeps as tags", "<span>a</span>\n<div class=\"i\">b</div>\n<div class=\"i\">c</div>",
         "<span>a</span>\r\n<div class=\"i\">b</div>\r\n<div class=\"i\">c</div>",
         "<span>a</span><div class=\"i\">b</div><div class=\"i\">c</div>"},
        {"a section's end after a paragraph", "<p>Note.</p>\n</section><section><h3>T</h3>",
         "<p >Note.</p>\r\n</section><section><h3 >T</h3>", "<p >Note.</p></section><section><h3 >T</h3>"},
        {"a menu's items (written apart already)",
         "<ul class=\"m\"><li><a href=\"a.html\">A</a> &#187;</li>\n<li>B</li></ul>", "&#187;</li>\r\n<li>B</li>",
         "&#187;</li>\r\n<li>B</li>"},
        {"a paragraph after a quote: one blank, not two", "<blockquote><p>q</p></blockquote>\n<p>x</p>",
         "\r\n</blockquote>\r\n<p >x</p>", "\r\n</blockquote>\r\n<p >x</p>"},
        {"the first blank in a command", "<p>Run <code class=\"command\"> dpkg</code> now</p>",
         "<p >Run <code class=\"command\"> dpkg</code> now</p>", "<p >Run <code class=\"command\">dpkg</code> now</p>"},
        {"the first blank in a command that starts its line", "<p><code class=\"command\"> dpkg -i</code></p>",
         "<p ><code class=\"command\"> dpkg -i</code></p>", "<p ><code class=\"command\">dpkg -i</code></p>"},
        {"the first blank before an entity", "<p>Run <code class=\"c\"> &rarr; x&amp;y</code></p>",
         "<code class=\"c\"> &rarr; x&amp;y</code>", "<code class=\"c\">&rarr; x&amp;y</code>"},
        {"right after a block's start tag", "<div class=\"n\">\n<p>x</p></div>", "<div class=\"n\"><p >x</p></div>",
         "<div class=\"n\"><p >x</p></div>"},
        {"after a paragraph that shows nothing", "<p></p>\n<p>x</p>", "<p ></p><p >x</p>", "<p >x</p>"},
        {"after a line break", "<p>a<br>\nb</p>", "<p >a<br>b</p>", "<p >a<br>b</p>"},
    };
    // The rules make paragraphs, items and the marked divisions flow in one line and let code keep
    // its blanks, which are the situations in which the blanks from the rows would be drawn.
    const std::string styled = "<html><head><style>p,li,div.i{display:inline}code{white-space:pre-wrap}</style>"
                               "</head><body>";
    for (const BlankCase& c : cases) {
        // Both pages are named variables because Case holds only pointers: the text behind c_str()
        // has to live until Check has finished its second save.
        const std::string withSheet = styled + c.body + "</body></html>";
        const std::string plain = std::string("<html><body>") + c.body + "</body></html>";
        Check({c.what, withSheet.c_str(), {c.styled}, {}});
        Check({c.what, plain.c_str(), {c.plain}, {}});
    }
}

// Where the comment stands relative to the html and head tags decides its place. Before the body
// it gets a line of its own, ended by CR LF; inside the head or body it is written in line with
// its neighbours. Without an html tag there is nothing for it to stand before, so it belongs to
// the body. Line feeds inside a comment become CR LF, as in the two-line copying notice.
TEST_F(FidelityStructure, CommentsBeforeTheBodyStayOutsideIt)
{
    // A comment the file has before its body (GNU Texinfo writes its "Created by" line between
    // the html tag and the head) is the page's own, written back where it stood; one in the
    // head or the body stays there.
    const Case cases[] = {
        {"before the html tag",
         "<!DOCTYPE html>\n<!-- top -->\n<html><head><title>T</title></head><body><p>x</p></body></html>",
         {"<!DOCTYPE html>\r\n<!-- top -->\r\n<html>\r\n<head>"},
         {"<p >x</p><!-- top -->", "<body>\r\n<!-- top -->"}},
        {"between the html tag and the head",
         "<html>\n<!-- Created by GNU Texinfo 6.8 -->\n<head><title>T</title></head>\n<body><p>x</p></body></html>",
         {"<html>\r\n<!-- Created by GNU Texinfo 6.8 -->\r\n<head>"},
         {"<body>\r\n<!-- Created"}},
        {"on both sides of an html tag with attributes, and a page without a body tag",
         "<!-- a --><html lang=\"en\"><!-- b\ncopying notice --><head><title>T</title></head><p>x</p>",
         {"<!-- a -->\r\n<html lang=\"en\">\r\n<!-- b\r\ncopying notice -->\r\n<head>", "<p >x</p>"},
         {}},
        {"in the head",
         "<html><head><title>T</title><!-- h --></head><body><p>x</p></body></html>",
         {"<!-- h --></head>"},
         {"<html>\r\n<!-- h -->"}},
        {"first in the body",
         "<html><head><title>T</title></head><body><!-- c --><p>x</p></body></html>",
         {"<!-- c --><p >x</p>"},
         {"<html>\r\n<!-- c -->"}},
        {"first in a page without an html tag: the body's",
         "<!-- c --><p>x</p>",
         {"<!-- c --><p >x</p>"},
         {"<html>\r\n<!-- c"}},
        {"after the body's first text",
         "<html><body>x<!-- c --> y</body></html>",
         {"x<!-- c --> y"},
         {"<html>\r\n<!-- c"}},
    };
    // The second save inside Check matters here as well: a comment that moved by one place on each
    // save would pass the search once and then give different bytes.
    for (const Case& c : cases)
        Check(c);
}
