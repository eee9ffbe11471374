#include "platform/htmlparse/TagTable.h"

#include <cctype>
#include <cstring>

const ParserTagTableRow kHtmlTagTable[kHtmlTagTableRows] = {
    {"b", 2},         {"i", 3},        {"em", 4},          {"strong", 5},  {"strike", 11},   {"blink", 19},
    {"tt", 20},       {"sup", 21},     {"sub", 22},        {"u", 23},      {"h3", 24},       {"h4", 25},
    {"h5", 26},       {"h6", 27},      {"a", 28},          {"p", 29},      {"isindex", 34},  {"ul", 35},
    {"ol", 36},       {"li", 37},      {"caption", 41},    {"pre", 42},    {"lit", 43},      {"menu", 47},
    {"img", 49},      {"image", 50},   {"blockquote", 51}, {"note", 53},   {"quote", 55},    {"address", 56},
    {"hr", 60},       {"br", 61},      {"select", 65},     {"option", 66}, {"textarea", 67}, {"input", 68},
    {"form", 69},     {"head", 70},    {"title", 71},      {"table", 74},  {"th", 75},       {"tr", 76},
    {"td", 77},       {"h1", 78},      {"h2", 79},         {"body", 80},   {"center", 85},   {"font", 87},
    {"noframes", 92}, {"marquee", 93}, {"applet", 95},     {"meta", 97},   {"param", 100},   {"map", 101},
    {"area", 102},
};

namespace {
// The rows of the HTML table by the first letter of their names, in table order, so that a
// look-up compares a handful of names rather than all of them. Built once.
struct LetterIndex
{
    static constexpr int kMaxRows = 8;
    struct Bucket
    {
        int count = 0;
        unsigned char rows[kMaxRows] = {};
        unsigned char lengths[kMaxRows] = {}; // of the rows' names, compared before their letters
    };
    Bucket buckets[26];
    bool usable = true; // false when a name does not start with a letter or a bucket overflows

    explicit LetterIndex(const ParserTagTableRow* table, int rowCount)
    {
        for (int row = 0; row < rowCount && usable; ++row) {
            const char* name = table[row].name;
            const char first = name ? name[0] : '\0';
            const size_t length = std::strlen(name ? name : "");
            if (first < 'a' || first > 'z' || row > 255 || length > 255) {
                usable = false;
                break;
            }
            Bucket& bucket = buckets[first - 'a'];
            if (bucket.count == kMaxRows)
                usable = false;
            else {
                bucket.rows[bucket.count] = static_cast<unsigned char>(row);
                bucket.lengths[bucket.count++] = static_cast<unsigned char>(length);
            }
        }
    }
};

bool SameName(const char* rowName, const char* lowered, int length)
{
    int i = 0;
    while (i < length && rowName[i] != '\0' && rowName[i] == lowered[i])
        ++i;
    return i == length && rowName[i] == '\0';
}
} // namespace

int LookUpTagCode(const ParserTagTableRow* table, int rowCount, const char* name, int length)
{
    if (!table || !name || length <= 0) return -1;
    // Lower-case the name once; the table's names are lower case already. One walk over each
    // row's name settles both the length and the letters, so no row needs strlen.
    char lowered[16];
    if (length >= static_cast<int>(sizeof lowered)) {
        for (int row = 0; row < rowCount; ++row) {
            const char* rowName = table[row].name;
            if (!rowName || static_cast<int>(std::strlen(rowName)) != length) continue;
            bool same = true;
            for (int i = 0; i < length && same; ++i)
                same = std::tolower(static_cast<unsigned char>(name[i])) ==
                       std::tolower(static_cast<unsigned char>(rowName[i]));
            if (same) return table[row].code;
        }
        return -1;
    }
    for (int i = 0; i < length; ++i)
        lowered[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    lowered[length] = '\0';
    if (table == kHtmlTagTable && rowCount == kHtmlTagTableRows) {
        static const LetterIndex index(kHtmlTagTable, kHtmlTagTableRows);
        if (index.usable) {
            if (lowered[0] < 'a' || lowered[0] > 'z') return -1;
            const LetterIndex::Bucket& bucket = index.buckets[lowered[0] - 'a'];
            for (int n = 0; n < bucket.count; ++n) {
                if (bucket.lengths[n] != length) continue;
                const ParserTagTableRow& row = table[bucket.rows[n]];
                if (std::memcmp(row.name, lowered, static_cast<size_t>(length)) == 0) return row.code;
            }
            return -1;
        }
    }
    for (int row = 0; row < rowCount; ++row) {
        const char* rowName = table[row].name;
        if (rowName && rowName[0] == lowered[0] && SameName(rowName, lowered, length)) return table[row].code;
    }
    return -1;
}
