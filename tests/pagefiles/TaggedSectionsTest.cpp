/*
 * Runs the tagged-section code from the bottom up: the tag scanner, the section table, the parser
 * that fills a table from a text, and the function that rewrites a page's header and footer from a
 * template. Parser cases go through Describe, which flattens a table into one string so that
 * names, values and order are checked in one comparison. The replace tests write a page to disk,
 * run the replacement and read the bytes back, so they cover both the result code and what is left
 * in the file. Refusals and failures are checked the same way: the code must say what happened and
 * the page must keep its old bytes.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tagdoc/TaggedSections.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"

using namespace std::string_literals;

namespace {

// "NAME[text]" for every section, in table order.
std::string Describe(const char* text, int* result = nullptr)
{
    // The table belongs to this function. Names and values are copied into out before the table is
    // freed, so the returned string holds no pointer into it.
    SectionTable* table = NewSectionTable();
    // The sections are listed whatever the parser returns, so a case can state both the result and
    // what was stored up to then.
    const int r = ParseTaggedSections(table, text);
    if (result) *result = r;
    std::string out;
    for (int i = 0; i < GetSectionCount(table); ++i) {
        out += std::string(GetSectionName(table, i)) + "[" + table->sections[i]->value + "]";
    }
    FreeSectionTable(table);
    return out;
}

} // namespace

TEST(PageFilesSections, ParsingCases)
{
    struct Case
    {
        const char* name;
        const char* text;
        // In these cases 1 goes with texts without a SERVER block, 0 with a complete block and 2
        // with a block whose end tag is missing.
        int result;
        const char* sections;
    };
    // One line feed on each side of a marker belongs to the marker, not to the sections. In the
    // second case "head\n\n" before the BODY marker gives HEADER "head\n", and the line feed after
    // the marker is missing from BODY, which is "body\n".
    const Case cases[] = {
        {"no marker: one HEADER", "<html>all</html>", 1, "HEADER[<html>all</html>]"},
        {"markers with line feeds around them",
         "head\n\n<!-- tagname=\"BODY\" -->\nbody\n\n<!-- tagname=\"FOOTER\" -->\nfoot", 1,
         "HEADER[head\n]BODY[body\n]FOOTER[foot]"},
        {"marker in capitals, unquoted value", "a<!-- TAGNAME=ITEM -->b", 1, "HEADER[a]ITEM[b]"},
        {"no blank after the comment opener: ordinary comment", "a<!--tagname=\"X\" -->b", 1,
         "HEADER[a<!--tagname=\"X\" -->b]"},
        {"no equals sign: ordinary comment", "a<!-- tagname -->b", 1, "HEADER[a<!-- tagname -->b]"},
        {"two markers of one name are both kept", "h<!-- tagname=\"B\" -->1<!-- tagname=\"B\" -->2", 1,
         "HEADER[h]B[1]B[2]"},
        {"long names are cut to 79 characters",
         "<!-- "
         "tagname=\"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\" "
         "-->x",
         1, "HEADER[]NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN[x]"},
        {"SERVER block gives the QUIB section (stored when found, before the section it ends)",
         "head<SERVER language=quib version=2.0>\n<!-- \n!TORVELD! print 1;\n-->\n</SERVER>\n\n<!-- tagname=\"BODY\" "
         "-->\nb",
         0, "QUIB[ print 1;\n]HEADER[head]BODY[b]"},
        {"SERVER block without its end tag", "head<SERVER>\n<!-- x -->", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        // Describe fills result, so this comparison has to come before the one on the code.
        EXPECT_EQ(Describe(c.text, &result), c.sections);
        EXPECT_EQ(result, c.result);
    }
}

TEST(PageFilesSections, ScannerCases)
{
    struct Case
    {
        const char* name;
        const char* text;
        int kind;          // of the first token; 0: none
        int keyword;       // for tags
        // Null means that the scan must return null; kind then tells an unfinished token
        // (SCAN_ERROR) from a text with nothing to find (0).
        const char* token; // the buffer
    };
    // Tags whose name is no keyword are passed over: in "<p><IMG src=a.gif>" the first token is
    // the IMG tag. The parentheses of a field reference may also be written %28 and %29, and the
    // buffer receives the bare name, while for tags it receives the whole tag with its angle
    // brackets.
    const Case cases[] = {
        {"field reference", "x *(PRICE) y", SCAN_FIELD_REFERENCE, -1, "PRICE"},
        {"escaped field reference", "x *%28NAME%29 y", SCAN_FIELD_REFERENCE, -1, "NAME"},
        {"unterminated field reference", "x *(PRICE y", SCAN_ERROR, -1, nullptr},
        {"keyword start tag", "<p><IMG src=a.gif>", SCAN_START_TAG, SCAN_IMG, "<IMG src=a.gif>"},
        {"keyword end tag", "</Form>", SCAN_END_TAG, SCAN_FORM, "</Form>"},
        {"keyword followed by a slash does not match", "<br/><img/><a>", SCAN_START_TAG, SCAN_A, "<a>"},
        {"webbot comment before plain comment", "<!--WEBBOT bot=x -->", SCAN_START_TAG, SCAN_WEBBOT,
         "<!--WEBBOT bot=x -->"},
        {"unterminated keyword tag", "<table border=1", SCAN_ERROR, -1, nullptr},
        {"nothing", "plain text <b>bold</b>", 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[256] = "";
        const char* start = nullptr;
        // These are the values the cases expect where nothing is found or the token is no tag, so
        // the checks hold even if the scanner leaves them alone.
        int kind = 0, keyword = -1;
        const char* next = ScanNextTag(c.text, buffer, sizeof buffer, &start, &kind, &keyword);
        EXPECT_EQ(kind, c.kind);
        if (c.token) {
            // A fatal check: on null the test ends here, before the buffer is compared, and the
            // remaining cases do not run.
            ASSERT_NE(next, nullptr);
            EXPECT_STREQ(buffer, c.token);
            EXPECT_EQ(keyword, c.keyword);
        } else {
            EXPECT_EQ(next, nullptr);
        }
    }
    // The buffer is cut to its size.
    char small[4];
    const char* start = nullptr;
    int kind = 0, keyword = -1;
    // A size of 4 leaves room for three characters and the closing NUL, so LONGNAME arrives as
    // LON. The call still succeeds, so the return value does not tell that the name was cut.
    EXPECT_NE(ScanNextTag("*(LONGNAME)", small, sizeof small, &start, &kind, &keyword), nullptr);
    EXPECT_STREQ(small, "LON");
}

TEST(PageFilesSections, TableAndHelpers)
{
    SectionTable* t = NewSectionTable();
    SetSectionValue(t, "A", "one");
    SetSectionValue(t, "B", "two");
    // Setting a name that is already there replaces its value: three calls leave two sections, and
    // A reads "three".
    SetSectionValue(t, "A", "three");
    EXPECT_EQ(GetSectionCount(t), 2);
    EXPECT_STREQ(GetSectionValue(t, "A"), "three");
    EXPECT_EQ(GetSectionValue(t, "a"), nullptr); // names compare exactly
    EXPECT_EQ(GetSectionName(t, 2), nullptr);
    // Two places are taken, so starting at 2 fills the table exactly. AddSection takes the same
    // name again and again, unlike SetSectionValue.
    for (int i = 2; i < SECTION_TABLE_CAPACITY; ++i)
        EXPECT_TRUE(AddSection(t, "S", "x"));
    // A full table is not yet an overflow; the flag goes up with the first section that is
    // refused, and the count stays at the capacity.
    EXPECT_FALSE(t->overflow);
    EXPECT_FALSE(AddSection(t, "S", "x"));
    EXPECT_TRUE(t->overflow);
    EXPECT_EQ(GetSectionCount(t), SECTION_TABLE_CAPACITY);
    FreeSectionTable(t);

    EXPECT_EQ(CompareNoCaseN("TagName", "TAGNAME", 7), 0);
    // A text that ends before the given length is not equal, even when it is a beginning of the
    // other one.
    EXPECT_NE(CompareNoCaseN("Tag", "TAGNAME", 7), 0);
    // Blanks around the equals sign and the quotes are not part of the value, which ends at the
    // closing quote although x=1 follows.
    char text[] = "<!-- Tagname = \"BODY\" x=1 -->";
    char* value = CutAttributeValue(text, "TAGNAME");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "BODY");
    char other[] = "<a xhref=1 href = b.htm>";
    // The name must match as a whole, so xhref is passed over. An unquoted value is not ended by
    // the angle bracket, which therefore stays in the result.
    EXPECT_STREQ(CutAttributeValue(other, "href"), "b.htm>");
}

class PageFilesReplace : public TwTest
{
};

TEST_F(PageFilesReplace, TemplateHeaderAndFooterGolden)
{
    // The page is a copy in the temporary folder, because the replacement rewrites the file it is
    // given and the fixture must stay as it is.
    const CString page = TempDir() + "page.htm";
    ASSERT_TRUE(WriteWholeFile(page, ReadBytes(FixturePath("pagefiles/sections-page.htm"))));
    EXPECT_EQ(ReplacePageHeaderFooter(page, FixturePath("pagefiles/sections-template.htm")), REPLACE_DONE);
    ExpectMatchesGolden(ReadBytes(page), FixturePath("pagefiles/sections-page-after.htm"));
    // Done again, nothing changes.
    EXPECT_EQ(ReplacePageHeaderFooter(page, FixturePath("pagefiles/sections-template.htm")), REPLACE_DONE);
    ExpectMatchesGolden(ReadBytes(page), FixturePath("pagefiles/sections-page-after.htm"));
}

TEST_F(PageFilesReplace, Cases)
{
    // Parsed by the rules above, this gives HEADER "TH\n" and FOOTER "TF\n", the two sections that
    // the cases look for in the result.
    const CString tmpl = WriteTempFile("template.htm", "TH\n\n<!-- tagname=\"FOOTER\" -->\nTF\n");
    struct Case
    {
        const char* name;
        // A std::string built with the s suffix keeps the bytes after a NUL; a plain literal would
        // end at the NUL and the refusal case would test nothing.
        std::string page;
        bool withTemplate;
        int result;
        std::string after; // LF form of the page afterwards
    };
    // Writing puts back the line feed on each side of a marker that parsing took away: HEADER
    // "TH\n" is followed by "\n", the marker and "\n", so a second run finds the same sections. A
    // page without markers is one HEADER, so the template replaces all of it and adds its footer.
    const Case cases[] = {
        {"no markers and a template", "<p>old</p>\n", true, REPLACE_DONE, "TH\n\n<!-- tagname=\"FOOTER\" -->\nTF\n"},
        {"body kept, header and footer replaced",
         "old head\n\n<!-- tagname=\"BODY\" -->\nmine\n\n<!-- tagname=\"FOOTER\" -->\nold foot\n", true, REPLACE_DONE,
         "TH\n\n<!-- tagname=\"BODY\" -->\nmine\n\n<!-- tagname=\"FOOTER\" -->\nTF\n"},
        {"without a template the markers are written in one form", "h<!-- TAGNAME=BODY -->b<!-- tagname=\"X\" -->\nx",
         false, REPLACE_DONE, "h\n<!-- tagname=\"BODY\" -->\nb\n<!-- tagname=\"X\" -->\nx"},
        {"a page with a SERVER block is not touched",
         "h<SERVER language=quib>\n<!-- x -->\n</SERVER><!-- tagname=\"BODY\" -->b", true, REPLACE_DONE,
         "h<SERVER language=quib>\n<!-- x -->\n</SERVER><!-- tagname=\"BODY\" -->b"},
        {"nor one whose SERVER block has no end", "h<SERVER>\n<!-- x", true, REPLACE_DONE, "h<SERVER>\n<!-- x"},
        {"two markers of one name keep both sections", "h<!-- tagname=\"ITEM\" -->1<!-- tagname=\"ITEM\" -->2", false,
         REPLACE_DONE, "h\n<!-- tagname=\"ITEM\" -->\n1\n<!-- tagname=\"ITEM\" -->\n2"},
        {"a NUL byte: the page is refused", "h<!-- tagname=\"B\" -->a\0b"s, true, REPLACE_PAGE_REFUSED,
         "h<!-- tagname=\"B\" -->a\0b"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Page and expected text both go through ToCrLf, so the cases can be written with plain
        // line feeds while the file on disk has CR LF.
        const CString page = WriteTempFile("page.htm", ToCrLf(c.page));
        EXPECT_EQ(ReplacePageHeaderFooter(page, c.withTemplate ? tmpl.c_str() : nullptr), c.result);
        EXPECT_TRUE(SameBytes(ToCrLf(c.after), ReadBytes(page)));
    }

    // More sections than the table takes: refused, not cut.
    std::string many = "h";
    // With the text before the first marker as HEADER, this asks for more places than the table
    // has.
    for (int i = 0; i < SECTION_TABLE_CAPACITY + 5; ++i)
        many += "<!-- tagname=\"S" + std::to_string(i) + "\" -->x";
    const CString big = WriteTempFile("big.htm", many);
    EXPECT_EQ(ReplacePageHeaderFooter(big, nullptr), REPLACE_PAGE_REFUSED);
    EXPECT_EQ(ReadBytes(big), many);
}

TEST_F(PageFilesReplace, ResultCodes)
{
    const CString page = WriteTempFile("page.htm", "p");
    const CString noFooter = WriteTempFile("nofooter.htm", "only a header");
    EXPECT_EQ(ReplacePageHeaderFooter(page, (TempDir() + "missing.htm").c_str()), REPLACE_TEMPLATE_UNREADABLE);
    // A template that has a header but no FOOTER marker is turned down before the page is changed.
    EXPECT_EQ(ReplacePageHeaderFooter(page, noFooter), REPLACE_TEMPLATE_INCOMPLETE);
    EXPECT_EQ(ReplacePageHeaderFooter((TempDir() + "missing.htm").c_str(), nullptr), REPLACE_PAGE_UNREADABLE);
    // Without a page name there is nothing to do, and that counts as done, for null and for an
    // empty name alike.
    EXPECT_EQ(ReplacePageHeaderFooter(nullptr, nullptr), REPLACE_DONE);
    EXPECT_EQ(ReplacePageHeaderFooter("", ""), REPLACE_DONE);
    EXPECT_EQ(ReadBytes(page), "p");

    // A write that fails leaves the page as it was and says so.
    const CString tmpl = WriteTempFile("template.htm", std::string(5000, 'h') + "<!-- tagname=\"FOOTER\" -->f");
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, the
    // write fails with an error that the code under test can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lower than the 5000 characters of the new header, so the write must fail part way. The hard
    // limit stays, which is what allows the old soft limit to be set again.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked after limit and handler are back, so that a failing check cannot leave
    // the test early with the small limit still in force.
    const int result = ReplacePageHeaderFooter(page, tmpl);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, REPLACE_WRITE_FAILED);
    EXPECT_EQ(ReadBytes(page), "p");
    // No half-written helper file may stay behind next to the page.
    EXPECT_EQ(ListFolder(TempDir(), "*", ListKind::Files),
              (std::vector<CString>{"nofooter.htm", "page.htm", "template.htm"}));
}

TEST(PageFilesSections, ReadFileToMemory)
{
    char tmpl[] = "/tmp/sections-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    // The length is given so that all eight bytes count: two CR LF pairs and one CR on its own.
    const std::string bytes("a\r\nb\rc\r\n", 8);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    char* text = ReadFileToMemory(tmpl, 10);
    ASSERT_NE(text, nullptr);
    // A CR LF pair becomes one line feed and the lone CR stays, so eight bytes become six
    // characters.
    EXPECT_STREQ(text, "a\nb\rc\n");
    // The text comes from the C heap and belongs to the caller.
    std::free(text);
    ::unlink(tmpl);
    EXPECT_EQ(ReadWholeFile(tmpl), nullptr);
}
