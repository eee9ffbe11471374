/*
 * Splits a page's text into named sections at its marker comments and joins them again, with the
 * header and footer taken from a template if one is given. ParseTaggedSections walks the text with
 * ScanNextTag and fills a SectionTable; RewritePageText changes entries in that table and writes
 * them back in their order. ReplacePageHeaderFooter runs the whole path from file to file and
 * reads the template before it touches the page. The parser's result steers the rewrite: a page
 * with a SERVER block is kept as it is.
 */
#include "tagdoc/TaggedSections.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/CodePage.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

// The copy comes from malloc because section values are released with free. A length of 0 gives an
// empty string, so null means only that no memory was left.
char* CopyText(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// strncpy writes no terminating zero when the name fills the space, so the last byte is set by
// hand. Longer names are cut to SECTION_NAME_SIZE - 1 characters.
void CopyName(char* target, const char* name)
{
    std::strncpy(target, name ? name : "", SECTION_NAME_SIZE - 1);
    target[SECTION_NAME_SIZE - 1] = '\0';
}

// A keyword's index is the number ScanNextTag hands out, and ParseTaggedSections compares it with
// SCAN_SERVER and SCAN_COMMENT, so the order here and those constants have to change together.
constexpr const char* kKeywords[SCAN_KEYWORD_COUNT] = {"SERVER", "A",     "!--WEBBOT", "!--",    "IMG",
                                                       "FORM",   "BODY",  "FRAME",     "INPUT",  "AREA",
                                                       "APPLET", "TABLE", "TR",        "SELECT", "OPTION"};
constexpr auto kKeywordLengths = [] {
    std::array<std::size_t, SCAN_KEYWORD_COUNT> lengths{};
    for (int k = 0; k < SCAN_KEYWORD_COUNT; ++k)
        lengths[static_cast<std::size_t>(k)] = std::char_traits<char>::length(kKeywords[k]);
    return lengths;
}();

} // namespace

SectionTable* NewSectionTable()
{
    auto* table = new SectionTable;
    table->count = 0;
    table->overflow = false;
    for (SectionEntry*& s : table->sections)
        s = nullptr;
    return table;
}

// The table owns its entries and their values. Entries come from new and values from malloc, so
// each kind is released in its own way.
void FreeSectionTable(SectionTable* table)
{
    if (!table) return;
    for (int i = 0; i < table->count; ++i) {
        std::free(table->sections[i]->value);
        delete table->sections[i];
    }
    delete table;
}

int GetSectionCount(const SectionTable* table)
{
    return table ? table->count : 0;
}

const char* GetSectionName(const SectionTable* table, int index)
{
    if (!table || index < 0 || index >= table->count) return nullptr;
    return table->sections[index]->name;
}

// Case counts, and of several sections with one name the first is found; the others can be reached
// only by index.
SectionEntry* FindSection(SectionTable* table, const char* name)
{
    if (!table || !name) return nullptr;
    for (int i = 0; i < table->count; ++i) {
        if (std::strcmp(table->sections[i]->name, name) == 0) return table->sections[i];
    }
    return nullptr;
}

const char* GetSectionValue(SectionTable* table, const char* name)
{
    SectionEntry* s = FindSection(table, name);
    return s ? s->value : nullptr;
}

void SetSectionValue(SectionTable* table, const char* name, const char* text)
{
    SectionEntry* s = FindSection(table, name);
    if (!s) {
        AddSection(table, name, text);
        return;
    }
    // The new copy is made before the old value is freed, so the text may point into the old
    // value, and a failed copy leaves the old value in place.
    char* copy = CopyText(text ? text : "", std::strlen(text ? text : ""));
    if (!copy) return;
    std::free(s->value);
    s->value = copy;
}

bool AddSection(SectionTable* table, const char* name, const char* text)
{
    if (!table) return false;
    // The flag outlasts the failed call, so a caller can tell after a whole parse that a section
    // was dropped; RewritePageText then refuses the page.
    if (table->count >= SECTION_TABLE_CAPACITY) {
        table->overflow = true;
        return false;
    }
    // The value is copied before the entry is made, so a failure here leaves nothing to undo and
    // the count unchanged.
    char* copy = CopyText(text ? text : "", std::strlen(text ? text : ""));
    if (!copy) return false;
    auto* s = new SectionEntry;
    CopyName(s->name, name);
    s->value = copy;
    table->sections[table->count++] = s;
    return true;
}

