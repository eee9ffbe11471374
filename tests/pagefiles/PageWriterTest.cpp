/*
 * Writes pages through CPageWriter into temporary files and compares the bytes, a whole form page
 * with a golden file and single calls with literal text. Open writes the page's start, the calls
 * add to it in order, and Close writes the end and reports whether the writing worked. When it did
 * not, the file that was there before stays.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tagdoc/PageWriter.h"
#include "tagdoc/TagTable.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"

class PageFilesWriter : public TwTest
{
protected:
    // The bytes one piece of writing adds between the page's start and end.
    std::string Piece(const std::function<void(CPageWriter&)>& write)
    {
        const CString path = TempDir() + "piece.htm";
        CPageWriter w;
        // The cases share this file name, so Open gets FALSE; with TRUE it would keep the file of
        // the case before and return null.
        EXPECT_NE(w.Open(path, FALSE), nullptr);
        write(w);
        EXPECT_TRUE(w.Close());
        std::string bytes = FromCrLf(ReadBytes(path));
        // What Open and Close write, once FromCrLf has turned CRLF into LF. A body of just x makes
        // 18 characters, 8 of head and 9 of tail, which leaves the x.
        const std::string head = "\n<html>\n", tail = "\n</html>\n";
        EXPECT_EQ(bytes.compare(0, head.size(), head), 0);
        EXPECT_GE(bytes.size(), head.size() + tail.size());
        return bytes.substr(head.size(), bytes.size() - head.size() - tail.size());
    }
};

// Calls appear in the page in the order they are made, so options go between BeginSelect and
// EndSelect. Some labels and values hold angle brackets, ampersands or quotes so that the golden
// file covers them too.
TEST_F(PageFilesWriter, GeneratedFormPage)
{
    const CString path = TempDir() + "form.htm";
    CPageWriter w;
    ASSERT_NE(w.Open(path, FALSE), nullptr);
    w.WriteHead("Contact <us>");
    w.WriteBody(RGB(0xFF, 0xFF, 0xFF));
    w.WriteHeaderMarker();
    w.WriteHeading("Write to us", 2);
    w.WriteBodyMarker();
    w.BeginForm("contact.quib");
    w.WriteTextInput("Your name", "NAME", "", 30, 60);
    w.WritePasswordInput("Password", "PW", "", 10, 10);
    w.WriteFileInput("Attachment", "FILE", "", 20, 200);
    w.WriteHiddenInput("unused", "SHOP", "harbour & sons", 0, 0);
    w.WriteRadio("PAY", "card", "Card <Visa>", TRUE);
    w.WriteRadio("PAY", "cash", "Cash", FALSE);
    w.WriteCheckBox("NEWS", "yes", "Send news", FALSE);
    w.BeginSelect("Format", "FORMAT", 3);
    w.WriteOption("1", "Paperback", FALSE);
    w.WriteOption("2", "\"Hard\" back", TRUE);
    w.EndSelect();
    w.WriteTextArea("Message", "MSG", "Hello", 4, 120);
    w.WriteSubmit("Send", "SUBMIT");
    w.WriteReset("Clear");
    w.EndForm();
    w.WriteTag(TAG_P, FALSE);
    w.WriteMailLink("shop@example.com", nullptr);
    w.WriteText(" or ");
    w.WriteLink("index.htm", "home");
    w.WriteEndTag(TAG_P);
    w.WriteImage("logo.gif", 0, 0, nullptr);
    w.WriteLine("");
    w.WriteItemMarker();
    w.WriteSectionMarker("TOTALS");
    w.BeginServerBlock();
    w.WriteLine("!TORVELD! print \"x\";");
    w.EndServerBlock();
    w.WriteFooterMarker();
    ASSERT_TRUE(w.Close());
    EXPECT_FALSE(w.IsOpen());
    ExpectMatchesGolden(ReadBytes(path), FixturePath("pagefiles/form-page.htm"));
}

TEST_F(PageFilesWriter, EdgeCases)
{
    struct Case
    {
        const char* name;
        std::function<void(CPageWriter&)> write;
        const char* expected;
    };
    // Text and attributes are encoded differently: a label's angle bracket becomes an entity,
    // while a name or value keeps it and has its quotes replaced. A null or empty submit argument
    // drops its attribute, text area columns stop at 80, and an image gets both sizes as soon as
    // one is not 0.
    const Case cases[] = {
        {"textarea with 120 columns writes 80", [](CPageWriter& w) { w.WriteTextArea("L", "N", "t", 2, 120); },
         "<p><b>L</b><br><TEXTAREA NAME=\"N\" ROWS=2 COLS= 80> t </TEXTAREA></p>\n"},
        {"textarea with 79 columns writes 79", [](CPageWriter& w) { w.WriteTextArea("L", "N", "", 2, 79); },
         "<p><b>L</b><br><TEXTAREA NAME=\"N\" ROWS=2 COLS= 79>  </TEXTAREA></p>\n"},
        {"submit with only a value", [](CPageWriter& w) { w.WriteSubmit("Go", nullptr); },
         "<input type=submit  value=\"Go\">"},
        {"submit with neither", [](CPageWriter& w) { w.WriteSubmit(nullptr, ""); }, "<input type=submit >"},
        {"mail link without a text", [](CPageWriter& w) { w.WriteMailLink("a@b.com", ""); },
         "<a href=\"mailto:a@b.com\">a@b.com</a>"},
        {"mail link with a text", [](CPageWriter& w) { w.WriteMailLink("a@b.com", "Mail <us>"); },
         "<a href=\"mailto:a@b.com\">Mail &lt;us&gt;</a>"},
        {"image of width 0 and height 10", [](CPageWriter& w) { w.WriteImage("a.gif", 0, 10, nullptr); },
         "<IMG SRC=\"a.gif\" WIDTH=0 HEIGHT=10 ALIGN=\"bottom\">"},
        {"image with a name", [](CPageWriter& w) { w.WriteImage("a.gif", 0, 0, "logo"); },
         "<IMG SRC=\"a.gif\" IMGNAME=\"logo\" >"},
        {"sized image with a name", [](CPageWriter& w) { w.WriteImage("a.gif", 5, 6, "logo"); },
         "<IMG SRC=\"a.gif\" WIDTH=5 HEIGHT=6 ALIGN=\"bottom\" IMGNAME=\"logo\" >"},
        {"label encoded, radio name and value as given",
         [](CPageWriter& w) { w.WriteRadio("a<b", "1<2", "x < y", FALSE); },
         "<p><INPUT TYPE=RADIO NAME=\"a<b\" VALUE=\"1<2\" > x &lt; y</p>\n"},
        {"a quote cannot end an attribute early", [](CPageWriter& w) { w.WriteCheckBox("n\"x", "v\"", "L", TRUE); },
         "<p><INPUT TYPE=CHECKBOX NAME=\"n&quot;x\" VALUE=\"v&quot;\" CHECKED> <b>L</b></p>\n"},
        {"user title and heading are encoded",
         [](CPageWriter& w) {
             // Left as it is, the closing tag inside this title would end the title element early
             // and the rest would land in the page.
             w.WriteHead("A </title> B");
             w.WriteHeading("<b>", 3);
         },
         "<head>\n<title>A &lt;/title&gt; B</title>\n</head>\n<h3>&lt;b&gt;</h3>\n"},
        {"select label encoded, name quoted", [](CPageWriter& w) { w.BeginSelect("Size <cm>", "S\"", 1); },
         "<p><b>Size &lt;cm&gt;</b><br><SELECT NAME=\"S&quot;\" SIZE=1></p>\n"},
        {"tags and body colour",
         [](CPageWriter& w) {
             w.WriteTag(TAG_TABLE, FALSE);
             w.WriteEndTag(TAG_TABLE);
             w.WriteBody(0x00A0B0C);
         },
         "<table></table>\n<body bgcolor=\"a0b0c\">"},
        {"section markers and server block",
         [](CPageWriter& w) {
             w.WriteSectionMarker("X");
             w.BeginServerBlock();
             w.EndServerBlock();
         },
         "\n\n<!-- tagname=\"X\" -->\n\n<SERVER language=quib version=2.0>\n<!-- \n\n-->\n</SERVER>\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Piece(c.write), c.expected);
    }
}

TEST_F(PageFilesWriter, OpeningAndClosing)
{
    const CString path = WriteTempFile("page.htm", "old page");
    {
        CPageWriter w;
        // A kept file gives null with an empty error, a failed open gives null with a message, so
        // a caller needs GetError to tell them apart.
        EXPECT_EQ(w.Open(path, TRUE), nullptr); // kept silently
        EXPECT_TRUE(w.GetError().IsEmpty());
        EXPECT_FALSE(w.IsOpen());
        w.WriteLine("nothing to write to");
        EXPECT_FALSE(w.Close());
    }
    EXPECT_EQ(ReadBytes(path), "old page");
    {
        CPageWriter w;
        EXPECT_EQ(w.Open(TempDir() + "no/folder/page.htm", FALSE), nullptr);
        EXPECT_EQ(w.GetError(), "Unable to open file for writing");
    }
    {
        CPageWriter w; // the destructor closes the page
        ASSERT_NE(w.Open(path, FALSE), nullptr);
        w.WriteText("x");
    }
    // Read raw, the line ends are CRLF. The x was written without one; the line end behind it
    // belongs to the page's closing part.
    EXPECT_EQ(ReadBytes(path), "\r\n<html>\r\nx\r\n</html>\r\n");
}

TEST_F(PageFilesWriter, WriteErrorIsReportedOnClose)
{
    const CString path = WriteTempFile("page.htm", "old page");
    CPageWriter w;
    ASSERT_NE(w.Open(path, FALSE), nullptr);
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Past the limit the system sends SIGXFSZ, which by default ends the process; when it is
    // ignored, the write fails with an error that the writer can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit goes down, because a process may raise it again up to the unchanged hard
    // limit. The 2000 lines below come to over 92,000 bytes, far past 1000.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 0; i < 2000; ++i)
        w.WriteLine("a line of the generated page that does not fit");
    // Only stored here, since limit and signal handler hold for the whole process and should be
    // back before a check prints. The limit goes first: with the old handler under the small
    // limit, another write could end the process.
    const BOOL closed = w.Close();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(closed);
    EXPECT_NE(w.GetError().Find("page.htm"), -1) << w.GetError().c_str();
    EXPECT_EQ(ReadBytes(path), "old page");
    // No second file may remain: a partly written page left beside the old one would fail here.
    EXPECT_EQ(ListFolder(TempDir(), "*", ListKind::Files), std::vector<CString>{"page.htm"});
}
