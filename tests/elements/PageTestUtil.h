#pragma once
// Pages for the page-level tests: loading from text, writing to text with CR LF line ends.

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"

#include <memory>
#include <string>

// The page written as its file would be (CR LF line ends, in the page's charset), as a script
// page when asked.
inline std::string WritePage(CHTMLDoc& page, bool scriptPage = false)
{
    return page.WritePageBytes(scriptPage);
}

// One element written on its own (with "\n" line ends), inside the page when given.
inline std::string WriteNode(CHtmlNode& node, bool scriptPage = false)
{
    CMemoryHtmlFormatter out(false);
    out.m_bScriptPage = scriptPage;
    node.WriteHtml(out);
    return out.Take();
}

inline std::unique_ptr<CHTMLDoc> LoadPage(const std::string& html)
{
    auto page = std::make_unique<CHTMLDoc>();
    page->LoadBuffer(html);
    return page;
}

// Parses and writes, as page-roundtrip does.
inline std::string RoundTrip(const std::string& html, bool scriptPage = false)
{
    return WritePage(*LoadPage(html), scriptPage);
}