namespace {

// The bytes of a file as one text of "\n" lines ending in a zero byte, with room for `spare` more.
char* TextBlock(const std::string& bytes, std::size_t spare)
{
    const std::string text = FromCrLf(bytes);
    const std::size_t length = std::strlen(text.c_str()); // a zero byte ends the text
    // Sized by the bytes as read although the converted text is copied in, so the conversion must
    // not make the text longer.
    char* block = static_cast<char*>(std::malloc(bytes.size() + spare + 1));
    if (!block) return nullptr;
    std::memcpy(block, text.data(), length);
    block[length] = '\0';
    return block;
}

} // namespace

// The block comes from malloc and is the caller's to free. Null means that the file was not read
// or no memory was left.
char* ReadFileToMemory(const char* path, std::size_t spare)
{
    std::string bytes;
    if (!::ReadWholeFile(PathFromFs(path ? path : ""), bytes)) return nullptr;
    return TextBlock(bytes, spare);
}

char* ReadWholeFile(const char* path)
{
    return ReadFileToMemory(path, 0);
}

// Gives 0 for a match and 1 otherwise, so it cannot be used for sorting. The end of either string
// is a mismatch, which keeps the loop from reading past it: TAG against TAGNAME with n of 7 stops
// at the fourth character.
int CompareNoCaseN(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (!ca || !cb) return 1;
        if (AsciiLower(static_cast<char>(ca)) != AsciiLower(static_cast<char>(cb))) return 1;
    }
    return 0;
}

// The name must follow white space and be followed by an equals sign, with blanks allowed around
// the sign; for TAGNAME neither MYTAGNAME= nor TAGNAMES= fits. The result points into the text,
// behind an opening quote if there is one.
char* FindAttributeValue(char* text, const char* name)
{
    if (!text || !name) return nullptr;
    const std::size_t n = std::strlen(name);
    if (n == 0) return nullptr;
    for (char* p = text; *p; ++p) {
        if (p == text || !IsAsciiSpace(p[-1])) continue;
        if (CompareNoCaseN(p, name, n) != 0) continue;
        char* q = p + n;
        while (*q && IsAsciiSpace(*q))
            ++q;
        if (*q != '=') continue;
        ++q;
        while (*q && IsAsciiSpace(*q))
            ++q;
        if (*q == '"') ++q;
        return q;
    }
    return nullptr;
}

char* CutAttributeValue(char* text, const char* name)
{
    char* value = FindAttributeValue(text, name);
    if (!value) return nullptr;
    // FindAttributeValue has stepped over an opening quote, so the character in front of the value
    // shows which end to look for. The end is overwritten with a zero, so a later search in the
    // same text sees nothing behind this value.
    const bool quoted = value > text && value[-1] == '"';
    char* end = value;
    if (quoted) {
        while (*end && *end != '"')
            ++end;
    } else {
        while (*end && !IsAsciiSpace(*end))
            ++end;
    }
    *end = '\0';
    return value;
}

