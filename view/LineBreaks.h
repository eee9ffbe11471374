#pragma once
// Where a line may break inside a word: between the characters of Chinese and Japanese text, which
// put no blanks between words. The rules are those of Unicode's line breaking algorithm for
// ideographs and kana (they break before and after one another, and beside other letters),
// except before closing punctuation and small marks that end a phrase, and after opening
// punctuation. Other scripts break only at blanks, as before.

#include <string_view>

#include "platform/core/CodePage.h"

// Whether a line may break between the two characters, written next to each other.
bool MayBreakBetween(char32_t before, char32_t after);

// Whether a byte can start a character that breaks this way: a quick test that lets the text of
// other scripts skip the search.
inline bool MayStartIdeographic(unsigned char byte)
{
    return byte >= 0xE3;
}

// The offsets (in bytes, after `from` and before `to`) at which a line may break inside the UTF-8
// text between `from` and `to`, which holds no blank; `sink` is called with each in order.
template <class Sink> void ForEachBreakInside(std::string_view text, int from, int to, Sink&& sink)
{
    bool any = false;
    for (int i = from; i < to && !any; ++i)
        any = MayStartIdeographic(static_cast<unsigned char>(text[i]));
    if (!any) return;
    char32_t before = 0;
    int at = from;
    at += static_cast<int>(DecodeUtf8Or1252At(text, static_cast<size_t>(at), before));
    while (at < to) {
        char32_t after = 0;
        const int length = static_cast<int>(DecodeUtf8Or1252At(text, static_cast<size_t>(at), after));
        if (MayBreakBetween(before, after)) sink(at);
        before = after;
        at += length;
    }
}
