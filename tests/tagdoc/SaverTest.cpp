/*
 * Builds tag documents in memory or loads them from page bytes, saves them and compares the result
 * byte for byte with the expected page. The first helpers append records straight to a document,
 * and the fixture saves to a temporary file and reads it back. Expected pages are spelled with
 * "\n" and pass through ToCrLf before the comparison, since the saver ends lines with CR LF. The
 * tests of refused saves look instead at the return value, at the reported messages and at the
 * page already on disk, which must not change.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tagdoc/TagDocument.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"
#include "tests/tagdoc/TagDocTestUtil.h"

namespace {

// A record of an id that has no record class of its own.
class CTagOdd : public CTagRecord
{
public:
    // The id is free to choose, so a test can hand the saver a tag id together with a record type
    // that does not belong to it.
    CTagOdd(int id, BOOL bEnd) : CTagRecord(bEnd), m_id(id) {}
    int GetTagId() const override { return m_id; }
    int m_id;
};

// Appends a start tag, or an end tag when bEnd is TRUE, and returns it for the caller to fill in.
// The document owns the record through a unique_ptr, so the reference stays good while later calls
// grow the list.
template <class T> T& Add(CTagDocument& doc, BOOL bEnd = FALSE)
{
    // The reference is taken before the move, because rec is null once the list holds the record.
    auto rec = std::make_unique<T>(bEnd);
    T& ref = *rec;
    doc.m_arRecords.push_back(std::move(rec));
    return ref;
}

// Puts the text record into the list directly and does not go through CTagDocument::AddText.
void AddText(CTagDocument& doc, const char* text)
{
    Add<CTagTextChunk>(doc).m_strText = text;
}

struct SaveCase
{
    const char* name;
    // Receives a new document without records and appends the ones to be saved.
    std::function<void(CTagDocument&)> build;
    std::string expected; // with "\n" for each line break; the file holds CR LF
    // How many messages the save must leave behind; each has to be the one about an unknown tag.
    int messageBoxes = 0;
};

} // namespace

class TagDocSaver : public TwTest
{
protected:
    // Saves to out.htm and returns what is on disk. The name is the same for each call, so a later
    // save in the same test replaces the file. A failed save is noted with EXPECT, since ASSERT
    // cannot be used in a function that returns a value.
    std::string SaveToBytes(CTagDocument& doc)
    {
        const CString path = TempDir() + "out.htm";
        EXPECT_TRUE(doc.SaveAs(path));
        return ReadBytes(path);
    }
};

TEST_F(TagDocSaver, LayoutAndAttributes)
{
    const SaveCase cases[] = {
        {"text chunk with a less-than sign", [](CTagDocument& d) { AddText(d, "a<b"); }, "a&lt;b"},
        {"nested table, row, cell and paragraph",
         [](CTagDocument& d) {
             // A table whose width is not touched is written with width=100%. Below it a row is
             // indented by 4 blanks, a cell by 8, and a paragraph in the cell stays at 8. The
             // paragraph has no end record and gets no end tag, so </td> follows the text
             // directly.
             Add<CTagTable>(d);
             Add<CTagTr>(d);
             Add<CTagTd>(d);
             Add<CTagP>(d);
             AddText(d, "x");
             Add<CTagTd>(d, TRUE);
             Add<CTagTr>(d, TRUE);
             Add<CTagTable>(d, TRUE);
         },
         "\n<table width=100%>\n    <tr>\n        <td>\n        <p>x</td>\n    </tr>\n</table>"},
        {"preformatted text: no line breaks but for row and table ends",
         [](CTagDocument& d) {
             // A width of -1 leaves the attribute out, for the table below as well. The last
             // paragraph comes after the end of the preformatted part and starts on a new line
             // again, unlike the one inside.
             Add<CTagPre>(d).m_nWidth = -1;
             Add<CTagTable>(d).m_nWidth = -1;
             Add<CTagTr>(d);
             Add<CTagP>(d);
             Add<CTagTr>(d, TRUE);
             Add<CTagTable>(d, TRUE);
             Add<CTagPre>(d, TRUE);
             Add<CTagP>(d);
         },
         "\n<pre><table><tr><p>\n    </tr>\n</table></pre>\n<p>"},
        {"named anchor without address, image without alt, form with another method",
         [](CTagDocument& d) {
             // With a name alone the anchor must not gain an href. The image shows the opposite
             // rule: its missing alt text is written as alt="". The method number 5 yields no
             // method attribute at all.
             Add<CTagA>(d).SetName("top");
             Add<CTagImg>(d).m_strSrc = "a b.gif";
             Add<CTagForm>(d).m_nMethod = 5;
         },
         "<a name=\"top\"><img src=\"a b.gif\" alt=\"\">\n<form>"},
        {"textarea without rows and cols",
         [](CTagDocument& d) {
             auto& t = Add<CTagTextarea>(d);
             t.m_strName = "t";
             // -1 means not given, so neither attribute is written, yet the blank after the name
             // stays. The content goes out unencoded: "<b>" keeps its angle brackets.
             t.m_nRows = -1;
             t.m_nCols = -1;
             t.m_strContent = "a <b>";
         },
         "\n<textarea name=\"t\" >a <b></textarea>"},
        {"map with two areas, the second without an address",
         [](CTagDocument& d) {
             auto& map = Add<CTagMap>(d);
             map.m_strName = "m";
             // Areas belong to the map record and not to the document's list; they are written
             // between the map's start and end tags in the order they were added. This one sets no
             // shape and comes out as "rect".
             auto a = std::make_unique<CMapArea>(FALSE);
             a->m_strCoords = "0,0,1,1";
             a->m_strHref = "a.htm";
             a->m_strAlt = "A";
             map.AddArea(std::move(a));
             auto b = std::make_unique<CMapArea>(FALSE);
             // Shape 2 is written as "poly". The empty address becomes nohref, and the empty
             // coords and alt are left out.
             b->m_nShape = 2;
             map.AddArea(std::move(b));
             Add<CTagMap>(d, TRUE);
         },
         "\n<map name=\"m\">\n<area shape=\"rect\" coords=\"0,0,1,1\" href=\"a.htm\" alt=\"A\">\n<area shape=\"poly\" "
         "nohref></map>"},
        {"hr with the defaults, ordered list of an unknown kind, unquoted values encoded",
         [](CTagDocument& d) {
             Add<CTagHr>(d);
             // A kind outside the known ones falls back to TYPE=disc.
             Add<CTagOl>(d).m_nKind = 99;
             auto& in = Add<CTagInput>(d);
             // With this type number the text in m_strType is written, its ">" as &gt; because the
             // value stands without quotes. Likewise the text "x" in m_strSize is what appears as
             // the size, not the number 0.
             in.m_nType = 11;
             in.m_strType = "a>b";
             in.m_strSize = "x";
             in.m_nSize = 0;
         },
         "\n<hr noshade size=3 width=\"100%\">\n<ol TYPE=disc>\n<input type=a&gt;b size=x>"},
        {"comment, unknown tag, end records and extra text",
         [](CTagDocument& d) {
             Add<CTagComment>(d).m_strText = " MIRVAN: MENU BEGIN ";
             // The extra text of an unknown tag is everything between its angle brackets, the name
             // included.
             Add<CTagUnknown>(d).m_strExtra = "SCRIPT language=js";
             auto& b = Add<CTagB>(d);
             b.m_strAlign = "left";
             b.m_strExtra = "class=\"x\"";
             // Extra text on an end record is dropped: the output has a plain </b>.
             Add<CTagB>(d, TRUE).m_strExtra = "ignored";
             Add<CTagBody>(d, TRUE);
             Add<CTagHtml>(d, TRUE);
         },
         "<!-- MIRVAN: MENU BEGIN --><SCRIPT language=js><b align=\"left\" class=\"x\"></b>\n</body>\n</html>"},
        {"applet parameters follow the applet, then its end tag",
         [](CTagDocument& d) {
             auto& app = Add<CTagApplet>(d);
             app.SetCode("A.class");
             // -1 again leaves an attribute out, so of the four numbers just the width of 40 is
             // written.
             app.m_nHeight = -1;
             app.m_nWidth = 40;
             app.m_nHSpace = -1;
             app.m_nVSpace = -1;
             // Parameters are held by the applet itself. No end record is added here, yet
             // </applet> must follow the last parameter and come before the paragraph.
             auto p = std::make_unique<CTagParam>(FALSE);
             p->m_strName = "n";
             p->m_strValue = "v";
             // Does not reach the output, where a parameter has just its name and value.
             p->m_strExtra = "id=1";
             app.m_arParams.push_back(std::move(p));
             Add<CTagP>(d);
         },
         "\n<applet code=\"A.class\" width=\"40\">\n<param name=\"n\" value=\"v\"></applet>\n<p>"},
        {"a record of an id without a class reports and is written bare",
         [](CTagDocument& d) {
             // The start and the end record together lead to a single message, and the null entry
             // between them is skipped without a trace.
             d.m_arRecords.push_back(std::make_unique<CTagOdd>(TAG_THEAD, FALSE));
             d.m_arRecords.push_back(nullptr);
             d.m_arRecords.push_back(std::make_unique<CTagOdd>(TAG_THEAD, TRUE));
         },
         "<thead></thead>", 1},
        {"a script body is written as it stands",
         [](CTagDocument& d) {
             // The script tags are unknown-tag records, so the end tag's extra text carries its
             // own slash.
             Add<CTagUnknown>(d).m_strExtra = "script type=\"text/javascript\"";
             auto& body = Add<CTagTextChunk>(d);
             body.m_strText = "if (a < b && c) x(\"&lt;\");\n  // <!-- -->  ";
             // Turns encoding off for this text. Without it "<" would become &lt;, as in the first
             // case, and the double blanks would be changed as in the last one, which would alter
             // the script.
             body.m_bRaw = 1;
             Add<CTagUnknown>(d, TRUE).m_strExtra = "/script";
             Add<CTagP>(d);
         },
         "<script type=\"text/javascript\">if (a < b && c) x(\"&lt;\");\n  // <!-- -->  </script>\n<p>"},
        {"a cell or row left open is closed by the next one",
         [](CTagDocument& d) {
             // The saver adds no end tags here, but its indentation must act as if the open cell
             // or row had ended: the second cell stands at 8 blanks like the first, and the second
             // row returns to 4 instead of moving deeper.
             Add<CTagTable>(d);
             Add<CTagTr>(d);
             Add<CTagTd>(d);
             AddText(d, "a");
             Add<CTagTd>(d);
             AddText(d, "b");
             Add<CTagTr>(d);
             Add<CTagTh>(d);
             Add<CTagTd>(d);
             AddText(d, "c");
             Add<CTagTable>(d, TRUE);
             Add<CTagP>(d);
         },
         "\n<table width=100%>\n    <tr>\n        <td>a\n        <td>b\n    <tr>\n    <th>\n        "
         "<td>c\n</table>\n<p>"},
        {"blanks the loader would collapse",
         [](CTagDocument& d) {
             // Of two blanks in a row the second becomes &#160;, a no-break space, so "a  b" is
             // written as "a &#160;b". The blank at the end of this text is not written, as the
             // line break before <p> takes its place. A lone blank right after <p> would be lost
             // on loading and so becomes &#160; too.
             AddText(d, "a  b ");
             Add<CTagP>(d);
             AddText(d, " ");
             Add<CTagB>(d);
             AddText(d, "c  ");
         },
         "a &#160;b\n<p>&#160;<b>c &#160;"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTagDocument doc(TempDir() + "out.htm");
        c.build(doc);
        EXPECT_TRUE(SameBytes(ToCrLf(c.expected), SaveToBytes(doc)));
        // Collected before the second save below, so the count covers the save to the file alone.
        const std::vector<CString> texts = MessageTexts(doc);
        EXPECT_EQ(static_cast<int>(texts.size()), c.messageBoxes);
        for (const CString& text : texts)
            EXPECT_EQ(text, "Internal Error: Saving unknown HTML tag.");
        // In memory the saver writes the same bytes.
        std::string bytes;
        ASSERT_TRUE(CTagSaver(doc).SaveToBytes(bytes));
        EXPECT_TRUE(SameBytes(ToCrLf(c.expected), bytes));
    }
}

TEST_F(TagDocSaver, SelectIsExpandedIntoTheOutputOnly)
{
    CTagDocument doc(TempDir() + "out.htm");
    auto& sel = Add<CTagSelect>(doc);
    sel.m_strName = "s";
    sel.m_nSize = 1;
    const char* labels[] = {"One", "Two"};
    for (int i = 0; i < 2; ++i) {
        auto opt = std::make_unique<CTagOption>(FALSE);
        opt->m_strText = labels[i];
        // The second option has a value but is not flagged as having one, so its value must not
        // show up in the output.
        opt->m_bHasValue = i == 0;
        opt->m_strValue = "1";
        opt->m_bSelected = i == 1;
        opt->m_strExtra = "id=x"; // options are written as copies of value, label and flags
        sel.m_arOptions.push_back(std::move(opt));
        // Each option is followed by its end record, which makes four entries for two options.
        sel.m_arOptions.push_back(std::make_unique<CTagOption>(TRUE));
    }
    // The columns are not set and come out as cols=0: zero is written like any other number, and
    // -1 is what leaves the attribute out.
    auto& area = Add<CTagTextarea>(doc);
    area.m_nRows = 2;
    area.m_strContent = "text";
    const std::string expected =
        ToCrLf("\n<select name=\"s\" size=1>\n<option value=\"1\">One</option>\n<option selected>Two</option></select>"
               "\n<textarea rows=2 cols=0>text</textarea>");
    EXPECT_TRUE(SameBytes(expected, SaveToBytes(doc)));
    // The document is as it was, so a second save writes the same page.
    EXPECT_EQ(Describe(doc), "select textarea");
    // Still four entries, so writing the options has neither moved them out of the select nor
    // added to them.
    EXPECT_EQ(sel.m_arOptions.size(), 4u);
    EXPECT_TRUE(SameBytes(expected, SaveToBytes(doc)));
}

TEST_F(TagDocSaver, GoldenLayoutOfTablesMapsAndSelects)
{
    for (const char* page : {"tables.htm", "imagemap.htm", "forms.htm"}) {
        SCOPED_TRACE(page);
        CTagDocument doc(FixturePath("pages/") + page);
        // Loads the fixture but saves to the temporary folder, so the fixture page itself is not
        // overwritten. Without a loaded page there is nothing to compare, hence ASSERT.
        ASSERT_TRUE(doc.Load());
        EXPECT_TRUE(MatchesGoldenFile(SaveToBytes(doc), FixturePath("pages/golden/") + page));
    }
}

TEST_F(TagDocSaver, EmptyDocumentIsNotSaved)
{
    const CString path = WriteTempFile("page.htm", "old page");
    // The document is never loaded, so it has no records even though the file at its path has
    // content. Saving it would wipe that content.
    CTagDocument doc(path);
    EXPECT_FALSE(doc.SaveAs(path));
    EXPECT_EQ(MessageTexts(doc), std::vector<CString>{CString("Can't save empty HTML file \"") + path + "\"."});
    EXPECT_EQ(ReadBytes(path), "old page");
}

TEST_F(TagDocSaver, FailedSaveKeepsTheOldPage)
{
    const CString path = WriteTempFile("page.htm", "old page");
    CTagDocument doc(path);
    // 2000 texts of 52 characters make about 104000 bytes, far over the limit of 1000 set below.
    for (int i = 0; i < 2000; ++i)
        AddText(doc, "some text that makes the page longer than the limit ");

    // Writing past a file-size limit fails (also for root): the save reports it and the page
    // stays as it was, with no temporary file left behind.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
    // with an error instead, which is the "File too large" in the expected message.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers just the soft limit. The hard limit stays, so the old value can be set again without
    // special rights.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is lifted, because the limit holds for the
    // whole process and would also hit a test log written to a file.
    const BOOL saved = doc.SaveAs(path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(MessageTexts(doc), std::vector<CString>{"Could not open HTML file\nFile too large"});
    EXPECT_EQ(ReadBytes(path), "old page");
    EXPECT_EQ(ListFolder(TempDir(), "*", ListKind::Files), std::vector<CString>{"page.htm"});

    // A folder that does not exist cannot take the page.
    EXPECT_FALSE(doc.SaveAs(TempDir() + "no/such/folder/page.htm"));
    // Lists one message although the earlier save failed too, so messages already collected do not
    // come back.
    EXPECT_EQ(MessageTexts(doc), std::vector<CString>{"Could not open HTML file\nNo such file or directory"});

    // And it works once the limit is gone.
    EXPECT_TRUE(doc.SaveAs(path));
    // The texts alone are 104000 characters, so a page cut short well before its end does not
    // pass.
    EXPECT_GT(ReadBytes(path).size(), 100000u);
}

TEST_F(TagDocSaver, AFullDiskIsNamedAsTheCause)
{
    // On a full disk the save keeps its own message and names the system's reason on a second
    // line; the page that was there stays as it was.
    const CString folder = TempDir() + "disk/";
    ASSERT_TRUE(CreateFolder(folder));
    // The disk has 65536 bytes and the texts below come to about 102000, so the page cannot fit.
    // The outcome is returned as one string, with parts separated by "|", and is compared outside
    // the callback.
    const std::string seen = fulldisk::Run(folder.c_str(), 64 * 1024, [&folder] {
        const CString path = folder + "page.htm";
        {
            // Creates the old page empty, which is why the expected string ends in "size 0". The
            // inner block ends the file object's life before the save starts.
            CFile old;
            if (!old.Open(path, CFile::modeCreate | CFile::modeWrite)) return std::string("no old page");
        }
        CTagDocument doc(path);
        for (int i = 0; i < 2000; ++i)
            AddText(doc, "some text that makes the page longer than the disk ");
        std::string out = doc.SaveAs(path) ? "saved" : "refused";
        for (const CString& text : MessageTexts(doc))
            out += "|" + std::string(text.c_str());
        out += "|size " + std::to_string(ReadBytes(path).size());
        return out;
    });
    EXPECT_EQ(seen, "refused|Could not open HTML file\nNo space left on device|size 0");
}

TEST_F(TagDocSaver, TextareaAttributesAreSeparatedByOneBlank)
{
    const struct
    {
        // -1 stands for not given. The blank after the name is written in all four cases, and a
        // following attribute must not add a second one.
        int rows, cols;
        const char* expected;
    } cases[] = {
        {-1, -1, "\n<textarea name=\"t\" ></textarea>"},
        {2, -1, "\n<textarea name=\"t\" rows=2></textarea>"},
        {-1, 30, "\n<textarea name=\"t\" cols=30></textarea>"},
        {2, 30, "\n<textarea name=\"t\" rows=2 cols=30></textarea>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        CTagDocument doc(TempDir() + "out.htm");
        auto& area = Add<CTagTextarea>(doc);
        area.m_strName = "t";
        area.m_nRows = c.rows;
        area.m_nCols = c.cols;
        EXPECT_TRUE(SameBytes(ToCrLf(c.expected), SaveToBytes(doc)));
    }
}

// A page goes through a load and a save without changing what it means to a browser.
TEST_F(TagDocSaver, RoundTripKeepsWhatThePageMeans)
{
    struct Case
    {
        const char* name;
        std::string page;
        // May differ from the page in spelling but not in meaning: an input without a type gains
        // type=text, and the lone byte A9 becomes &copy; while the UTF-8 pair C2 A9 stays as it
        // is. Bullet names turn to lower case, but "A" and "i" keep theirs, since case tells
        // numbering kinds apart.
        std::string saved; // with "\n" for each line break
    } cases[] = {
        {"style and script bodies, with comments inside",
         "<style>ul > li { color: red }</style><script>if (a < b && c) go();\n<!-- x --></script>",
         "<style>ul > li { color: red }</style><script>if (a < b && c) go();\n<!-- x --></script>"},
        {"single-quoted values", "<img src='my pic.gif' alt='A b'>", "<img src=\"my pic.gif\" alt=\"A b\">"},
        {"flag names inside values", "<td class=\"nowrapper\"><input onclick=\"checked=1\">",
         "\n<td class=\"nowrapper\">\n<input type=text onclick=\"checked=1\">"},
        {"doctype", "<!DOCTYPE html>\n<html><body>x</body></html>",
         "<!DOCTYPE html>\n<html>\n<body>x\n</body>\n</html>"},
        {"characters of a UTF-8 page", "<img alt=\"\xC2\xA9 Caf\xC3\xA9\">It\xE2\x80\x99s caf\xC3\xA9 &copy; \xA9",
         "<img alt=\"\xC2\xA9 Caf\xC3\xA9\">It\xE2\x80\x99s caf\xC3\xA9 &copy; &copy;"},
        {"thead and tfoot", "<table><thead><tr><th>h</th></tr></thead><tfoot></tfoot></table>",
         "\n<table><thead>\n    <tr>\n    <th>h</th>\n    </tr></thead><tfoot></tfoot>\n</table>"},
        {"bullet names in any case, numbering kinds by case",
         "<ul type=Square><li type=CIRCLE>x</ul><ol type=A><li type=i>y</ol><ul><li>z</ul>",
         "\n<ul type=square>\n<li type=circle>x</ul>\n<ol TYPE=A>\n<li type=i>y</ol>\n<ul>\n<li>z</ul>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTagDocument doc(TempDir() + "page.htm");
        CTagLoader(doc).LoadBytes(c.page);
        EXPECT_TRUE(SameBytes(ToCrLf(c.saved), SaveToBytes(doc)));
        // Neither the load nor the save may have reported anything.
        EXPECT_TRUE(MessageTexts(doc).empty());
    }
}

// An address the page gave, also an empty one, is written in its place among the tag's attributes,
// once; an anchor without one stays without (an address would make it a link). A saved page then
// saves to the same bytes again.
TEST_F(TagDocSaver, AddressesKeepTheirPlaceAndASavedPageSavesTheSame)
{
    const struct
    {
        const char* page;
        // Looked for anywhere in the saved page, so text around the tag does not matter. An
        // anchor's attributes follow the saver's order and not the page's: title before href comes
        // out as href before title. A bare HREF counts as an empty address.
        const char* saved;
    } cases[] = {
        {"<a href=\"\" title=\"Flota en el planeta\">x</a>", "<a href=\"\" title=\"Flota en el planeta\">x</a>"},
        {"<a title=\"Flota en el planeta\" href=\"\">x</a>", "<a href=\"\" title=\"Flota en el planeta\">x</a>"},
        {"<a href=\"\" class=\"c\">x</a>", "<a href=\"\" class=\"c\">x</a>"},
        {"<a HREF rel=\"next\">x</a>", "<a href=\"\" rel=\"next\">x</a>"},
        {"<a title=\"Flota\">x</a>", "<a title=\"Flota\">x</a>"},
        {"<a rel=\"x\" class=\"c\">x</a>", "<a rel=\"x\" class=\"c\">x</a>"},
        {"<a>x</a>", "<a>x</a>"},
        {"<a name=\"n\" href=\"#top\">x</a>", "<a href=\"#top\" name=\"n\">x</a>"},
        {"<link href=\"\" title=\"Flota\">", "<link href=\"\" title=\"Flota\">"},
        {"<link rel=\"next\" href=\"b.html\">", "<link rel=\"next\" href=\"b.html\">"},
        {"<base href=\"\" target=\"_top\">", "<base href=\"\" target=\"_top\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        CTagDocument doc(TempDir() + "page.htm");
        CTagLoader(doc).LoadBytes(c.page);
        // A copy in memory, needed because the second save writes to the same out.htm.
        const std::string once = SaveToBytes(doc);
        EXPECT_NE(once.find(c.saved), std::string::npos) << once;
        CTagDocument again(TempDir() + "again.htm");
        CTagLoader(again).LoadBytes(once);
        EXPECT_TRUE(SameBytes(once, SaveToBytes(again)));
    }
}

// Pages that leave out the end tags of cells and rows: the saved page grows with the page, and
// deep nesting indents no further than a bound.
TEST_F(TagDocSaver, OutputStaysLinearInThePage)
{
    // One row with 3000 open cells. If each cell were indented deeper than the one before, the
    // output would grow with the square of their number. At a steady 8 blanks a cell takes 15
    // bytes with its CR LF, about 45000 in all, against a bound of 8 times 15011.
    std::string page = "<table><tr>";
    for (int i = 0; i < 3000; ++i)
        page += "<td>x";
    // Here the nesting is real: 300 levels at 4 blanks each would start the innermost lines with
    // some 1200 blanks if the depth had no limit.
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<table><tr><td>";
    for (const std::string& bytes : {page, nested}) {
        CTagDocument doc(TempDir() + "page.htm");
        CTagLoader(doc).LoadBytes(bytes);
        std::string saved;
        ASSERT_TRUE(CTagSaver(doc).SaveToBytes(saved));
        EXPECT_LT(saved.size(), bytes.size() * 8);
        size_t widest = 0, start = 0;
        while (start < saved.size()) {
            size_t end = saved.find('\n', start);
            // The last line may have no line feed and then runs to the end of the text.
            if (end == std::string::npos) end = saved.size();
            const size_t blanks = saved.find_first_not_of(' ', start) - start;
            // If nothing but blanks follows, the search gives npos and the difference is huge, so
            // it is cut to the length of the line.
            widest = std::max(widest, std::min(blanks, end - start));
            start = end + 1;
        }
        EXPECT_LE(widest, static_cast<size_t>(CTagSaver::kMaxIndentDepth) * 4);
    }
}
