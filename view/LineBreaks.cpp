#include "view/LineBreaks.h"

#include <algorithm>
#include <iterator>

namespace {

// Ideographs, kana and the full-width forms: a line may break before and after each.
bool IsIdeographic(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FFF) ||   // CJK radicals, Kangxi radicals, description characters
           (c >= 0x3003 && c <= 0x3004) ||   // ditto mark, Japanese Industrial Standard symbol
           (c >= 0x3006 && c <= 0x3007) ||   // closing mark, ideographic zero
           (c >= 0x3012 && c <= 0x3013) ||   // postal mark, geta mark
           (c >= 0x3020 && c <= 0x303A) ||   // postal mark face to vertical ideographic numbers
           (c >= 0x3041 && c <= 0x309A) ||   // hiragana, small ones too, and the combining sound marks
           (c >= 0x309F && c <= 0x30FA) ||   // katakana
           c == 0x30FC || c == 0x30FF ||     // prolonged sound mark, katakana digraph koto
           (c >= 0x3105 && c <= 0x31FF) ||   // bopomofo, Hangul compatibility jamo, kanbun, strokes, small katakana
           (c >= 0x3200 && c <= 0x4DBF) ||   // enclosed letters, compatibility, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) ||   // Yi
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
           (c >= 0xFF01 && c <= 0xFF60) ||   // full-width forms (their punctuation is sorted out below)
           (c >= 0xFF66 && c <= 0xFF9D) ||   // half-width katakana
           (c >= 0x1B000 && c <= 0x1B16F) || // kana supplement and extensions
           (c >= 0x20000 && c <= 0x3FFFD);   // ideographs of the supplementary planes
}

// Closing punctuation, marks that end a phrase and iteration marks: no line starts with one. Sorted.
constexpr char32_t kNoBreakBefore[] = {
    '!',    '%',    ')',    ',',    '.',    ':',    ';',    '?',    ']',    '}',    0x2019, 0x201D, 0x2025, 0x2026,
    0x203C, 0x2047, 0x2048, 0x2049, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017,
    0x3019, 0x301B, 0x301E, 0x301F, 0x303B, 0x303C, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A0, 0x30FB, 0x30FD, 0x30FE,
    0xFE50, 0xFE52, 0xFE54, 0xFE55, 0xFE56, 0xFE57, 0xFE5A, 0xFE5C, 0xFE5E, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF9E, 0xFF9F, 0xFFE0,
};

// Opening punctuation and signs that go with what follows: no line ends with one. Sorted.
constexpr char32_t kNoBreakAfter[] = {
    '$',    '(',    '[',    '{',    0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018,
    0x301A, 0x301D, 0xFE59, 0xFE5B, 0xFE5D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62, 0xFFE1, 0xFFE5, 0xFFE6,
};

template <size_t N> bool Holds(const char32_t (&sorted)[N], char32_t c)
{
    return std::binary_search(std::begin(sorted), std::end(sorted), c);
}

// Characters that join the one before them (combining marks, joiners, variation selectors).
bool JoinsBefore(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || c == 0x3099 || c == 0x309A;
}

} // namespace

bool MayBreakBetween(char32_t before, char32_t after)
{
    // Full-width closing punctuation ends a phrase: a line may break after it, also before a Latin word.
    const bool closesPhrase = before >= 0x3000 && Holds(kNoBreakBefore, before);
    if (!IsIdeographic(before) && !IsIdeographic(after) && !closesPhrase) return false;
    if (Holds(kNoBreakBefore, after) || Holds(kNoBreakAfter, before) || JoinsBefore(after)) return false;
    // A no-break space or a word joiner holds its neighbours together.
    if (before == 0xA0 || after == 0xA0 || before == 0x2060 || after == 0x2060 || before == 0xFEFF || after == 0xFEFF)
        return false;
    return true;
}
