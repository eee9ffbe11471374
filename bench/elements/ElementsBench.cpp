// Parse + build + write of a page of about 1 MB: the page editor's load and save of a large
// page, from bytes in memory to the bytes of the page file.

#include <benchmark/benchmark.h>

#include <string>

#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "platform/htmlparse/HtmlParser.h"

namespace {

std::string MakePage(size_t size)
{
    std::string page = "<html>\r\n<head><title>Catalogue</title>\r\n"
                       "<meta name=\"keywords\" content=\"books, maps\"></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n";
    int n = 0;
    while (page.size() < size) {
        ++n;
        const std::string id = std::to_string(n);
        page += "<!-- MIRVAN: ITEM " + id + " -->\r\n";
        page += "<h2 align=center>Item " + id + "</h2>\r\n";
        page += "<p>A second-hand book &amp; a map, priced &lt; 10 pounds. It has <b>bold</b>, <i>italic</i>,\r\n"
                "<font color=red size=+1>red large</font> and <a href=\"item" +
                id + ".htm\" title=\"Item\">a link</a> in its text.<br>\r\nA second line.</p>\r\n";
        page += "<ul><li>First point<li>Second point with <img src=\"img/i" + id +
                ".gif\" WIDTH=40 HEIGHT=30 alt=\"Picture\"></ul>\r\n";
        page += "<table border=1 width=\"100%\"><tr><td width=50%>Cell text</td><td valign=top>Price: 9.95</td></tr>"
                "</table>\r\n<pre>preformatted\r\n  lines</pre><hr>\r\n";
    }
    page += "</body>\r\n</html>\r\n";
    return page;
}

// Reads the page and writes it with `write` (which gives the bytes written) on every turn.
void ParseBuildWrite(benchmark::State& state, size_t (*write)(CHTMLDoc&))
{
    const std::string page = MakePage(1 << 20);
    size_t written = 0;
    for (auto _ : state) {
        CHTMLDoc doc;
        doc.LoadBuffer(page);
        written = write(doc);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["written_bytes"] = static_cast<double>(written);
}

// As a save writes it: the page's HTML in the page's charset.
size_t WriteAsSaved(CHTMLDoc& doc)
{
    return doc.WritePageBytes().size();
}

// The HTML written in memory without the step into the page's charset: the loop as it stood
// before pages kept their charset, when a save wrote these bytes.
size_t WriteHtmlOnly(CHTMLDoc& doc)
{
    CMemoryHtmlFormatter out;
    doc.WriteHtml(out);
    return out.Take().size();
}

void BM_ParseBuildWrite(benchmark::State& state)
{
    ParseBuildWrite(state, WriteAsSaved);
}
BENCHMARK(BM_ParseBuildWrite)->Unit(benchmark::kMillisecond);

void BM_ParseBuildWriteHtml(benchmark::State& state)
{
    ParseBuildWrite(state, WriteHtmlOnly);
}
BENCHMARK(BM_ParseBuildWriteHtml)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The parser's share of the work: parse and free, nothing built.
void BM_ParseOnly(benchmark::State& state)
{
    const std::string page = MakePage(1 << 20);
    for (auto _ : state) {
        HtmlParser* parser = CreateParser(64);
        ParseNode* root = nullptr;
        ParseNode* head = nullptr;
        ParseBuffer(&root, &head, parser, page, kHtmlTagTable, kHtmlTagTableRows);
        FreeParseSubtree(root);
        FreeParseSubtree(head);
        FreeParserBlock(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// Writing a built page.
void BM_WriteOnly(benchmark::State& state)
{
    const std::string page = MakePage(1 << 20);
    CHTMLDoc doc;
    doc.LoadBuffer(page);
    for (auto _ : state) {
        CMemoryHtmlFormatter out;
        doc.WriteHtml(out);
        benchmark::DoNotOptimize(out.Take());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_WriteOnly)->Unit(benchmark::kMillisecond);
} // namespace
