#include "platform/htmlparse/TagTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {
std::string Upper(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

int Code(const std::string& name)
{
    return LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, name.data(), static_cast<int>(name.size()));
}
} // namespace

TEST(ElementsTagLookup, EveryRowIsFoundInAnyCase)
{
    for (const ParserTagTableRow& row : kHtmlTagTable) {
        const std::string name = row.name;
        std::string mixed = name;
        mixed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[0])));
        EXPECT_EQ(Code(name), row.code) << name;
        EXPECT_EQ(Code(Upper(name)), row.code) << name;
        EXPECT_EQ(Code(mixed), row.code) << name;
        // A copy of the table is searched row by row and answers the same.
        const ParserTagTableRow copy[] = {{"x", 1}, row};
        EXPECT_EQ(LookUpTagCode(copy, 2, name.data(), static_cast<int>(name.size())), row.code) << name;
    }
}

TEST(ElementsTagLookup, NamesNotInTheTable)
{
    // Prefixes and extensions of listed names, names sharing a first letter, and names that do
    // not start with a letter.
    const char* const kMisses[] = {
        "t",   "tabl",      "tables",      "h",        "h7",    "imgs", "bo", "1p", "-",           "\xC4p",
        "div", "blockquot", "blockquotes", "frameset", "frame", "z",    "aa", "ax", "textareaxyz", "noframesxyzxyzxyz"};
    for (const char* name : kMisses)
        EXPECT_EQ(Code(name), -1) << name;
    // A name with a NUL inside does not match the row its start spells.
    const char withNul[] = {'p', '\0', 'x'};
    EXPECT_EQ(LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, withNul, 3), -1);
    EXPECT_EQ(LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, "p", 0), -1);
    EXPECT_EQ(LookUpTagCode(kHtmlTagTable, kHtmlTagTableRows, nullptr, 1), -1);
}
