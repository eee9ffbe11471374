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
    std::string bytes;
    BOOL plainText;
    std::string records; // DescribeRecords of the result
    std::function<void(const CTagDocument&)> check;
    int messageBoxes = 0; // "Internal Error" boxes expected
};

} // namespace

class TagDocLoader : public TwTest
{
};

TEST_F(TagDocLoader, EdgeCases)
{
    const LoadCase cases[] = {
        {"less-than and blank is text", "a < b<b>c", FALSE, "text[a < b] b text[c]", nullptr},
        {"empty brackets run to the next closing bracket", "x<>y>z", FALSE, "text[x] ?[>y] text[z]", nullptr},
        {"mixed-case img keeps what it does not model", "<IMG src=\"logo.gif\" WIDTH=40 Border=0 onLoad=\"go()\">",
         FALSE, "img{onLoad=\"go()\"}",
         [](const CTagDocument& d) {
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
             EXPECT_EQ(a.m_nWidth, 50);
             EXPECT_EQ(a.m_bWidthPercent, 1);
             const auto& b = RecordAt<CTagTd>(d, 1);
             EXPECT_EQ(b.m_nWidth, 0);
             EXPECT_EQ(b.m_nHeight, 0);
             EXPECT_EQ(b.m_bWidthPercent, 0);
             EXPECT_EQ(b.m_nRowSpan, -1);
         }},
        {"input of an unknown type and without a type", "<input type=Custom><input name=x><input type=RESET>", FALSE,
         "input input input",
         [](const CTagDocument& d) {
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
             EXPECT_EQ(sel.m_nSize, 1);
             ASSERT_EQ(DescribeRecords(sel.m_arOptions), "option /option option /option");
             const auto& one = dynamic_cast<const CTagOption&>(*sel.m_arOptions[0]);
             EXPECT_EQ(one.m_strValue, "1");
             EXPECT_EQ(one.m_bHasValue, 1);
             EXPECT_EQ(one.m_strText, "One");
             const auto& two = dynamic_cast<const CTagOption&>(*sel.m_arOptions[2]);
             EXPECT_EQ(two.m_bSelected, 1);
             EXPECT_EQ(two.m_bHasValue, 0);
             EXPECT_EQ(two.m_strText, "Two");
         }},
        {"text chunks inside a select are deleted", "<select> x <option>a</option> y </select>", FALSE, "select",
         [](const CTagDocument& d) {
             EXPECT_EQ(DescribeRecords(RecordAt<CTagSelect>(d, 0).m_arOptions), "option /option");
         }},
        {"empty select gets no closing option", "<select></select>", FALSE, "select",
         [](const CTagDocument& d) { EXPECT_TRUE(RecordAt<CTagSelect>(d, 0).m_arOptions.empty()); }},
        {"a stray select end tag keeps the options gathered before", "<select><option>a</select><b></select>", FALSE,
         "select",
         [](const CTagDocument& d) {
             EXPECT_EQ(DescribeRecords(RecordAt<CTagSelect>(d, 0).m_arOptions), "option /option b");
         }},
        {"doctype dropped", "<!DOCTYPE html><html>", FALSE, "html", nullptr},
        {"doctype with a public id", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\n<html>", FALSE, "html",
         nullptr},
        {"other declarations dropped", "a<!ELEMENT x>b<!-x>c", FALSE, "text[a] text[b] text[>c]", nullptr},
        {"marker comment keeps its blanks", "<!-- MIRVAN: MENU BEGIN -->", FALSE, "!--[ MIRVAN: MENU BEGIN ]", nullptr},
        {"comment keeps tags and line feeds, not CR", "<!--a\r\n<b>&lt;-->x", FALSE, "!--[a\n<b>&lt;] text[x]",
         nullptr},
        {"unterminated comment runs to the end", "<!-- open <p> text", FALSE, "!--[ open <p> text]", nullptr},
        {"thead shows the internal error and makes no record", "<p class=x><thead class=y><b>", FALSE, "p{class=x} b",
         nullptr, 1},
        {"area before any map is dropped", "<area href=a.htm><map name=m><area shape=RECT href=b.htm></map>", FALSE,
         "map /map",
         [](const CTagDocument& d) {
             const auto& map = RecordAt<CTagMap>(d, 0);
             ASSERT_EQ(map.m_arAreas.size(), 1u);
             EXPECT_EQ(map.m_arAreas[0]->m_strHref, "b.htm");
             EXPECT_EQ(map.m_arAreas[0]->m_nShape, 0);
         }},
        {"area shapes and nohref", "<map><area shape=circle nohref href=x><area coords=1><area shape=default>", FALSE,
         "map",
         [](const CTagDocument& d) {
             const auto& map = RecordAt<CTagMap>(d, 0);
             ASSERT_EQ(map.m_arAreas.size(), 3u);
             EXPECT_EQ(map.m_arAreas[0]->m_nShape, 3);
             EXPECT_EQ(map.m_arAreas[1]->m_nShape, 4);
             EXPECT_EQ(map.m_arAreas[1]->m_strHref, "");
             EXPECT_EQ(map.m_arAreas[2]->m_nShape, -1);
         }},
        {"checked inside onClick counts as the flag", "<input type=radio onClick=\"this.checked=1\">", FALSE,
         "input{onClick=\"this.checked=1\"}",
         [](const CTagDocument& d) { EXPECT_EQ(RecordAt<CTagInput>(d, 0).m_bChecked, 1); }},
        {"an attribute name is taken whole", "<table bordercolor=red border=2 width=\"80%\">", FALSE,
         "table{bordercolor=red}",
         [](const CTagDocument& d) {
             const auto& t = RecordAt<CTagTable>(d, 0);
             EXPECT_EQ(t.m_nBorder, 2);
             EXPECT_EQ(t.m_nWidth, 80);
             EXPECT_EQ(t.m_bWidthPercent, 1);
         }},
        {"quoted, unquoted and entity-encoded values",
         "<a HREF = \"x y.htm\" name=top title='a b' rel=\"&quot;r&quot;\">", FALSE, "a{b'}",
         [](const CTagDocument& d) {
             const auto& a = RecordAt<CTagA>(d, 0);
             EXPECT_EQ(a.m_strHref, "x y.htm");
             EXPECT_EQ(a.m_strName, "top");
             EXPECT_EQ(a.m_strTitle, "'a");
             EXPECT_EQ(a.m_strRel, "\"r\"");
         }},
        {"unterminated quote runs to the end of the tag", "<a href=\"x.htm>t</a>", FALSE, "a text[t] /a",
         [](const CTagDocument& d) { EXPECT_EQ(RecordAt<CTagA>(d, 0).m_strHref, "x.htm"); }},
        {"less-than inside a tag is dropped", "<b <i>>x", FALSE, "b{i} text[>x]", nullptr},
        {"script and style load as unrecognised tags and text",
         "<SCRIPT language=js>if (a<b) x();</script><style>p{}</style>", FALSE,
         "?[SCRIPT language=js] text[if (a] ?[b) x();/script] ?[style] text[p{}] /?[/style]", nullptr},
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
             const auto& t = RecordAt<CTagTextarea>(d, 0);
             EXPECT_EQ(t.m_strContent, "a c");
             EXPECT_EQ(t.m_nRows, 0);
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
             EXPECT_EQ(DescribeRecords(a.m_arParams), "param");
         }},
        {"list kinds", "<ul type=Square><ol type=i compact><li type=A value=3>", FALSE, "ul ol li",
         [](const CTagDocument& d) {
             EXPECT_EQ(RecordAt<CTagUl>(d, 0).m_nKind, 0); // case counts
             EXPECT_EQ(RecordAt<CTagOl>(d, 1).m_nKind, 6);
             EXPECT_EQ(RecordAt<CTagOl>(d, 1).m_bCompact, 1);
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
        {"plain text with CR LF", "one\r\n\r\ntwo", TRUE, "html body text[one] br p text[two] /body /html", nullptr},
        {"plain text keeps markup as text", "a <b> &lt;  c\n", TRUE, "html body text[a <b> < c] br /body /html",
         nullptr},
        {"empty file", "", FALSE, "", nullptr},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        for (int i = 0; i < c.messageBoxes; ++i)
            boxes.Answer(IDOK);
        const CString path = WriteTempFile("page.htm", c.bytes);
        CTagDocument doc(path);
        ASSERT_TRUE(doc.Load(c.plainText));
        EXPECT_EQ(Describe(doc), c.records);
        if (c.check) c.check(doc);
        for (const CString& text : boxes.Texts())
            EXPECT_EQ(text, "Internal Error: Loading unknown HTML tag.");
    }
}

