#pragma once
// The tag table handed to the parser: the tag names it knows and their codes. Names not in it
// (and not known to the parser itself: frame, frameset) come as unlisted tags.

struct ParserTagTableRow
{
    const char* name; // lower case
    int code;
};

constexpr int kHtmlTagTableRows = 55;
extern const ParserTagTableRow kHtmlTagTable[kHtmlTagTableRows];

// The code of a tag name (compared without regard to case) in the given table, or -1.
int LookUpTagCode(const ParserTagTableRow* table, int rowCount, const char* name, int length);