// Returns the place behind the token, or null. Null with kind SCAN_ERROR means a token that is
// never closed; at the plain end of the text kind keeps its old value. The keyword is set for tags
// only, so callers must look at kind first.
const char* ScanNextTag(const char* text, char* buffer, std::size_t bufferSize, const char** tokenStart, int* kind,
                        int* keyword)
{
    if (!text) return nullptr;
    const char* p = text;
    for (;;) {
        p = std::strpbrk(p, "<*");
        if (!p) return nullptr;
        // A star opens a field reference only before a parenthesis, plain or in its URL form %28.
        // The name then starts 2 or 4 characters on, and either form of the closing one ends it,
        // whichever form opened it.
        if (*p == '*' && !(p[1] == '(' || (p[1] == '%' && p[2] == '2' && p[3] == '8'))) {
            ++p;
            continue;
        }
        if (*p == '*') {
            *tokenStart = p;
            const char* name = p[1] == '(' ? p + 2 : p + 4;
            const char* close = name;
            while (*close && *close != ')' && !(close[0] == '%' && close[1] == '2' && close[2] == '9'))
                ++close;
            if (!*close) {
                *kind = SCAN_ERROR;
                return nullptr;
            }
            if (buffer && bufferSize) {
                std::size_t n = static_cast<std::size_t>(close - name);
                if (n > bufferSize - 1) n = bufferSize - 1;
                std::memcpy(buffer, name, n);
                buffer[n] = '\0';
            }
            *kind = SCAN_FIELD_REFERENCE;
            return *close == ')' ? close + 1 : close + 3;
        }
        *tokenStart = p;
        const bool endTag = p[1] == '/';
        const char* name = endTag ? p + 2 : p + 1;
        const char first = AsciiLower(*name);
        for (int k = 0; k < SCAN_KEYWORD_COUNT; ++k) {
            if (AsciiLower(kKeywords[k][0]) != first) continue;
            const std::size_t n = kKeywordLengths[static_cast<std::size_t>(k)];
            if (CompareNoCaseN(name, kKeywords[k], n) != 0) continue;
            // Without this test TR would match the start of TRACK. It also means that a comment
            // counts only with white space or a closing bracket right after its two opening
            // hyphens, so a marker needs that blank.
            if (!(IsAsciiSpace(name[n]) || name[n] == '>')) continue;
            const char* close = std::strchr(name, '>');
            if (!close) {
                *kind = SCAN_ERROR;
                return nullptr;
            }
            if (buffer && bufferSize) {
                // A long tag is cut to fit the buffer, yet the returned pointer stands behind the
                // whole tag. With the parser's 256 bytes, a marker's name has to lie in the first
                // 255.
                std::size_t len = static_cast<std::size_t>(close + 1 - p);
                if (len > bufferSize - 1) len = bufferSize - 1;
                std::memcpy(buffer, p, len);
                buffer[len] = '\0';
            }
            *kind = endTag ? SCAN_END_TAG : SCAN_START_TAG;
            *keyword = k;
            return close + 1;
        }
        p = name; // not a keyword tag: passed over
    }
}

