// A table cell starts with none of the character styles open around its table: an end tag in the
// cell closes only what the cell opened, and what the cell left open ends with it. Styles written
// with attributes come as the tags they are, and so must their end tags, in and out of cells.

#include <gtest/gtest.h>

#include <string>

#include "ParseDump.h"

namespace {

const char* const kStyles[] = {"b", "i", "u", "strike", "sup", "sub", "blink", "tt", "strong", "em"};

std::string Kept(const std::string& tag) { return "unlisted \"" + tag + "\"\n"; }
std::string KeptEnd(const std::string& name) { return "unlisted /\"" + name + "\"\n"; }

} // namespace

TEST(FidelityCellStyles, EndTagsCloseOnlyWhatTheirCellOpened)
{
    for (const std::string s : kStyles) {
        // Outside: one written with attributes. First cell: a plain end tag (nothing of the cell's
        // to close), then one of its own with attributes, left open. Second cell: its end tag
        // finds nothing of the second cell's. After the table the outer one ends as written.
        const std::string page = "<" + s + " class=x>A<table><tr><td>B</" + s + ">C<" + s + " id=k>E</td><td>F</" + s +
                                 ">G</td></tr></table>D</" + s + ">";
        const std::string expected = Kept(s + " class=x") + "text \"A\"\ntable\n  tr\n    td\n      text \"B\"\n      /" +
                                     s + "\n      text \"C\"\n      " + Kept(s + " id=k") + "      text \"E\"\n    td\n" +
                                     "      text \"F\"\n      /" + s + "\n      text \"G\"\ntext \"D\"\n" + KeptEnd(s);
        ParsedPage parsed(page);
        EXPECT_EQ(parsed.Body(), expected) << page;
        EXPECT_EQ(CheckParseLinks(parsed.root), "") << page;
    }
}

TEST(FidelityCellStyles, CellsInCellsKeepTheirOwnStyles)
{
    for (const std::string s : kStyles) {
        // The inner cell's end tag is plain although the outer cell and the page have kept ones
        // open; back in the outer cell, its own kept one ends as written, then the page's.
        const std::string page = "<" + s + " class=x><table><tr><td><" + s + " id=o><table><tr><td>I</" + s +
                                 "></td></tr></table>O</" + s + "></td></tr></table>P</" + s + ">";
        const std::string expected = Kept(s + " class=x") + "table\n  tr\n    td\n      " + Kept(s + " id=o") +
                                     "      table\n        tr\n          td\n            text \"I\"\n            /" + s +
                                     "\n      text \"O\"\n      " + KeptEnd(s) + "text \"P\"\n" + KeptEnd(s);
        ParsedPage parsed(page);
        EXPECT_EQ(parsed.Body(), expected) << page;
        EXPECT_EQ(CheckParseLinks(parsed.root), "") << page;
    }
}
