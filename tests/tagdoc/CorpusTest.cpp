// The whole fixture corpus: saving is a fixpoint (a saved page saves to the same bytes), the saved
// page means what the page meant, the round-trip tool does the same, and the loader survives
// thousands of damaged pages.

#include <gtest/gtest.h>

#include <random>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tagdoc/TagDocument.h"
#include "tests/support/TestSupport.h"
#include "tests/support/GoldenFile.h"
#include "tests/tagdoc/PageStream.h"

namespace {

// Every text the page shows or holds, in walk order, without white space (line breaks move
// blanks between neighbouring texts).
void CollectText(const CTagRecordList& records, std::string& out)
{
    // Walks the records front to back and adds the text each one holds. Options and applet
    // parameters sit in a list inside their own record, so the walk calls itself there, and their
    // texts land at the place of the select or applet.
    for (const auto& rec : records) {
        // A record list may hold null slots; the switch below would read through one.
        if (!rec) continue;
        const CString* text = nullptr;
        switch (rec->GetTagId()) {
        case TAG_TEXTCHUNK: text = &static_cast<const CTagTextChunk&>(*rec).m_strText; break;
        case TAG_TITLE: text = &static_cast<const CTagTitle&>(*rec).m_strTitle; break;
        case TAG_OPTION: text = &static_cast<const CTagOption&>(*rec).m_strText; break;
        case TAG_TEXTAREA: text = &static_cast<const CTagTextarea&>(*rec).m_strContent; break;
        case TAG_COMMENT: text = &static_cast<const CTagComment&>(*rec).m_strText; break;
        case TAG_SELECT: CollectText(static_cast<const CTagSelect&>(*rec).m_arOptions, out); break;
        case TAG_APPLET: CollectText(static_cast<const CTagApplet&>(*rec).m_arParams, out); break;
        default: break;
        }
        // Selects and applets have added their texts by now, and kinds the switch does not name
        // add nothing; both leave the pointer null.
        if (!text) continue;
        for (char c : text->view()) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
        }
    }
}

std::vector<CString> CorpusPages()
{
    std::vector<CString> pages;
    for (const char* folder : {"pages/", "tagdoc-pages/"}) {
        for (const CString& name : ListFolder(FixturePath(folder), "*.htm", ListKind::Files))
            pages.push_back(FixturePath(folder) + name);
    }
    return pages;
}

// Loads the bytes and saves them again, in memory: the corpus runs thousands of pages, and the
// safe save's sync to disk is not what these tests are about.
std::string LoadAndSave(const CString& path, const std::string& bytes, CTagDocument& doc)
{
    // A page that yields no records gives back an empty string without calling the saver; a
    // damaged page cut to zero bytes gets here. The caller keeps doc and can look at its records
    // afterwards.
    CTagLoader(doc).LoadBytes(bytes);
    std::string saved;
    if (doc.GetRecordCount() > 0) {
        EXPECT_TRUE(CTagSaver(doc).SaveToBytes(saved)) << path.c_str();
    }
    return saved;
}

} // namespace

class TagDocCorpus : public TwTest
{
};

TEST_F(TagDocCorpus, SavingIsAFixpointAndKeepsAllText)
{
    const std::vector<CString> pages = CorpusPages();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GE(pages.size(), 10u);
    std::string allText;
    for (const CString& page : pages) {
        SCOPED_TRACE(page.c_str());
        const std::string original = ReadBytes(page);
        CTagDocument first(page);
        // The first load reads the fixture's bytes, the second reads what the first one saved.
        // Only the two saved forms must match byte for byte; the original may differ from them in
        // layout.
        const std::string once = LoadAndSave(page, original, first);
        CTagDocument second(page);
        const std::string twice = LoadAndSave(page, once, second);
        EXPECT_TRUE(SameBytes(once, twice));
        // The saved page means what the page meant.
        EXPECT_EQ(ComparePageStreams(original, once), "");
        EXPECT_TRUE(first.GetMessages().empty());

        std::string before, after;
        // Compares records, not bytes: before comes from the fixture and after from its saved
        // form.
        CollectText(first.m_arRecords, before);
        CollectText(second.m_arRecords, after);
        EXPECT_EQ(before, after);
        allText += before;
    }
    // Fails if CollectText found next to nothing, in which case before and after would have
    // matched as two empty strings.
    EXPECT_GT(allText.size(), 1000u);
}

TEST_F(TagDocCorpus, RoundTripToolWritesWhatTheDocumentWrites)
{
    const CString tool = BinaryDir() + "bin/tagdoc-roundtrip";
    ASSERT_TRUE(FileExists(tool)) << tool.c_str();
    for (const CString& page : CorpusPages()) {
        SCOPED_TRACE(page.c_str());
        const CString out = TempDir() + "tool.htm";
        // Single quotes keep blanks in the paths away from the shell, but a path that holds a
        // single quote would end the quoting early.
        ASSERT_EQ(RunCommand("'" + tool.str() + "' '" + page.str() + "' '" + out.str() + "' 2>/dev/null"), 0);
        CTagDocument doc(page);
        ASSERT_TRUE(doc.Load());
        // Saved to the temporary folder because doc carries the fixture's own path, which must not
        // be written over.
        ASSERT_TRUE(doc.SaveAs(TempDir() + "doc.htm"));
        EXPECT_TRUE(SameBytes(ReadBytes(TempDir() + "doc.htm"), ReadBytes(out)));
    }
    std::string output;
    // An input that cannot be read must give a non-zero exit status and a message. The 2>&1 sends
    // the tool's error stream into output, so the text can be searched below.
    EXPECT_NE(
        RunCommand("'" + tool.str() + "' '" + TempDir().str() + "missing.htm' '" + TempDir().str() + "x.htm' 2>&1",
                   &output),
        0);
    EXPECT_NE(output.find("could not read"), std::string::npos) << output;
    EXPECT_NE(RunCommand("'" + tool.str() + "' 2>/dev/null"), 0);
}

// Damaged pages: truncations, inserted "<", quotes, NUL bytes and other markup, from a fixed
// seed. Under the address and undefined-behaviour sanitizers this shows reads outside a buffer;
// in every build it shows that loading and saving never fail on such input.
TEST_F(TagDocCorpus, DamagedPagesLoadAndSave)
{
    // The C++ standard fixes this generator's sequence for a seed, so a failing page and round
    // come back on the next run. Each draw shifts the ones after it: a new page, insert or edit
    // kind changes the damage from there on.
    std::mt19937 random(20261212u);
    const char* inserts[] = {"<",        ">",          "\"",        "" /* a NUL byte */,
                             "<!--",     "-->",        "<!",        "</select>",
                             "<select>", "<option>",   "</applet>", "<applet>",
                             "<pre>",    "<textarea>", "<area>",    "<map>",
                             "&",        "&lt;",       "\r",        "\n",
                             "<title>",  "</",         "= \"",      "<script>",
                             "</style>", "'",          "<!DOCTYPE", "<td>"};
    const std::vector<CString> pages = CorpusPages();
    int loaded = 0;
    for (const CString& page : pages) {
        const std::string original = ReadBytes(page);
        for (int round = 0; round < 250; ++round) {
            std::string bytes = original;
            // One to four edits, each applied to the result of the one before.
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                // An offset from 0 up to the size itself: 10 bytes have 11 places, the last one
                // behind the final byte, where an insert is still valid.
                const size_t at = bytes.empty() ? 0 : random() % (bytes.size() + 1);
                switch (random() % 5) {
                case 0: bytes.resize(at); break;
                case 1: bytes.insert(at, 1, '<'); break;
                case 2: bytes.insert(at, 1, random() % 2 ? '"' : '\0'); break;
                case 3: {
                    const char* what = inserts[random() % (sizeof inserts / sizeof inserts[0])];
                    // An entry that starts with its terminator would make an empty std::string and
                    // insert nothing, so it is written as one explicit NUL byte.
                    bytes.insert(at, what[0] ? std::string(what) : std::string(1, '\0'));
                    break;
                }
                default:
                    // Removes one to eight bytes, or fewer near the end, where erase stops at the
                    // end of the string.
                    if (at < bytes.size()) bytes.erase(at, 1 + random() % 8);
                    break;
                }
            }
            CTagDocument doc(page);
            const std::string saved = LoadAndSave(page, bytes, doc);
            ++loaded;
            CTagDocument again(page);
            // The saved form of a damaged page has to load as well. Nothing is compared here; the
            // point is that the load returns.
            CTagLoader(again).LoadBytes(saved);
        }
    }
    EXPECT_EQ(loaded, static_cast<int>(pages.size()) * 250);
}

// The check the corpus relies on tells a changed meaning from a changed layout.
TEST(TagDocPageStream, SeesWhatABrowserSees)
{
    const char* page = "<!DOCTYPE html>\n<p class='a b' title=\"x > y\">One &amp; <b>two</b>\n"
                       "<style>ul > li {}</style><input type=radio onclick=\"checked=1\"><!-- note -->";
    struct Case
    {
        const char* name;
        const char* other;
        // True when a browser would see no difference. In a style body "&gt;" is not decoded, so
        // encoding the ">" changes the rule, while in the title attribute both spellings read
        // alike.
        bool same;
    } cases[] = {
        {"line breaks, attribute order and quotes",
         "<!DOCTYPE html><p title='x &gt; y' class=\"a b\">\r\nOne   &amp;\r\n<b>two</b><style>ul > li {}</style>"
         "<INPUT onclick=\"checked=1\" type=radio><!-- note -->",
         true},
        {"a style body entity-encoded",
         "<!DOCTYPE html><p class='a b' title=\"x > y\">One &amp; <b>two</b><style>ul &gt; li {}</style>"
         "<input type=radio onclick=\"checked=1\"><!-- note -->",
         false},
        {"a single-quoted value split",
         "<!DOCTYPE html><p class=\"'a\" b' title=\"x > y\">One &amp; <b>two</b><style>ul > li {}</style>"
         "<input type=radio onclick=\"checked=1\"><!-- note -->",
         false},
        {"a flag added",
         "<!DOCTYPE html><p class='a b' title=\"x > y\">One &amp; <b>two</b><style>ul > li {}</style>"
         "<input type=radio onclick=\"checked=1\" checked><!-- note -->",
         false},
        {"the doctype dropped",
         "<p class='a b' title=\"x > y\">One &amp; <b>two</b><style>ul > li {}</style>"
         "<input type=radio onclick=\"checked=1\"><!-- note -->",
         false},
        {"a comment changed",
         "<!DOCTYPE html><p class='a b' title=\"x > y\">One &amp; <b>two</b><style>ul > li {}</style>"
         "<input type=radio onclick=\"checked=1\"><!--note-->",
         false},
        {"a text changed",
         "<!DOCTYPE html><p class='a b' title=\"x > y\">One &amp;amp; <b>two</b><style>ul > li {}</style>"
         "<input type=radio onclick=\"checked=1\"><!-- note -->",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string from ComparePageStreams means that the pages agree; otherwise it tells
        // the difference, which is printed if the case fails.
        EXPECT_EQ(ComparePageStreams(page, c.other).empty(), c.same) << ComparePageStreams(page, c.other);
    }
}
