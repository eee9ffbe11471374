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
    void Write(const void* buffer, UINT count) override { m_text.append(static_cast<const char*>(buffer), count); }
    std::string Take()
    {
        std::string raw = std::move(m_text);
        m_text.clear();
        if (!m_bCrLf) return raw;
        std::string out;
        out.reserve(raw.size() + raw.size() / 16);
        // One pass over the bytes; the runs between line ends are copied whole.
        const char* bytes = raw.data();
        const size_t size = raw.size();
        size_t runStart = 0;
        for (size_t at = 0; at < size;) {
            const char c = bytes[at];
            if (c != '\r' && c != '\n') {
                ++at;
                continue;
            }
            out.append(bytes + runStart, at - runStart);
            out += "\r\n";
            at += (c == '\r' && at + 1 < size && bytes[at + 1] == '\n') ? 2 : 1;
            runStart = at;
        }
        out.append(bytes + runStart, size - runStart);
        return out;
    }

private:
    bool m_bCrLf;
    std::string m_text;
};
