#pragma once
// An HTML output stream that collects what the writers write in memory: the page is written this
// way before it goes to its file in one piece, the applet keeps its inner HTML this way, and tests
// and benchmarks compare pages without files. With `crlf` every line end (LF, CR LF or a lone CR
// kept from the page as read) comes out as one CR LF, as in a page file.

#include "platform/html/HtmlFormatter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

class CMemoryHtmlFormatter : public CHtmlFormatter
{
public:
    explicit CMemoryHtmlFormatter(bool crlf = true) : m_bCrLf(crlf) {}
    void Write(const void* buffer, UINT count) override
    {
        const char* bytes = static_cast<const char*>(buffer);
        if (count == 0) return;
        if (!m_bCrLf) {
            m_text.append(bytes, count);
            return;
        }
        // Line ends are converted as the bytes arrive, so that the page is held once; the runs
        // between line ends are copied whole. A CR at the end of one write pairs with an LF at
        // the start of the next.
        size_t at = 0;
        if (m_bAfterCr && bytes[0] == '\n') at = 1;
        m_bAfterCr = false;
        size_t runStart = at;
        while ((at = NextLineEnd(bytes, at, count)) < count) {
            m_text.append(bytes + runStart, at - runStart);
            m_text += "\r\n";
            if (bytes[at] == '\r') {
                if (at + 1 == count)
                    m_bAfterCr = true;
                else if (bytes[at + 1] == '\n')
                    ++at;
            }
            runStart = ++at;
        }
        if (runStart < count) m_text.append(bytes + runStart, count - runStart);
    }
    bool EndsWithBlank() const override
    {
        if (m_text.empty()) return false;
        const char last = m_text.back();
        return last == ' ' || last == '\t' || last == '\r' || last == '\n';
    }
    std::string Take()
    {
        // What comes after this starts a new text: a CR taken here pairs with nothing later.
        m_bAfterCr = false;
        std::string out = std::move(m_text);
        m_text.clear();
        return out;
    }

private:
    // Where the next CR or LF stands from `at` on; `count` when none does. Both are below 14:
    // eight bytes at a time are tested for one below 14, and only such a word is looked at byte
    // by byte.
    static size_t NextLineEnd(const char* bytes, size_t at, size_t count)
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
        for (;;) {
            for (; at + 8 <= count; at += 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes + at, sizeof word);
                if (((word - kOnes * 14) & ~word & kHighBits) != 0) break;
            }
            const size_t end = std::min(at + 8, count);
            for (; at < end; ++at)
                if (bytes[at] == '\r' || bytes[at] == '\n') return at;
            if (at >= count) return count;
        }
    }

    bool m_bCrLf;
    bool m_bAfterCr = false;
    std::string m_text;
};
