#pragma once
// An HTML output stream that collects what the writers write in memory: the page is written this
// way before it goes to its file in one piece, the applet keeps its inner HTML this way, and tests
// and benchmarks compare pages without files. With `crlf` every line end (LF, CR LF or a lone CR
// kept from the page as read) comes out as one CR LF, as in a page file.

#include "platform/html/HtmlFormatter.h"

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
        for (; at < count; ++at) {
            const char c = bytes[at];
            // Both line-end bytes are below 14: one test passes nearly every byte.
            if (static_cast<unsigned char>(c) > '\r' || (c != '\r' && c != '\n')) continue;
            m_text.append(bytes + runStart, at - runStart);
            m_text += "\r\n";
            if (c == '\r') {
                if (at + 1 == count)
                    m_bAfterCr = true;
                else if (bytes[at + 1] == '\n')
                    ++at;
            }
            runStart = at + 1;
        }
        if (runStart < count) m_text.append(bytes + runStart, count - runStart);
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
    bool m_bCrLf;
    bool m_bAfterCr = false;
    std::string m_text;
};
