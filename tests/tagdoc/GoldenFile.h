/*
 * Helpers that read a whole file and compare two byte strings. MatchesGolden reads the golden file
 * and hands over to SameBytes, which finds the first difference and calls ShowLineAt once for each
 * side.
 */
#pragma once
// Byte-for-byte comparison of written files with golden files, with a readable report: the
// first differing offset and the line of each side around it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/File.h"

inline std::string ReadBytes(const CString& path)
{
    std::string bytes;
    // A failed read fails the test but does not stop it; the caller goes on with whatever bytes
    // holds.
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << "cannot read " << path.c_str();
    return bytes;
}

inline std::string ShowLineAt(const std::string& s, size_t offset)
{
    if (offset > s.size()) offset = s.size();
    size_t begin = offset;
    while (begin > 0 && s[begin - 1] != '\n')
        --begin;
    size_t end = offset;
    while (end < s.size() && s[end] != '\n')
        ++end;
    std::string out;
    for (size_t i = begin; i < end && i < begin + 200; ++i) {
        // Without the cast a byte such as 0xE9 could be negative and would print as more than two
        // hex digits.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r')
            out += "\\r";
        else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (end < s.size()) out += "\\n";
    return out;
}

inline ::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual)
{
    if (expected == actual) return ::testing::AssertionSuccess();
    size_t at = 0;
    // If one string is the start of the other, at ends at the shorter size: "ab" against "abc"
    // gives 2, an offset that ShowLineAt accepts for both.
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << "first difference at byte " << at << " (expected " << expected.size()
                                         << " bytes, got " << actual.size()
                                         << ")\n  expected line: " << ShowLineAt(expected, at)
                                         << "\n  actual line:   " << ShowLineAt(actual, at);
}

// Compares a written file with a golden file under tests/fixtures/.
inline ::testing::AssertionResult MatchesGolden(const CString& goldenPath, const std::string& actual)
{
    std::string expected;
    if (!ReadWholeFile(goldenPath, expected))
        return ::testing::AssertionFailure() << "missing golden file " << goldenPath.c_str();
    return SameBytes(expected, actual);
}
