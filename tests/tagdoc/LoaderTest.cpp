/*
 * Checks how CTagLoader turns page bytes into the records of a CTagDocument. A table of small
 * pages gives the expected records as a string, with an optional function that looks at single
 * fields; a page is loaded from a file and then from memory, and both must give the same list.
 * Further tests cover a missing file, an id without a record class, loading twice with one loader,
 * and AddTagRecord called by hand after its state was set. The last one reads files of several
 * sizes through CBufferedFile.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/File.h"
#include "tagdoc/BufferedFile.h"
#include "tagdoc/TagDocument.h"
#include "tests/support/TestSupport.h"
#include "tests/tagdoc/TagDocTestUtil.h"

namespace {

struct LoadCase
{
    const char* name;
    // A std::string and not a plain pointer, so that NUL bytes count: the NUL case passes its
    // length, 8, for a, NUL, b, <, b, NUL, > and c.
    std::string bytes;
    // TRUE reads the bytes as text: the records are wrapped in html and body, a line end becomes
    // br and an empty line p. So "one\r\n\r\ntwo" gives a text, br, p and a text.
    BOOL plainText;
    // In this notation a leading slash is an end tag, braces hold attributes that the record has
    // no field for, and ?[...] is a tag kept as typed. raw[...] is a script or style body or the
    // blanks between two tags, and !--[...] is a comment.
    std::string records; // DescribeRecords of the result
    // Null where the record string says enough; the loop tests for that before the call.
    std::function<void(const CTagDocument&)> check;
};

} // namespace

class TagDocLoader : public TwTest
{
};

TEST_F(TagDocLoader, EdgeCases)
{
    // Two cases traced: in "a < b<b>c" the first "<" has a blank behind it and stays text, while
    // "<b" opens a tag. In "x<>y>z" the ">" straight after the "<" does not close the tag, so the
    // tag runs on to the next one and holds ">y".
    const LoadCase cases[] = {
        {"less-than and blank is text", "a < b<b>c", FALSE, "text[a < b] b text[c]", nullptr},
        {"empty brackets run to the next closing bracket", "x<>y>z", FALSE, "text[x] ?[>y] text[z]", nullptr},
        {"mixed-case img keeps what it does not model", "<IMG src=\"logo.gif\" WIDTH=40 Border=0 onLoad=\"go()\">",
         FALSE, "img{onLoad=\"go()\"}",
         [](const CTagDocument& d) {
             // The braces show only onLoad, because src, width and border have fields here.
             // Border=0 gives 0 and the missing height gives -1, which keeps a written zero apart
             // from an attribute that was not given.
             const auto& img = RecordAt<CTagImg>(d, 0);
             EXPECT_EQ(img.m_strSrc, "logo.gif");
             EXPECT_EQ(img.m_nWidth, 40);
             EXPECT_EQ(img.m_nBorder, 0);
             EXPECT_EQ(img.m_nHeight, -1);
             EXPECT_EQ(img.m_strAlt, "");
         }},
        {"td width in percent, td without attributes", "<td width=50%><TD>", FALSE, "td td",
         [](const CTagDocument& d) {
             const auto& a = RecordAt<CTagTd>(d, 0);
             // A percentage is split into the number and a flag: "50%" becomes 50 with the flag at
             // 1.
             EXPECT_EQ(a.m_nWidth, 50);
             EXPECT_EQ(a.m_bWidthPercent, 1);
             const auto& b = RecordAt<CTagTd>(d, 1);
             // A td without a width has 0 here, not the -1 of an img, although its missing row
             // span is -1. Look up a field's own value for "not given" before testing it.
             EXPECT_EQ(b.m_nWidth, 0);
             EXPECT_EQ(b.m_nHeight, 0);
             EXPECT_EQ(b.m_bWidthPercent, 0);
             EXPECT_EQ(b.m_nRowSpan, -1);
         }},
        {"input of an unknown type and without a type", "<input type=Custom><input name=x><input type=RESET>", FALSE,
         "input input input",
         [](const CTagDocument& d) {
             // An unknown type gets 11 and keeps its spelling in m_strType. A missing type gives
             // 4, and a known one, matched in any case, leaves m_strType empty.
             EXPECT_EQ(RecordAt<CTagInput>(d, 0).m_nType, 11);
             EXPECT_EQ(RecordAt<CTagInput>(d, 0).m_strType, "Custom");
             EXPECT_EQ(RecordAt<CTagInput>(d, 1).m_nType, 4);
             EXPECT_EQ(RecordAt<CTagInput>(d, 1).m_strName, "x");
             EXPECT_EQ(RecordAt<CTagInput>(d, 2).m_nType, 10);
             EXPECT_EQ(RecordAt<CTagInput>(d, 2).m_strType, "");
         }},
        {"input size and maxlength that are not numbers", "<input size=big maxlength=10>", FALSE, "input",
         [](const CTagDocument& d) {
             const auto& in = RecordAt<CTagInput>(d, 0);
             // Text that is no number sets the field to 0 and is kept in the string beside it, so
             // "big" is not lost. A real number leaves that string empty.
             EXPECT_EQ(in.m_nSize, 0);
             EXPECT_EQ(in.m_strSize, "big");
             EXPECT_EQ(in.m_nMaxLength, 10);
             EXPECT_EQ(in.m_strMaxLength, "");
         }},
        {"select gathered into one record", "<select name=s><option value=1>One<option selected>Two</select>", FALSE,
         "select",
         [](const CTagDocument& d) {
             const auto& sel = RecordAt<CTagSelect>(d, 0);
             EXPECT_EQ(sel.m_strName, "s");
             EXPECT_EQ(sel.m_nSize, 0); // not given: none is written back
             // The page has no option end tags, so the loader adds an end record before the next
             // option and at the end of the select. End records take slots too, which puts the
             // second option at index 2. The assert must come before the indexing below.
             ASSERT_EQ(DescribeRecords(sel.m_arOptions), "option /option option /option");
             const auto& one = dynamic_cast<const CTagOption&>(*sel.m_arOptions[0]);
             EXPECT_EQ(one.m_strValue, "1");
             // The flag tells an option with an empty value from one without the attribute, which
             // m_strValue alone could not do.
             EXPECT_EQ(one.m_bHasValue, 1);
             EXPECT_EQ(one.m_strText, "One");
             const auto& two = dynamic_cast<const CTagOption&>(*sel.m_arOptions[2]);
             EXPECT_EQ(two.m_bSelected, 1);
             EXPECT_EQ(two.m_bHasValue, 0);
             EXPECT_EQ(two.m_strText, "Two");
         }},
        {"text chunks inside a select are deleted", "<select> x <option>a</option> y </select>", FALSE, "select",
         [](const CTagDocument& d) {
             // Only the loose texts " x " and " y " go; the "a" is the option's own text.
             EXPECT_EQ(DescribeRecords(RecordAt<CTagSelect>(d, 0).m_arOptions), "option /option");
         }},
        {"empty select gets no closing option", "<select></select>", FALSE, "select",
         [](const CTagDocument& d) { EXPECT_TRUE(RecordAt<CTagSelect>(d, 0).m_arOptions.empty()); }},
        {"a stray select end tag keeps the options gathered before", "<select><option>a</select><b></select>", FALSE,
         "select",
         [](const CTagDocument& d) {
             // At the first select end tag the option moves into the select. The b then stands
             // behind the select in the main list, and the second end tag moves it in after the
             // options gathered before.
             EXPECT_EQ(DescribeRecords(RecordAt<CTagSelect>(d, 0).m_arOptions), "option /option b");
         }},
        {"doctype kept", "<!DOCTYPE html><html>", FALSE, "?[!DOCTYPE html] html", nullptr},
        {"doctype with a public id over two lines",
         "<!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\r\n \"http://www.w3.org/TR/html4/strict.dtd\">\n<html>",
         FALSE,
         "?[!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n \"http://www.w3.org/TR/html4/strict.dtd\"] html",
         nullptr},
        {"other declarations dropped", "a<!ELEMENT x>b<!-x>c", FALSE, "text[a] text[b] text[>c]", nullptr},
        {"marker comment keeps its blanks", "<!-- MIRVAN: MENU BEGIN -->", FALSE, "!--[ MIRVAN: MENU BEGIN ]", nullptr},
        {"comment keeps tags and line feeds, not CR", "<!--a\r\n<b>&lt;-->x", FALSE, "!--[a\n<b>&lt;] text[x]",
         nullptr},
        {"unterminated comment runs to the end", "<!-- open <p> text", FALSE, "!--[ open <p> text]", nullptr},
        {"thead and tfoot kept as typed", "<p class=x><thead class=y><b></THEAD><tfoot>", FALSE,
         "p{class=x} ?[thead class=y] b /?[/THEAD] ?[tfoot]", nullptr},
        {"names in the table without a class of their own", "<textchunk a=1><blank>", FALSE,
         "?[textchunk a=1] ?[blank]", nullptr},
        {"area before any map is dropped", "<area href=a.htm><map name=m><area shape=RECT href=b.htm></map>", FALSE,
         "map /map",
         [](const CTagDocument& d) {
             const auto& map = RecordAt<CTagMap>(d, 0);
             // Areas go into the map's own list and do not show in the record string, so this
             // count is what proves that the area before the map is gone.
             ASSERT_EQ(map.m_arAreas.size(), 1u);
             EXPECT_EQ(map.m_arAreas[0]->m_strHref, "b.htm");
             EXPECT_EQ(map.m_arAreas[0]->m_nShape, 0);
         }},
        {"area shapes and nohref", "<map><area shape=circle nohref href=x><area coords=1><area shape=default>", FALSE,
         "map",
         [](const CTagDocument& d) {
             const auto& map = RecordAt<CTagMap>(d, 0);
             ASSERT_EQ(map.m_arAreas.size(), 3u); // in the page's order
             EXPECT_EQ(map.m_arAreas[0]->m_nShape, 4);
             // The nohref wins over the href=x beside it.
             EXPECT_EQ(map.m_arAreas[0]->m_strHref, "");
             EXPECT_EQ(map.m_arAreas[1]->m_nShape, -1);
             EXPECT_EQ(map.m_arAreas[2]->m_nShape, 3);
         }},
        {"a flag name inside another attribute's value is no flag",
         "<input type=radio onClick=\"checked=1\"><td class=\"nowrapper\" title='a nowrap'><option label=value>", FALSE,
         "input{onClick=\"checked=1\"} td{class=\"nowrapper\" title='a nowrap'} option{label=value}",
         [](const CTagDocument& d) {
             // Each flag name does occur in its tag, but inside a quoted value, inside the longer
             // word "nowrapper" or as the value of another attribute. A plain search for the name
             // would set all three flags.
             EXPECT_EQ(RecordAt<CTagInput>(d, 0).m_bChecked, 0);
             EXPECT_EQ(RecordAt<CTagTd>(d, 1).m_bNoWrap, 0);
             EXPECT_EQ(RecordAt<CTagOption>(d, 2).m_bHasValue, 0);
         }},
        {"flags as whole names, in any case and place", "<td class=x NOWRAP><input checked/><hr noshade=noshade>",
         FALSE, "td{class=x} input{/} hr",
         [](const CTagDocument& d) {
             EXPECT_EQ(RecordAt<CTagTd>(d, 0).m_bNoWrap, 1);
             // In "checked/" the name ends at the slash, and the slash is kept as an attribute
             // without a field, hence input{/} in the record string.
             EXPECT_EQ(RecordAt<CTagInput>(d, 1).m_bChecked, 1);
             EXPECT_EQ(RecordAt<CTagHr>(d, 2).m_bNoShade, 1);
         }},
        {"an attribute name inside a quoted value is not found", "<img alt=\"width=5 border=2\" border=1>", FALSE,
         "img",
         [](const CTagDocument& d) {
             const auto& img = RecordAt<CTagImg>(d, 0);
             EXPECT_EQ(img.m_strAlt, "width=5 border=2");
             // The width=5 and border=2 in the alt text come first in the tag and have to be
             // passed over: the width stays -1, and the border is the 1 of the real attribute.
             EXPECT_EQ(img.m_nWidth, -1);
             EXPECT_EQ(img.m_nBorder, 1);
         }},
        {"an attribute name is taken whole", "<table bordercolor=red border=2 width=\"80%\">", FALSE,
         "table{bordercolor=red}",
         [](const CTagDocument& d) {
             const auto& t = RecordAt<CTagTable>(d, 0);
             // Since bordercolor stands before border, a match on the first letters alone would
             // read "red" as the border.
             EXPECT_EQ(t.m_nBorder, 2);
             EXPECT_EQ(t.m_nWidth, 80);
             EXPECT_EQ(t.m_bWidthPercent, 1);
         }},
        {"quoted, single-quoted, unquoted and entity-encoded values",
         "<a HREF = \"x y.htm\" name=top title='a \"b\"' rel=\"&quot;r&quot;\">", FALSE, "a",
         [](const CTagDocument& d) {
             const auto& a = RecordAt<CTagA>(d, 0);
             // Blanks around the equals sign are allowed, and the blank inside the quotes does not
             // end the value.
             EXPECT_EQ(a.m_strHref, "x y.htm");
             EXPECT_EQ(a.m_strName, "top");
             EXPECT_EQ(a.m_strTitle, "a \"b\"");
             // The end of the value is found before entities are decoded; decoded first, the
             // &quot; would close it at once.
             EXPECT_EQ(a.m_strRel, "\"r\"");
         }},
        {"single-quoted values with blanks", "<img src='my pic.gif' alt='A b' width='20'>", FALSE, "img",
         [](const CTagDocument& d) {
             const auto& img = RecordAt<CTagImg>(d, 0);
             EXPECT_EQ(img.m_strSrc, "my pic.gif");
             EXPECT_EQ(img.m_strAlt, "A b");
             EXPECT_EQ(img.m_nWidth, 20);
         }},
        {"quoted values hold angle brackets and line ends",
         "<a title=\"a > b\" href = 'x.htm' class=\"<\r\nc\">t</a><img alt=\"1 <\n 2\" x='>'>", FALSE,
         "a{class=\"<\nc\"} text[t] /a img{x='>'}",
         [](const CTagDocument& d) {
             EXPECT_EQ(RecordAt<CTagA>(d, 0).m_strTitle, "a > b");
             EXPECT_EQ(RecordAt<CTagA>(d, 0).m_strHref, "x.htm");
             // Index 3, because the link's text and end tag are records 1 and 2. A ">" inside
             // quotes ended neither tag.
             EXPECT_EQ(RecordAt<CTagImg>(d, 3).m_strAlt, "1 <\n 2");
         }},
        {"an unterminated quote runs to the end of the file, which is kept", "<b>x<a href=\"x.htm>t</a>", FALSE,
         "b text[x] ?[a href=\"x.htm>t</a]", nullptr},
        {"a quote that starts no value is part of the text", "<p class=x\"y>b", FALSE, "p{class=x\"y} text[b]",
         nullptr},
        {"less-than inside a tag is dropped", "<b <i>>x", FALSE, "b{i} text[>x]", nullptr},
        {"script and style bodies kept as they stand",
         "<SCRIPT language=js>if (a<b && c) x();\r\n// <b>&amp;</Script ><style>ul > li {}</style>", FALSE,
         "?[SCRIPT language=js] raw[if (a<b && c) x();\n// <b>&amp;] /?[/Script ] ?[style] raw[ul > li {}] /?[/style]",
         nullptr},
        {"comment-wrapped script body and an end tag without its name's end",
         "<script><!--\n document.write('</p>'); // --></script><scripts>", FALSE,
         "?[script] raw[<!--\n document.write('</p>'); // -->] /?[/script] ?[scripts]", nullptr},
        {"script body running to the end of the file", "<p><script>if (a < b) {\n", FALSE,
         "p ?[script] raw[if (a < b) {\n]", nullptr},
        {"empty style and a style end tag with attributes", "<style></style x><style media=print>\n</STYLE>", FALSE,
         "?[style] /?[/style x] ?[style media=print] raw[\n] /?[/STYLE]", nullptr},
        {"end tag without its start", "</blockquote></td x>", FALSE, "/blockquote /td{x}", nullptr},
        {"over-long tag name", "<" + std::string(64, 'b') + ">", FALSE, "?[" + std::string(64, 'b') + "]", nullptr},
        {"less-than and line end is text", "a<\r\nB>c", FALSE, "text[a] text[ bc]", nullptr},
        {"line ends and blanks in text", "<p>one\r\n  two\t three \r\n</p>", FALSE, "p text[one two\t three ] /p",
         nullptr},
        {"line ends inside a tag", "<a\r\nhref=x.htm\r\n   name=n>", FALSE, "a",
         [](const CTagDocument& d) { EXPECT_EQ(RecordAt<CTagA>(d, 0).m_strName, "n"); }},
        {"preformatted text keeps blanks and line feeds", "<pre>a  b\r\n c</pre> d  e", FALSE,
         "pre text[a  b\n c] /pre text[ d e]", nullptr},
        {"title text", "<title>A &amp; B</title>", FALSE, "title /title",
         [](const CTagDocument& d) { EXPECT_EQ(RecordAt<CTagTitle>(d, 0).m_strTitle, "A &amp; B"); }},
        {"textarea content and its end tag", "<textarea name=t rows=x cols=20>a <b> c</textarea>", FALSE, "textarea b",
         [](const CTagDocument& d) {
             // The texts on both sides of the b tag join with a single blank, and the b record
             // stays in the main list behind the textarea.
             const auto& t = RecordAt<CTagTextarea>(d, 0);
             EXPECT_EQ(t.m_strContent, "a c");
             EXPECT_EQ(t.m_nRows, 0);
             // The same rule as for an input's size: the number is 0 and the text "x" is kept
             // beside it.
             EXPECT_EQ(t.m_strRows, "x");
             EXPECT_EQ(t.m_nCols, 20);
         }},
        {"applet gathers its parameters", "<applet code=A.class width=10><param name=p value=1>text</applet>", FALSE,
         "applet",
         [](const CTagDocument& d) {
             const auto& a = RecordAt<CTagApplet>(d, 0);
             EXPECT_EQ(a.m_strCode, "A.class");
             EXPECT_EQ(a.m_nWidth, 10);
             EXPECT_EQ(a.m_nHeight, -1);
             EXPECT_EQ(DescribeRecords(a.m_arParams), "param text[text]"); // what shows without the applet
         }},
        {"list kinds", "<ul type=Square><ol type=i compact><li type=A value=3><ul type=star>", FALSE, "ul ol li ul",
         [](const CTagDocument& d) {
             EXPECT_EQ(RecordAt<CTagUl>(d, 0).m_nKind, 1); // a bullet name in any case
             EXPECT_EQ(RecordAt<CTagUl>(d, 3).m_nKind, 0); // an unknown kind leaves the default
             EXPECT_EQ(RecordAt<CTagOl>(d, 1).m_nKind, 6);
             EXPECT_EQ(RecordAt<CTagOl>(d, 1).m_bCompact, 1);
             // The item's type=A gives 5 and the list's type=i above gives 6, so li and ol can be
             // read with one set of numbers.
             EXPECT_EQ(RecordAt<CTagLi>(d, 2).m_nKind, 5);
             EXPECT_EQ(RecordAt<CTagLi>(d, 2).m_nValue, 3);
         }},
        {"hr and form attributes", "<hr size=2 width=300><form method=Get action=a.quib>", FALSE, "hr form",
         [](const CTagDocument& d) {
             const auto& hr = RecordAt<CTagHr>(d, 0);
             EXPECT_EQ(hr.m_nSize, 2);
             EXPECT_EQ(hr.m_nWidth, 300);
             EXPECT_EQ(hr.m_bWidthPercent, 0);
             EXPECT_EQ(hr.m_bNoShade, 0);
             EXPECT_EQ(RecordAt<CTagForm>(d, 1).m_nMethod, 0);
         }},
        {"NUL bytes are ordinary bytes", std::string("a\0b<b\0>c", 8), FALSE,
         std::string("text[a\0b] ?[b\0] text[c]", 23), nullptr},
        {"file ending inside a tag makes no record", "x<b class=", FALSE, "text[x]", nullptr},
        {"a blank between two tags of a line is kept, elsewhere dropped",
         "<b>one</b> <i>two</i>\n<p> <SPAN>x</span>\r\n<a href=a>a</a>  <img src=i> <br>", FALSE,
         "b text[one] /b raw[ ] i text[two] /i p ?[SPAN] text[x] /?[/span] raw[ ] a text[a] /a raw[ ] img br", nullptr},
        {"blanks between tags of preformatted text are kept as read", "<pre><b>a</b>  \n<i>b</i></pre> <b>", FALSE,
         "pre b text[a] /b raw[  \n] i text[b] /i /pre b", nullptr},
        {"plain text with CR LF", "one\r\n\r\ntwo", TRUE, "html body text[one] br p text[two] /body /html", nullptr},
        {"a lone CR ends a line like a line feed", "<p>one\rtwo\r\n\rthree<!--a\rb-->", FALSE,
         "p text[one two three] !--[a\nb]", nullptr},
        {"plain text with lone CRs", "one\rtwo\r\rthree", TRUE,
         "html body text[one] br text[two] br p text[three] /body /html", nullptr},
        {"plain text keeps markup as text", "a <b> &lt;  c\n", TRUE, "html body text[a <b> < c] br /body /html",
         nullptr},
        {"empty file", "", FALSE, "", nullptr},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = WriteTempFile("page.htm", c.bytes);
        CTagDocument doc(path);
        // An assert, so a page that does not load ends the whole table here, while a wrong record
        // string fails only its own case.
        ASSERT_TRUE(doc.Load(c.plainText));
        EXPECT_EQ(Describe(doc), c.records);
        if (c.check) c.check(doc);
        // Odd markup is not reported: an unterminated quote or a file that ends inside a tag must
        // leave the message list empty too.
        EXPECT_TRUE(MessageTexts(doc).empty());
        // The same bytes from memory give the same records.
        CTagDocument fromMemory(path);
        // The bytes come in as an argument and the path only names the document. Checking against
        // the same string shows that reading through a file changes nothing.
        CTagLoader(fromMemory).LoadBytes(c.bytes, c.plainText);
        EXPECT_EQ(Describe(fromMemory), c.records);
    }
}

TEST_F(TagDocLoader, MissingFileReportsAndFails)
{
    CTagDocument doc(TempDir() + "missing.htm");
    // The file was not written before, so Load has to return false, report once and leave no
    // records.
    EXPECT_FALSE(doc.Load());
    const std::vector<CTagDocMessage> messages = doc.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, TagDocCode::CannotOpen);
    EXPECT_EQ(messages[0].text, "Could not open HTML file");
    // Taking the messages also empties the list, so a second take gives nothing.
    EXPECT_TRUE(doc.TakeMessages().empty());
    EXPECT_EQ(doc.GetRecordCount(), 0);
}

TEST_F(TagDocLoader, AddTagRecordForAnIdWithoutAClassReports)
{
    CTagDocument doc(TempDir() + "x.htm");
    CTagLoader loader(doc);
    // The loader holds a tag's attribute text in this member until the record is made. Here it is
    // set by hand, so that AddTagRecord can run without a page.
    loader.m_strTagText = " class=y";
    // TAG_THEAD is an id without a record class. A thead in a page is kept as typed and reports
    // nothing, as the table above shows; the message comes from asking for the record directly.
    loader.AddTagRecord(TAG_THEAD);
    EXPECT_EQ(doc.GetRecordCount(), 0);
    EXPECT_EQ(MessageTexts(doc), std::vector<CString>{"Internal Error: Loading unknown HTML tag."});
    // The attribute text is used up even though no record was made; left behind, it could end up
    // on the next tag.
    EXPECT_TRUE(loader.m_strTagText.IsEmpty());
}

TEST_F(TagDocLoader, LoadStartsAfreshAndDeleteAllSkipsNullSlots)
{
    const CString path = WriteTempFile("page.htm", "<p>one</p><b");
    CTagDocument doc(path);
    EXPECT_EQ(doc.GetRecordCount(), 0);
    doc.DeleteAll();
    EXPECT_EQ(doc.m_nTextChunks, 0);
    CTagLoader loader(doc);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(Describe(doc), "p text[one] /p");
    // The page stops at "<b" without a closing bracket, so there is no b record and the loader
    // still counts itself inside the tag.
    EXPECT_EQ(loader.m_bInTag, 1); // the file ended inside a tag
    EXPECT_EQ(doc.m_nTextChunks, 1);
    // The second load uses the same loader and document, so it has to drop the old records and its
    // own leftover state. If m_bInTag stayed at 1, the first bytes would be read as part of a tag;
    // if the records stayed, the list would show them twice.
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(Describe(doc), "p text[one] /p");
    doc.m_arRecords.push_back(nullptr);
    doc.DeleteAll();
    EXPECT_EQ(doc.GetRecordCount(), 0);
    EXPECT_EQ(doc.m_nTextChunks, 0);
}

TEST_F(TagDocLoader, AddTagRecordOutsideALoad)
{
    // A caller builds records through the loader's steps on a document it filled itself.
    CTagDocument doc(TempDir() + "x.htm");
    doc.m_arRecords.push_back(std::make_unique<CTagTitle>(FALSE));
    doc.m_arRecords.push_back(std::make_unique<CTagSelect>(FALSE));
    doc.m_arRecords.push_back(std::make_unique<CTagOption>(FALSE));
    CTagLoader loader(doc);
    // These three members stand for what a load would have gathered before an end tag: the text
    // read so far, the end-tag flag and the attribute text.
    loader.m_strPendingText = "Home";
    loader.m_bEndTag = 1;
    loader.m_strTagText = " class=x";
    // Closing the title moves the pending text into the title record at index 0, although two
    // other records follow it, and appends an end record with the attributes.
    loader.AddTagRecord(TAG_TITLE);
    EXPECT_EQ(RecordAt<CTagTitle>(doc, 0).m_strTitle, "Home");
    EXPECT_EQ(Describe(doc), "title select option /title{class=x}");
    // m_bEndTag is not set again: the 1 from above still holds, so the next call closes the
    // select.
    loader.m_bHoldText = 1;
    loader.m_strPendingText = "label";
    loader.AddTagRecord(TAG_SELECT);
    EXPECT_EQ(Describe(doc), "title select");
    // Everything behind the select has moved into its option list, even the title's end record
    // from the step before. The loader then added an end record for the option that was still
    // open.
    EXPECT_EQ(DescribeRecords(RecordAt<CTagSelect>(doc, 1).m_arOptions), "option /title{class=x} /option");
    EXPECT_EQ(dynamic_cast<const CTagOption&>(*RecordAt<CTagSelect>(doc, 1).m_arOptions[0]).m_strText, "label");
}

TEST_F(TagDocLoader, BufferedFileDeliversEveryByteThenEnds)
{
    for (size_t size : {size_t(0), size_t(1), size_t(3999), size_t(4000), size_t(4001), size_t(12345)}) {
        std::string bytes(size, '\0');
        // Steps of 7 pass through all 256 byte values before they repeat, NUL and line ends
        // included. Index 1 gives 10, a line feed, so a line-end conversion would show, and so
        // would a lost or doubled byte.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + 3);
        const CString path = WriteTempFile("data.bin", bytes);
        CBufferedFile file;
        ASSERT_TRUE(file.Open(path, CFile::typeBinary));
        // The buffer is set up after Open and before the first ReadByte.
        file.InitBuffer();
        std::string got;
        char c;
        while (file.ReadByte(&c, 1) == 1)
            got += c;
        EXPECT_EQ(got, bytes) << size;
        // Asking again after the end still gives 0, also for the file of size 0, where the loop
        // added nothing.
        EXPECT_EQ(file.ReadByte(&c, 1), 0);
    }
}