TEST_F(TagDocLoader, MissingFileReportsAndFails)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    CTagDocument doc(TempDir() + "missing.htm");
    EXPECT_FALSE(doc.Load());
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Could not open HTML file"});
    EXPECT_EQ(doc.GetRecordCount(), 0);
}

TEST_F(TagDocLoader, LoadStartsAfreshAndDeleteAllSkipsNullSlots)
{
    const CString path = WriteTempFile("page.htm", "<p>one</p><b");
    CTagDocument doc(path);
    EXPECT_EQ(doc.GetRecordCount(), 0);
    doc.DeleteAll();
    EXPECT_EQ(doc.m_nTextChunks, 0);
    ASSERT_TRUE(doc.Load());
    EXPECT_EQ(Describe(doc), "p text[one] /p");
    EXPECT_EQ(doc.m_bInTag, 1); // the file ended inside a tag
    EXPECT_EQ(doc.m_nTextChunks, 1);
    ASSERT_TRUE(doc.Load());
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
    doc.m_strPendingText = "Home";
    doc.m_bEndTag = 1;
    doc.m_strTagText = " class=x";
    doc.AddTagRecord(TAG_TITLE);
    EXPECT_EQ(RecordAt<CTagTitle>(doc, 0).m_strTitle, "Home");
    EXPECT_EQ(Describe(doc), "title select option /title{class=x}");
    doc.m_bHoldText = 1;
    doc.m_strPendingText = "label";
    doc.AddTagRecord(TAG_SELECT);
    EXPECT_EQ(Describe(doc), "title select");
    EXPECT_EQ(DescribeRecords(RecordAt<CTagSelect>(doc, 1).m_arOptions), "option /title{class=x} /option");
    EXPECT_EQ(dynamic_cast<const CTagOption&>(*RecordAt<CTagSelect>(doc, 1).m_arOptions[0]).m_strText, "label");
}

TEST_F(TagDocLoader, BufferedFileDeliversEveryByteThenEnds)
{
    for (size_t size : {size_t(0), size_t(1), size_t(3999), size_t(4000), size_t(4001), size_t(12345)}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + 3);
        const CString path = WriteTempFile("data.bin", bytes);
        CBufferedFile file;
        ASSERT_TRUE(file.Open(path, CFile::typeBinary));
        file.InitBuffer();
        std::string got;
        char c;
        while (file.ReadByte(&c, 1) == 1)
            got += c;
        EXPECT_EQ(got, bytes) << size;
        EXPECT_EQ(file.ReadByte(&c, 1), 0);
    }
}
