#include <gtest/gtest.h>

#include "platform/core/NumberText.h"

namespace {

// The separator of a test's own choosing, put back afterwards.
struct SeparatorScope
{
    explicit SeparatorScope(char separator) { SetUserDecimalSeparator(separator); }
    ~SeparatorScope() { SetUserDecimalSeparator(0); }
};

} // namespace

// What a user types into a number field is read whole or refused whole: the locale's comma and
// the point both separate the decimals; a stray character is never skipped nor read up to.
TEST(PlatformNumberText, TypedNumbersAreReadWholeOrRefused)
{
    struct Case
    {
        char separator;
        const char* typed;
        bool read;
        double value;
        const char* stored;
        int decimals;
    } cases[] = {
        {',', "3,50", true, 3.5, "3.50", 2},  {',', "3.50", true, 3.5, "3.50", 2}, {',', " 4,9 ", true, 4.9, "4.9", 1},
        {',', "-0,5", true, -0.5, "-0.5", 1}, {',', "12", true, 12, "12", 0},      {',', ",5", true, 0.5, ".5", 1},
        {',', "drei,95", false, 0, "", 0},    {',', "3,5,0", false, 0, "", 0},     {',', "3,50 EUR", false, 0, "", 0},
        {',', "1.000,50", false, 0, "", 0},   {',', "", false, 0, "", 0},          {',', "-", false, 0, "", 0},
        {',', ",", false, 0, "", 0},          {'.', "3,50", false, 0, "", 0},      {'.', "3.50", true, 3.5, "3.50", 2},
        {'.', "7x", false, 0, "", 0},         {'.', "1e3", false, 0, "", 0},
    };
    for (const auto& c : cases) {
        SeparatorScope scope(c.separator);
        double value = -99;
        EXPECT_EQ(ParseUserNumber(c.typed, value), c.read) << c.typed;
        EXPECT_DOUBLE_EQ(value, c.read ? c.value : -99) << c.typed;
        CString stored = "untouched";
        EXPECT_EQ(StoredNumberText(c.typed, stored), c.read) << c.typed;
        EXPECT_EQ(stored, c.read ? CString(c.stored) : CString("untouched")) << c.typed;
        EXPECT_EQ(UserNumberDecimals(c.typed), c.decimals) << c.typed;
    }
}

TEST(PlatformNumberText, TheRefusalNamesTheFieldTheTextAndTheSeparators)
{
    {
        SeparatorScope scope(',');
        EXPECT_EQ(NotANumberMessage("Price", "drei,95"),
                  "\"Price\" must be a number, such as 3.50 or 3,50; \"drei,95\" is not one.");
    }
    SeparatorScope scope('.');
    EXPECT_EQ(NotANumberMessage("Rate", "4,90"), "\"Rate\" must be a number, such as 3.50; \"4,90\" is not one.");
}

// A count (a width, a number of decimals) is digits only: no separator of either kind, no
// stray character read up to, nothing a long long cannot hold.
TEST(PlatformNumberText, CountsAreReadWholeOrRefused)
{
    SeparatorScope scope(',');
    const struct
    {
        const char* typed;
        bool read;
        long long value;
    } cases[] = {
        {"12", true, 12},
        {" 7 ", true, 7},
        {"+65", true, 65},
        {"-3", true, -3},
        {"007", true, 7},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
        {"1x", false, 0},
        {"x1", false, 0},
        {"1,5", false, 0},
        {"1.5", false, 0},
        {"1 000", false, 0},
        {"", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : cases) {
        long long value = -99;
        EXPECT_EQ(ParseUserWholeNumber(c.typed, value), c.read) << c.typed;
        EXPECT_EQ(value, c.read ? c.value : -99) << c.typed;
    }
    EXPECT_EQ(NotAWholeNumberMessage("Width", "1x"),
              "\"Width\" must be a whole number, such as 10; \"1x\" is not one.");
}
