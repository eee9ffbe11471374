#pragma once
// An HTML output stream that collects what the writers write in memory: the applet keeps its
// inner HTML this way, and tests and benchmarks compare pages without files. With `crlf` every
// "\n" becomes CR LF, as in a page file.

#include "platform/html/HtmlFormatter.h"

#include <string>

class CMemoryHtmlFormatter : public CHtmlFormatter
{
public:
    explicit CMemoryHtmlFormatter(bool crlf = true) : m_bCrLf(crlf) {}
    void Write(const void* buffer, UINT count) override
    {
        const char* bytes = static_cast<const char*>(buffer);
        if (!m_bCrLf) {
            m_text.append(bytes, count);
            return;
        }
        for (UINT i = 0; i < count; ++i) {
            if (bytes[i] == '\n') m_text += '\r';
            m_text += bytes[i];
        }
    }
    const std::string& GetText() const { return m_text; }
    std::string Take() { return std::move(m_text); }

private:
    bool m_bCrLf;
    std::string m_text;
};
