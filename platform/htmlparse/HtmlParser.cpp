/*
 * Entry points of the page parser: they check the arguments, read the file if there is one, and
 * let a TreeMaker build the tree. ParseFile loads the bytes and reports a status, then goes
 * through ParseBuffer, so both give the same tree for the same bytes. Two name lists answer how
 * tags without a model of their own affect lines and paragraphs.
 */
#include "platform/htmlparse/HtmlParser.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/core/File.h"
#include "platform/htmlparse/TreeMaker.h"

namespace {

// Compares exactly, so the name must already be in lower case.
template <size_t N> bool IsOneOf(const std::string& name, const char* const (&names)[N])
{
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

} // namespace

bool IsBlockName(const std::string& name)
{
    static const char* const kNames[] = {"div",    "dl",       "dt",       "dd",       "html",    "script",
                                         "style",  "link",     "base",     "noscript", "object",  "embed",
                                         "iframe", "ins",      "del",      "thead",    "tbody",   "tfoot",
                                         "col",    "colgroup", "fieldset", "legend",   "optgroup"};
    return IsOneOf(name, kNames);
}

bool ClosesOpenParagraph(const std::string& name)
{
    static const char* const kNames[] = {"article", "aside",   "details", "dialog",  "dir",        "div",
                                         "dl",      "dd",      "dt",      "fieldset", "figcaption", "figure",
                                         "footer",  "header",  "hgroup",  "main",    "nav",        "search",
                                         "section", "summary", "xmp",     "listing", "plaintext"};
    return IsOneOf(name, kNames);
}

HtmlParser* CreateParser(int flags)
{
    HtmlParser* parser = new (std::nothrow) HtmlParser;
    if (parser) parser->flags = flags;
    return parser;
}

void ResetParser(HtmlParser* parser, int, int)
{
    // The pointer is cleared after the delete so that the record is not freed twice. A caller that
    // keeps the record must set `head` to null before this runs.
    if (!parser) return;
    delete parser->head;
    parser->head = nullptr;
}

BOOL ParseBuffer(ParseNode** root, ParseNode** headItems, HtmlParser* parser, const std::string& bytes,
                 const ParserTagTableRow* table, int rowCount)
{
    // Cleared before the checks, so a caller never finds an old pointer after a failure.
    if (root) *root = nullptr;
    if (headItems) *headItems = nullptr;
    if (!root || !parser) return FALSE;
    // The tree, its records and texts, and the head record's texts come from one arena.
    ParseArenaScope memory;
    // Declared after the arena scope, so the maker is destroyed while the arena is still open.
    // Blocks the caller still holds keep the arena alive after that.
    htmlparse::TreeMaker maker(*parser, table, rowCount);
    maker.Parse(bytes);
    *root = maker.TakeRoot();
    // Taken even when the caller does not want the list, so that it can be freed here.
    ParseNode* items = maker.TakeHeadItems();
    if (headItems)
        *headItems = items;
    else
        FreeParseSubtree(items);
    return TRUE;
}

BOOL ParseFile(ParseNode** root, ParseNode** headItems, HtmlParser* parser, const char* path, char* workBuffer,
               int* status, const ParserTagTableRow* table, int rowCount, int)
{
    auto report = [&](int code, const char* reason) {
        if (status) *status = code;
        if (workBuffer) {
            // strncpy fills the rest of the 255 bytes with zeros, so even an empty reason writes
            // the full 256 bytes of the buffer.
            std::strncpy(workBuffer, reason, 255);
            workBuffer[255] = '\0';
        }
    };
    if (root) *root = nullptr;
    if (headItems) *headItems = nullptr;
    if (!root || !parser || !path) {
        report(PS_BAD_ARGUMENTS, "Bad arguments");
        return FALSE;
    }
    std::string bytes;
    if (!ReadWholeFile(CString(path), bytes)) {
        report(PS_CANNOT_READ, "Cannot open file");
        return FALSE;
    }
    // Can be reported before the parse, because ParseBuffer fails only for a null root or parser
    // and both were ruled out above.
    report(PS_OK, "");
    return ParseBuffer(root, headItems, parser, bytes, table, rowCount);
}
