// Opening a page in the editor: parse + build + layout of a 100 KB and a 1 MB page (the layout's
// cost should grow in step with the page), and the relayout after typing one character.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/Relayout.h"

namespace {

// Repeats one numbered section until the page holds at least the given number of bytes. The size
// is checked only between sections, so the result runs over by up to a section plus the closing
// tags; a size below the header's own length gives a page with no sections.
std::string MakePage(size_t size)
{
    std::string page = "<html>\r\n<head><title>Catalogue</title></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n";
    int n = 0;
    while (page.size() < size) {
        ++n;
        const std::string id = std::to_string(n);
        page += "<h2 align=center>Item " + id + "</h2>\r\n";
        page += "<p>A second-hand book &amp; a map, priced &lt; 10 pounds. It has <b>bold</b>, <i>italic</i>,\r\n"
                "<font color=red size=+1>red large</font> and <a href=\"item" +
                id +
                ".htm\">a link</a> in its text, and enough words after them to wrap over a few lines of the "
                "page at the width it is shown in.<br>\r\nA second line.</p>\r\n";
        page += "<ul><li>First point<li>Second point with <img src=\"img/i" + id +
                ".gif\" WIDTH=40 HEIGHT=30 alt=\"Picture\"></ul>\r\n";
        page += "<p><img src=\"img/f" + id +
                ".gif\" width=60 height=40 align=left>Text that flows beside a picture on its left.</p>\r\n";
        page += "<pre>preformatted\r\n  lines</pre><hr>\r\n";
    }
    page += "</body>\r\n</html>\r\n";
    return page;
}

void PinFonts()
{
    // A static local is initialised once per process, so later calls cost nothing. Each benchmark
    // calls this before it makes a canvas, because fontconfig reads the variable when it
    // initialises.
    static const bool pinned = [] {
        // A value already in the environment wins, which lets a run use another font set.
        if (!std::getenv("FONTCONFIG_FILE"))
            setenv("FONTCONFIG_FILE", TW_SOURCE_DIR "/tests/fixtures/gfx/fonts.conf", 1);
        return true;
    }();
    (void)pinned;
}

void BM_ParseBuildLayout(benchmark::State& state)
{
    PinFonts();
    const std::string page = MakePage(static_cast<size_t>(state.range(0)));
    CCanvas canvas;
    int lines = 0;
    for (auto _ : state) {
        // Document and line list are made anew in each pass, so their destruction is timed as
        // well.
        CHTMLDoc doc;
        doc.LoadBuffer(page);
        CLineList list;
        LayoutInto(doc, list, canvas, 760);
        // The list dies with the pass, so the count is copied out for the counter set after the
        // loop.
        lines = list.GetLineCount();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.counters["lines"] = lines;
}
// The arguments are bytes, 102,400 and 1,048,576: a cost in step with the page shows as about
// 10.24 times the time.
BENCHMARK(BM_ParseBuildLayout)->Arg(100 << 10)->Arg(1 << 20)->MinTime(2)->Unit(benchmark::kMillisecond);

// The layout's share alone.
void BM_LayoutOnly(benchmark::State& state)
{
    PinFonts();
    const std::string page = MakePage(static_cast<size_t>(state.range(0)));
    CCanvas canvas;
    CHTMLDoc doc;
    doc.LoadBuffer(page);
    for (auto _ : state) {
        CLineList list;
        LayoutInto(doc, list, canvas, 760);
        benchmark::DoNotOptimize(list.GetLineCount());
    }
}
BENCHMARK(BM_LayoutOnly)->Arg(100 << 10)->Arg(1 << 20)->MinTime(2)->Unit(benchmark::kMillisecond);

// Walks the tree depth first from the last child backwards, so the first run met is the last in
// page order. Gives null when the subtree holds no run; the recursion goes as deep as the nesting.
CTString* LastRun(CHtmlNode* node)
{
    if (node->IsType(ElementType::TString)) return static_cast<CTString*>(node);
    if (!node->IsType(ElementType::Composite)) return nullptr;
    const auto& children = static_cast<CComposite*>(node)->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (CTString* run = LastRun(*it)) return run;
    return nullptr;
}

// One character typed and taken away again near the end of a 1 MB page, each laid out again.
void BM_RelayoutOneCharacter(benchmark::State& state)
{
    PinFonts();
    const std::string page = MakePage(1 << 20);
    CCanvas canvas;
    CHTMLDoc doc;
    doc.LoadBuffer(page);
    CLineList list;
    // The relayouts in the loop work on this list, so the whole page has to be laid out into it
    // first.
    LayoutInto(doc, list, canvas, 760);
    CTString* run = LastRun(&doc);
    const CString text = run->GetText();
    bool grow = true;
    for (auto _ : state) {
        // Odd passes append the letter and even ones put the saved text back, so the run is never
        // more than one character longer than at the start, and both edits are timed.
        run->SetText(grow ? text + "x" : text);
        grow = !grow;
        const CRelayoutResult result = RelayoutElement(doc, list, canvas, run);
        benchmark::DoNotOptimize(result.m_nLineCount);
    }
}
BENCHMARK(BM_RelayoutOneCharacter)->Unit(benchmark::kMicrosecond);

// A page of one word of the given size (no blank in it), laid out afresh: the word is measured
// a bounded piece at a time, so the time grows in step with the word.
void BM_OneLongWord(benchmark::State& state)
{
    PinFonts();
    std::string page = "<html><body><p>";
    // The 15 bytes of opening tags count towards the size. For 1 << 20 the loop stops at 1,048,585
    // bytes, a word of 1,048,570 letters.
    while (page.size() < static_cast<size_t>(state.range(0)))
        page += "abcdefghij";
    page += "</p></body></html>";
    CCanvas canvas;
    CHTMLDoc doc;
    doc.LoadBuffer(page);
    for (auto _ : state) {
        CLineList list;
        LayoutInto(doc, list, canvas, 760);
        benchmark::DoNotOptimize(list.m_nContentWidth);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_OneLongWord)->Arg(1 << 20)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

// Pages built to be slow, each read, laid out at a browser's width and written back: tens of
// thousands of nested inline or block tags, and a table of 500 rows of 200 cells.
std::string HostilePage(int kind)
{
    struct Nest
    {
        const char* open;
        const char* close;
        int count;
    };
    // The position in this table is the benchmark's argument. A count is of repeats of the whole
    // opening string, so 10,000 of the bold and italic pair nest 20,000 elements deep.
    static const Nest nests[] = {{"<span>", "</span>", 20000},
                                 {"<a href=\"x.html\">", "</a>", 20000},
                                 {"<b><i>", "</i></b>", 10000},
                                 {"<font size=2>", "</font>", 20000},
                                 {"<blockquote>", "</blockquote>", 20000},
                                 {"<ul><li>", "</li></ul>", 20000},
                                 {"<table><tr><td>", "</td></tr></table>", 2000}};
    std::string body;
    // Kinds 0 to 6 pick a nest; 7 falls through to the table.
    if (kind < static_cast<int>(std::size(nests))) {
        const Nest& n = nests[kind];
        // The letter after each opening tag gives every level text of its own.
        for (int i = 0; i < n.count; ++i)
            body += std::string(n.open) + "a";
        body += "z-end";
        for (int i = 0; i < n.count; ++i)
            body += n.close;
    } else {
        body = "<table border=1>";
        for (int r = 0; r < 500; ++r) {
            body += "<tr>";
            for (int c = 0; c < 200; ++c)
                body += "<td>r" + std::to_string(r) + "c" + std::to_string(c) + "</td>";
            body += "</tr>";
        }
        body += "</table>";
    }
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>" + body +
           "</body></html>";
}

void BM_HostilePage(benchmark::State& state)
{
    PinFonts();
    const std::string html = HostilePage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Unlike the other benchmarks, this one makes its canvas inside the loop, so that is timed
        // along with the parse, layout and writing back.
        CHTMLDoc doc;
        doc.LoadBuffer(html);
        CCanvas canvas;
        CLineList list;
        LayoutInto(doc, list, canvas, 1024);
        benchmark::DoNotOptimize(doc.WritePageBytes());
    }
}
// Both ends are included. Another entry in the nests table needs the upper end raised by one, or
// the table of cells is no longer run.
BENCHMARK(BM_HostilePage)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace
