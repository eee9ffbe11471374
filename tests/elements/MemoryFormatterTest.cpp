#include "elements/MemoryFormatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Every line end (CR LF, lone LF, lone CR) as one CR LF: the page file's form, worked out byte by
// byte the plain way.
std::string PageLineEnds(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n')
            out += "\r\n";
        else
            out += text[i];
    }
    return out;
}

std::string WriteInPieces(const std::string& text, const std::vector<size_t>& cuts, bool crlf = true)
{
    CMemoryHtmlFormatter out(crlf);
    size_t from = 0;
    for (size_t cut : cuts) {
        out.Write(text.data() + from, static_cast<UINT>(cut - from));
        from = cut;
    }
    out.Write(text.data() + from, static_cast<UINT>(text.size() - from));
    return out.Take();
}

const char* const kTexts[] = {
    "",           "plain text", "a\nb\n",
    "a\r\nb\r\n", "a\rb\r",     "\r\n\r\n",
    "\n\r",       "\r\r\n\n\r", "<p>one\r\ntwo\rthree\nfour</p>\r",
    "\r",         "\n",
};
} // namespace

TEST(ElementsMemoryFormatter, LineEndsComeOutAsCrLfWhereverTheWritesSplitTheText)
{
    for (const char* text : kTexts) {
        const std::string source = text;
        const std::string expected = PageLineEnds(source);
        EXPECT_EQ(WriteInPieces(source, {}), expected) << "one write of " << testing::PrintToString(source);
        // Every split into two or three writes, empty writes included.
        for (size_t a = 0; a <= source.size(); ++a)
            for (size_t b = a; b <= source.size(); ++b)
                ASSERT_EQ(WriteInPieces(source, {a, b}), expected)
                    << testing::PrintToString(source) << " split at " << a << " and " << b;
    }
}

TEST(ElementsMemoryFormatter, ManyLoneCarriageReturns)
{
    // Old Mac line ends throughout a large text: each becomes CR LF, none is lost or doubled.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line\r";
    const std::string written = WriteInPieces(text, {text.size() / 2});
    EXPECT_EQ(written, PageLineEnds(text));
    EXPECT_EQ(written.size(), text.size() + 20000);
}

TEST(ElementsMemoryFormatter, TakeEndsTheTextAndWithoutConversionBytesStayAsWritten)
{
    CMemoryHtmlFormatter out;
    out.WriteString("first\r");
    EXPECT_EQ(out.Take(), "first\r\n");
    // The LF after a taken CR is a line end of its own.
    out.WriteString("\nsecond");
    EXPECT_EQ(out.Take(), "\r\nsecond");
    EXPECT_EQ(out.Take(), "");

    EXPECT_EQ(WriteInPieces("a\rb\nc\r\n", {2}, false), "a\rb\nc\r\n");
}

TEST(FidelityMemoryFormatter, LineEndsAmongLongRunsAndOtherLowBytes)
{
    // Long stretches are searched many bytes at a time: a line end (or a pair, or a byte below
    // 14 that is none, or one above ASCII) at every place of a text longer than such a step.
    const char* const kMarks[] = {"\r", "\n", "\r\n", "\n\r", "\t", "\x0B", "\x0C", "\x01", "\xE9", "\r\t"};
    for (const char* mark : kMarks)
        for (size_t at = 0; at < 40; ++at) {
            std::string text(40, 'x');
            text.insert(at, mark);
            text.insert(std::min(text.size(), at * 3 % 41), "\n");
            const std::string expected = PageLineEnds(text);
            ASSERT_EQ(WriteInPieces(text, {}), expected) << testing::PrintToString(text);
            ASSERT_EQ(WriteInPieces(text, {at}), expected) << testing::PrintToString(text) << " split at " << at;
            ASSERT_EQ(WriteInPieces(text, {}, false), text);
        }
}