// Returns 1 for a text without a SERVER block, 0 when one was stored and 2 when one is not closed.
// The text in front of the first marker becomes a section named HEADER, even if it is empty.
int ParseTaggedSections(SectionTable* table, const char* text)
{
    if (!text) return 1;
    std::string name = "HEADER";
    const char* start = text;
    const char* end = nullptr; // where the current section's text ends, when already known
    int result = 1;

    // Parsing gives every marker a section of its own, also a second one of a name.
    auto store = [&](const char* stop) {
        AddSection(table, name.c_str(), std::string(start, static_cast<std::size_t>(stop - start)).c_str());
    };

    char buffer[256];
    const char* tokenStart = nullptr;
    int kind = 0, keyword = -1;
    const char* p = text;
    while (const char* next = ScanNextTag(p, buffer, sizeof buffer, &tokenStart, &kind, &keyword)) {
        p = next;
        // The kind is tested first because a field reference leaves the keyword of an earlier tag
        // in place.
        if (kind != SCAN_START_TAG || (keyword != SCAN_SERVER && keyword != SCAN_COMMENT)) continue;
        if (keyword == SCAN_SERVER) {
            // The section's text ends in front of its first SERVER block; what stands between that
            // block and the next marker goes into no section.
            if (!end) end = tokenStart;
            const char* close = nullptr;
            for (const char* q = std::strstr(next, "</"); q; q = std::strstr(q + 2, "</")) {
                if (CompareNoCaseN(q + 2, "SERVER", 6) == 0) {
                    close = q;
                    break;
                }
            }
            // Returns at once, so the section being read is not stored.
            if (!close) return 2;
            // The script is peeled from both ends: white space, a closing bracket and two hyphens
            // at the back, then white space, a comment opening and the !TORVELD! mark at the
            // front. Each part may be missing. The back goes first, so the index s stays within
            // the shortened string.
            std::string script(next, static_cast<std::size_t>(close - next));
            while (!script.empty() && IsAsciiSpace(script.back()))
                script.pop_back();
            if (!script.empty() && script.back() == '>') script.pop_back();
            if (script.size() >= 2 && script.compare(script.size() - 2, 2, "--") == 0) script.resize(script.size() - 2);
            std::size_t s = 0;
            while (s < script.size() && IsAsciiSpace(script[s]))
                ++s;
            if (script.compare(s, 4, "<!--") == 0) s += 4;
            while (s < script.size() && IsAsciiSpace(script[s]))
                ++s;
            if (CompareNoCaseN(script.c_str() + s, "!TORVELD!", 9) == 0) s += 9;
            // One name serves all blocks, so the script of a later block replaces that of an
            // earlier one.
            SetSectionValue(table, "QUIB", script.c_str() + s);
            result = 0;
            // Goes on behind the bracket and slash of the end tag, so that tag is not scanned as a
            // token again.
            p = close + 2;
            continue;
        }
        // A comment: a marker when its text starts with TAGNAME and has a value.
        const char* body = buffer + 4;
        while (*body && IsAsciiSpace(*body))
            ++body;
        if (CompareNoCaseN(body, "TAGNAME", 7) != 0) continue;
        const char* value = CutAttributeValue(buffer, "TAGNAME");
        // A comment that starts with TAGNAME but has no equals sign after it is plain text of the
        // section.
        if (!value) continue;
        const char* stop = end ? end : tokenStart;
        // The line break in front of a marker belongs to the marker, as does the one behind it.
        // From A, break, marker Main, break, B come the sections HEADER with A and Main with B.
        // The test against start protects an empty section.
        if (!end && stop > start && stop[-1] == '\n') --stop;
        store(stop);
        name.assign(value, std::strlen(value) > SECTION_NAME_SIZE - 1 ? SECTION_NAME_SIZE - 1 : std::strlen(value));
        start = *next == '\n' ? next + 1 : next;
        end = nullptr;
    }
    // The last section has no marker behind it and runs to the end of the text, or to its SERVER
    // block.
    store(end ? end : text + std::strlen(text));
    return result;
}

namespace {

// Reads a page or template for rewriting; false when it holds a zero byte (the text behind
// it would be lost).
int ReadForRewrite(const char* path, char** text, int unreadable)
{
    std::string bytes;
    if (!::ReadWholeFile(CString(path), bytes)) return unreadable;
    if (bytes.find('\0') != std::string::npos) return REPLACE_PAGE_REFUSED;
    // The text is made from the bytes just read: the file is not looked up and read again.
    *text = TextBlock(bytes, 0);
    return *text ? REPLACE_DONE : unreadable;
}

// Releases whatever was set, on whichever return the function takes. Members still null do no
// harm, since both free and FreeSectionTable accept null.
struct Cleanup
{
    char* templateText = nullptr;
    char* pageText = nullptr;
    SectionTable* templateTable = nullptr;
    SectionTable* pageTable = nullptr;
    ~Cleanup()
    {
        std::free(templateText);
        std::free(pageText);
        FreeSectionTable(templateTable);
        FreeSectionTable(pageTable);
    }
};

} // namespace

int ReadTemplateHeaderFooter(const char* templatePath, std::string& header, std::string& footer)
{
    Cleanup c;
    const int r = ReadForRewrite(templatePath, &c.templateText, REPLACE_TEMPLATE_UNREADABLE);
    if (r != REPLACE_DONE) return r;
    c.templateTable = NewSectionTable();
    ParseTaggedSections(c.templateTable, c.templateText);
    const char* h = GetSectionValue(c.templateTable, "HEADER");
    const char* f = GetSectionValue(c.templateTable, "FOOTER");
    // The text in front of the template's first marker counts as HEADER, while FOOTER needs a
    // marker of its own. Both strings are left untouched on failure.
    if (!h || !f) return REPLACE_TEMPLATE_INCOMPLETE;
    // Copied out here because the table and its values are freed on return.
    header = h;
    footer = f;
    return REPLACE_DONE;
}

