/*
 * Pins down the string class's contract by comparing results with literal texts, offsets and
 * counts. The tests share no state; each builds its own strings. Within the tests that edit a
 * string, however, the steps run in order on one object, so each expectation depends on the edits
 * before it.
 */
#include <gtest/gtest.h>

#include "platform/core/CString.h"

// Out-of-range arguments are cut to the text instead of failing: Mid(-3, 2) starts at 0 but keeps
// its count of 2, giving "He", and Mid(10, 99) gets the two characters left of twelve.
TEST(PlatformCString, ExtractionClampsLikeTheClassLibrary)
{
    const CString s("Hello, World");
    struct Case
    {
        CString got;
        const char* want;
    } cases[] = {
        {s.Mid(7), "World"},
        {s.Mid(7, 3), "Wor"},
        {s.Mid(20), ""},
        {s.Mid(-3, 2), "He"},
        {s.Mid(10, 99), "ld"},
        {s.Left(5), "Hello"},
        {s.Left(-1), ""},
        {s.Left(99), "Hello, World"},
        {s.Right(5), "World"},
        {s.Right(0), ""},
        {s.SpanIncluding("HeloW"), "Hello"},
        {s.SpanExcluding(",;"), "Hello"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(PlatformCString, SearchingReturnsOffsetsOrMinusOne)
{
    const CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find(".c"), 3);
    // An empty text is found at the start offset itself, even at 5, the string's length; a start
    // beyond the end gives -1.
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find('.', 99), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    // The earliest position in the string wins, not the order of the set: 'b' at 2 comes before
    // 'c' at 4.
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(PlatformCString, ChangingOperations)
{
    CString s("aXbXc");
    EXPECT_EQ(s.Replace('X', '-'), 2);
    EXPECT_EQ(s, "a-b-c");
    EXPECT_EQ(s.Replace("-", "::"), 2);
    EXPECT_EQ(s, "a::b::c");
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Remove(':'), 4);
    EXPECT_EQ(s, "abc");
    s.Insert(1, "ZZ");
    EXPECT_EQ(s, "aZZbc");
    // An index past the end appends.
    s.Insert(99, '!');
    EXPECT_EQ(s, "aZZbc!");
    s.Delete(1, 2);
    EXPECT_EQ(s, "abc!");
    s.Delete(3, 10);
    EXPECT_EQ(s, "abc");

    CString t("  \t text \r\n");
    t.TrimLeft();
    EXPECT_EQ(t, "text \r\n");
    t.TrimRight();
    EXPECT_EQ(t, "text");
    CString q("\"quoted\"");
    q.TrimLeft('"').TrimRight('"');
    EXPECT_EQ(q, "quoted");
    CString r("xyHixy");
    // The argument is a set of characters, so "xy" and "yx" trim alike.
    r.TrimLeft("xy").TrimRight("yx");
    EXPECT_EQ(r, "Hi");
}

TEST(PlatformCString, TrimmedAndDecimalTextsAreCopies)
{
    const struct
    {
        const char* given;
        const char* trimmed;
    } texts[] = {{"", ""}, {" \t\r\n", ""}, {"  a b  ", "a b"}, {"x", "x"}, {"\tName\r\n", "Name"}};
    for (const auto& t : texts) {
        const CString given(t.given);
        EXPECT_EQ(TrimmedText(given), t.trimmed) << '"' << t.given << '"';
        EXPECT_EQ(given, t.given) << "the given text stays as it was";
    }
    const struct
    {
        // The smallest value is written as a subtraction below because 9223372036854775808 does
        // not fit a long long literal.
        long long value;
        const char* text;
    } numbers[] = {{0, "0"},
                   {7, "7"},
                   {-42, "-42"},
                   {2147483648LL, "2147483648"},
                   {-9223372036854775807LL - 1, "-9223372036854775808"}};
    for (const auto& n : numbers)
        EXPECT_EQ(DecimalText(n.value), n.text) << n.value;
}

TEST(PlatformCString, CaseFoldsWindows1252Letters)
{
    // Case pairs lie at differing distances: E9 goes to C9, but FF to 9F and 9A to 8A, so
    // subtracting 0x20 throughout would fail.
    CString s("abc\xe9\xe0\xff\x9a\xf7");
    s.MakeUpper();
    EXPECT_EQ(s, "ABC\xc9\xc0\x9f\x8a\xf7"); // the division sign has no case
    s.MakeLower();
    EXPECT_EQ(s, "abc\xe9\xe0\xff\x9a\xf7");
    EXPECT_EQ(CString("CAF\xc9").CompareNoCase("caf\xe9"), 0);
    // Bytewise, 'B' (0x42) would sort before 'a' (0x61); folding reverses that.
    EXPECT_LT(CString("apple").CompareNoCase("Banana"), 0);
    EXPECT_GT(CString("b").Compare("B"), 0);
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    EXPECT_LT(CString("ab").CompareNoCase("ABC"), 0);
}

TEST(PlatformCString, FormatHasPrintfSemanticsAtAnyLength)
{
    CString s;
    // "%05.1f" rounds to 3.1, then pads with zeros to five characters.
    s.Format("%s=%d,%05.1f,%x", "KEY", 42, 3.14159, 255);
    EXPECT_EQ(s, "KEY=42,003.1,ff");
    const std::string big(1000, 'x');
    s.Format("[%s]", big.c_str());
    EXPECT_EQ(s.GetLength(), 1002);
    s.AppendFormat("%c", '!');
    EXPECT_EQ(s.Right(2), "]!");
}

TEST(PlatformCString, HoldsEveryByteValue)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    CString s(all);
    EXPECT_EQ(s.GetLength(), 256);
    // The zero byte is found as content, so it doesn't end the string.
    EXPECT_EQ(s.Find('\0'), 0);
    EXPECT_EQ(static_cast<unsigned char>(s[255]), 255);
    CString copy = s + CString("x");
    EXPECT_EQ(copy.GetLength(), 257);
    char* buf = copy.GetBuffer(10);
    buf[0] = 'A';
    // The length becomes 1, dropping the other 256 characters still in the buffer.
    copy.ReleaseBuffer(1);
    EXPECT_EQ(copy, "A");
}
