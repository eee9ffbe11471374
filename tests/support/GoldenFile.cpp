/*
 * Compares output with stored files byte by byte and turns a mismatch into a readable report.
 * MatchesGoldenFile decides the outcome: equal bytes pass, update mode rewrites the file, and
 * otherwise the actual output is saved and a failure is built. ExpectMatchesGolden adds that
 * failure to the running test, while SameBytes uses the same report for two texts in memory.
 */
#include "tests/support/GoldenFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kContextLines = 2;
constexpr int kShownLines = 4;
constexpr size_t kLineWidth = 160;

// The lines of a text, each with its line end, so that a CR LF against LF difference shows.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        // The piece includes its '\n', and a last line without one runs to the end: "a\r\nb" gives
        // "a\r\n" and "b". An empty text gives no lines.
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

// One line made printable: control bytes and bytes above 127 as \xNN, CR and LF spelled out.
std::string printable(std::string_view line)
{
    std::string out;
    // The limit counts input bytes, so the printed line can be longer than kLineWidth when bytes
    // are escaped.
    for (size_t i = 0; i < line.size() && i < kLineWidth; ++i) {
        // Without the cast a byte such as 0xE9 could be negative and print as \xFFFFFFE9, cut off
        // by the buffer.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (line.size() > kLineWidth) out += "...";
    return out;
}

std::string report(std::string_view expected, std::string_view actual)
{
    size_t at = 0;
    // Stops at the end of the shorter text too, so when one text is the start of the other, the
    // difference lies at the shorter one's length.
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const auto want = splitLines(expected);
    const auto got = splitLines(actual);
    size_t line = 0;
    // The line ends before the difference give a zero-based line: "a\nb" and "a\nc" part at byte 2
    // with one line end before it, so line is 1 and is reported as 2.
    for (size_t i = 0; i < at; ++i)
        if (expected[i] == '\n') ++line;

    std::string out = "first difference at byte " + std::to_string(at) + ", line " + std::to_string(line + 1) +
                      " (expected " + std::to_string(expected.size()) + " bytes, got " + std::to_string(actual.size()) +
                      ")\n";
    const size_t from = line > kContextLines ? line - kContextLines : 0;
    for (size_t i = from; i < line && i < want.size(); ++i)
        out += "    " + std::to_string(i + 1) + "  " + printable(want[i]) + "\n";
    for (size_t i = line; i < line + kShownLines && i < want.size(); ++i)
        out += "  - " + std::to_string(i + 1) + "  " + printable(want[i]) + "\n";
    for (size_t i = line; i < line + kShownLines && i < got.size(); ++i)
        out += "  + " + std::to_string(i + 1) + "  " + printable(got[i]) + "\n";
    return out;
}

// Where the actual output of a failed comparison is kept: the golden file's path below
// tests/fixtures/, under the build folder.
CString actualCopyPath(const CString& goldenPath)
{
    const CString fixtures = FixturePath("");
    CString relative = goldenPath;
    // A golden file outside the fixtures folder keeps just its name, so two of the same name would
    // share one copy.
    if (relative.Left(fixtures.GetLength()) == fixtures)
        relative = relative.Mid(fixtures.GetLength());
    else
        relative = FileNameOf(relative);
    return BinaryDir() + "golden-actual/" + relative;
}

} // namespace

std::string ReadBytes(const CString& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << "cannot read " << path.c_str();
    return bytes;
}

bool UpdatingGoldenFiles()
{
    const char* update = std::getenv("TW_UPDATE_GOLDEN");
    return update && std::string_view(update) == "1";
}

::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual)
{
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << report(expected, actual);
}

::testing::AssertionResult MatchesGoldenFile(std::string_view actualBytes, const CString& goldenPath)
{
    std::string expected;
    const bool haveGolden = ReadWholeFile(goldenPath, expected);
    // Tested ahead of update mode, so a file that already matches is not rewritten.
    if (haveGolden && expected == actualBytes) return ::testing::AssertionSuccess();
    if (UpdatingGoldenFiles()) {
        CreateFolder(FolderOf(goldenPath));
        if (!WriteWholeFile(goldenPath, actualBytes))
            return ::testing::AssertionFailure() << "cannot rewrite golden file " << goldenPath.c_str();
        std::fprintf(stderr, "rewrote golden file %s\n", goldenPath.c_str());
        return ::testing::AssertionSuccess();
    }
    const CString copy = actualCopyPath(goldenPath);
    CreateFolder(FolderOf(copy));
    const bool kept = WriteWholeFile(copy, actualBytes);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (!haveGolden)
        failure << "missing golden file " << goldenPath.c_str() << "\n";
    else
        failure << "output differs from golden file " << goldenPath.c_str() << "\n" << report(expected, actualBytes);
    if (kept) failure << "actual output kept in " << copy.c_str() << "\n";
    failure << "run with TW_UPDATE_GOLDEN=1 to rewrite the golden file if the change is intended";
    return failure;
}

bool ExpectMatchesGolden(std::string_view actualBytes, const CString& goldenPath)
{
    ::testing::AssertionResult result = MatchesGoldenFile(actualBytes, goldenPath);
    // ADD_FAILURE is not fatal, so the test goes on and the caller can act on the returned value.
    if (!result) ADD_FAILURE() << result.message();
    return static_cast<bool>(result);
}
