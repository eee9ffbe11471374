#pragma once
// Generated pages are divided into named sections by marker comments
// ("<!-- tagname=\"NAME\" -->"); the text before the first marker is the section HEADER and the
// comment inside a SERVER block is the section QUIB. These functions read a page into a table of
// sections and give a page the HEADER and FOOTER of a template page.
//
// A small procedural module: zero-terminated texts on the heap (free them with std::free), a
// fixed-size section table.

#include <cstddef>
#include <string>

constexpr int SECTION_TABLE_CAPACITY = 1000;
constexpr int SECTION_NAME_SIZE = 80; // at most 79 characters and the terminating zero

struct SectionEntry
{
    char name[SECTION_NAME_SIZE];
    char* value; // owned
};

struct SectionTable
{
    int count;
    SectionEntry* sections[SECTION_TABLE_CAPACITY];
    // Set when a section could not be added because the table was full.
    bool overflow;
};

SectionTable* NewSectionTable();
void FreeSectionTable(SectionTable* table);
int GetSectionCount(const SectionTable* table);
const char* GetSectionName(const SectionTable* table, int index);
SectionEntry* FindSection(SectionTable* table, const char* name);
const char* GetSectionValue(SectionTable* table, const char* name);
// Replaces the text of the first section of that name, or adds a section.
void SetSectionValue(SectionTable* table, const char* name, const char* text);
// Appends a section with a copy of the text; false (and nothing added) when the table is full.
bool AddSection(SectionTable* table, const char* name, const char* text);

// The whole file (`path` as the file system names it) read in text mode (CR LF becomes LF) as one
// zero-terminated heap text with
// `spare` bytes of room behind it; nullptr when the file cannot be read. A zero byte in the
// file ends the text.
char* ReadFileToMemory(const char* path, std::size_t spare);
char* ReadWholeFile(const char* path);

// 0 when the first n characters of a and b are equal without regard to case; non-zero
// otherwise, also when either text ends before n characters.
int CompareNoCaseN(const char* a, const char* b, std::size_t n);

// The value of the first occurrence of `name=` (name after white space, case ignored), just
// behind an opening double quote; nullptr when there is none. The cut form ends the value in
// place, at its closing quote or, unquoted, at the first white space.
char* FindAttributeValue(char* text, const char* name);
char* CutAttributeValue(char* text, const char* name);

// Tag scanner keywords and token kinds.
enum ScanKeyword {
    SCAN_SERVER = 0,
    SCAN_A,
    SCAN_WEBBOT,
    SCAN_COMMENT,
    SCAN_IMG,
    SCAN_FORM,
    SCAN_BODY,
    SCAN_FRAME,
    SCAN_INPUT,
    SCAN_AREA,
    SCAN_APPLET,
    SCAN_TABLE,
    SCAN_TR,
    SCAN_SELECT,
    SCAN_OPTION,
    SCAN_KEYWORD_COUNT
};
enum ScanKind { SCAN_START_TAG = 15, SCAN_FIELD_REFERENCE = 16, SCAN_END_TAG = 17, SCAN_ERROR = 18 };

// Finds the next keyword tag or field reference ("*(name)" or "*%28name%29") at or after
// `text`. Returns the position behind it, or nullptr when none remains or on an unterminated
// token (kind SCAN_ERROR). The buffer receives the tag, or the field name, cut to its size.
const char* ScanNextTag(const char* text, char* buffer, std::size_t bufferSize, const char** tokenStart, int* kind,
                        int* keyword);

// Splits a page's text into sections: 0 when a SERVER block was found and its script stored as
// QUIB, 1 when there was none, 2 when a SERVER block has no end tag. Two markers of one name
// give two sections.
int ParseTaggedSections(SectionTable* table, const char* text);

// Results of ReplacePageHeaderFooter.
enum {
    REPLACE_DONE = 0, // also: a page with a SERVER block, left unchanged
    REPLACE_TEMPLATE_UNREADABLE = 1,
    REPLACE_TEMPLATE_INCOMPLETE = 2, // no HEADER or no FOOTER section
    REPLACE_PAGE_UNREADABLE = 3,
    REPLACE_TEMP_FILE_FAILED = 4, // the new page could not be started beside the old one
    REPLACE_WRITE_FAILED = 5,     // writing or putting the new page in place failed; the page is unchanged
    REPLACE_PAGE_REFUSED = 6,     // a NUL byte or more sections than the table takes: rewriting would lose text
    REPLACE_KEPT = 7              // (the text forms only) a page with a SERVER block: nothing to rewrite
};

// Rewrites a page (without a SERVER block) from its sections, with the HEADER and FOOTER of
// the template when one is given (a null or empty path is none). The page is replaced in one
// step, only when complete.
int ReplacePageHeaderFooter(const char* pagePath, const char* templatePath);

// The same in steps, for a run that rewrites many pages in memory and saves each once: the
// template's HEADER and FOOTER read once, and a page's new text (line ends as "\n") made from
// its text or its file. Null header and footer rewrite the page from its own sections.
int ReadTemplateHeaderFooter(const char* templatePath, std::string& header, std::string& footer);
int RewritePageText(const char* pageText, const std::string* header, const std::string* footer, std::string& out);
int RewritePageFile(const char* pagePath, const std::string* header, const std::string* footer, std::string& out);