int RewritePageText(const char* pageText, const std::string* header, const std::string* footer, std::string& out)
{
    out.clear();
    Cleanup c;
    c.pageTable = NewSectionTable();
    const int parsed = ParseTaggedSections(c.pageTable, pageText);
    // Results 0 and 2 both end here with out empty, so a caller must check for REPLACE_KEPT before
    // it writes out anywhere.
    if (parsed != 1) return REPLACE_KEPT; // a page with a SERVER block is left as it is

    const bool withTemplate = header && footer;
    if (withTemplate) {
        // Changes the first HEADER, the text in front of the first marker. If the page has no
        // FOOTER, the next call adds one at the end.
        SetSectionValue(c.pageTable, "HEADER", header->c_str());
        SetSectionValue(c.pageTable, "FOOTER", footer->c_str());
    }
    // Tested after the footer is set, because adding it can overflow a full table just as parsing
    // can. Writing on would lose the sections that found no room.
    if (c.pageTable->overflow) return REPLACE_PAGE_REFUSED;

    // The template's header and footer stand for the page's whole header and footer: a page
    // that carries a HEADER or FOOTER marker after the text in front of its first marker (as
    // the wizards' pages do) would otherwise keep its own second header below the style's,
    // with a second banner and body tag.
    bool headerWritten = false, footerWritten = false;
    for (int i = 0; i < c.pageTable->count; ++i) {
        const SectionEntry* s = c.pageTable->sections[i];
        if (withTemplate) {
            const bool isHeader = std::strcmp(s->name, "HEADER") == 0;
            const bool isFooter = std::strcmp(s->name, "FOOTER") == 0;
            // With sections HEADER, HEADER, Main and FOOTER, the second HEADER is dropped and the
            // template's header, Main and the template's footer are written.
            if ((isHeader && headerWritten) || (isFooter && footerWritten)) continue;
            headerWritten = headerWritten || isHeader;
            footerWritten = footerWritten || isFooter;
        }
        // The leading text had no marker when it was read. Giving it one would make the next parse
        // find an empty HEADER in front of it and a second one behind.
        if (i == 0 && std::strcmp(s->name, "HEADER") == 0) {
            out += s->value;
            continue;
        }
        // The line breaks around the marker are the ones the parser takes off, so repeated
        // rewrites do not add blank lines.
        out += "\n<!-- tagname=\"";
        out += s->name;
        out += "\" -->\n";
        out += s->value;
    }
    return REPLACE_DONE;
}

int RewritePageFile(const char* pagePath, const std::string* header, const std::string* footer, std::string& out)
{
    out.clear();
    Cleanup c;
    const int r = ReadForRewrite(pagePath, &c.pageText, REPLACE_PAGE_UNREADABLE);
    if (r != REPLACE_DONE) return r;
    return RewritePageText(c.pageText, header, footer, out);
}

int ReplacePageHeaderFooter(const char* pagePath, const char* templatePath)
{
    // An empty path is no path.
    if (pagePath && !*pagePath) pagePath = nullptr;
    if (templatePath && !*templatePath) templatePath = nullptr;
    std::string header, footer;
    if (templatePath) {
        // The template is read first, so a missing or incomplete one ends the call before the page
        // is opened. With no page path the call only checks the template.
        const int r = ReadTemplateHeaderFooter(templatePath, header, footer);
        if (r != REPLACE_DONE) return r;
    }
    if (!pagePath) return REPLACE_DONE;
    std::string text;
    const int r = RewritePageFile(pagePath, templatePath ? &header : nullptr, templatePath ? &footer : nullptr, text);
    // A page with a SERVER block counts as success and its file is not written.
    if (r == REPLACE_KEPT) return REPLACE_DONE;
    if (r != REPLACE_DONE) return r;

    // The new page is written beside the old one and renamed over it only when complete.
    CSafeFile file;
    if (!file.Open(pagePath, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return REPLACE_TEMP_FILE_FAILED;
    try {
        file.WriteString(text.c_str());
        // Close stands inside the try block, so a file exception raised while finishing the file
        // is reported like a failed write.
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return REPLACE_WRITE_FAILED;
    }
    return REPLACE_DONE;
}
