// Load and save of a generated page of about 1 MB through the tag-record document.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tagdoc/TagDocument.h"

namespace {

// Builds a synthetic HTML page, writes it to a new temporary folder and times CTagDocument reading
// and writing it there. Each benchmark sets up its PageFiles before the timing loop, so generating
// the page and writing it to disk are not measured. The page's actual size then turns the
// iteration count into a byte throughput.
std::string MakePage(size_t size)
{
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<html>\r\n<head><title>Catalogue</title>\r\n"
        "<meta name=\"keywords\" content=\"books, maps\"></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n";
    int n = 0;
    // The size is tested only between whole items, so the page ends a little over the request: by
    // part of the last item plus the closing tags.
    while (page.size() < size) {
        ++n;
        page += "<!-- MIRVAN: ITEM " + std::to_string(n) + " -->\r\n";
        page += "<h2 align=center>Item " + std::to_string(n) + "</h2>\r\n";
        page += "<p>A second-hand book &amp; a map, priced &lt; 10 pounds. It has <b>bold</b>, <i>italic</i> and\r\n"
                "<a href=\"item" +
                std::to_string(n) + ".htm\" title=\"Item\">a link</a> in its text.\r\n";
        page += "<table border=1 width=\"100%\" cellpadding=2><tr><td width=50%><img src=\"img/i" + std::to_string(n) +
                ".gif\" WIDTH=40 HEIGHT=30 alt=\"Picture\" onLoad=\"x()\"></td>\r\n"
                "<td valign=top>Price: 9.95</td></tr></table>\r\n";
        page += "<form action=\"order.quib\" method=post><input type=hidden name=item value=\"" + std::to_string(n) +
                "\"><select name=qty><option value=1>One<option value=2>Two</select>"
                "<input type=submit value=\"Order\"></form>\r\n";
    }
    page += "</body>\r\n</html>\r\n";
    return page;
}

// Owns the folder and its files for one benchmark run. Documents declared after it are destroyed
// before the files are removed.
class PageFiles
{
public:
    PageFiles()
    {
        // mkdtemp overwrites the six X's in place, so the template has to be a writable array.
        char folder[] = "/tmp/tagdoc-bench-XXXXXX";
        m_folder = AddTrailingSlash(CString(::mkdtemp(folder)));
        m_in = m_folder + "page.htm";
        m_out = m_folder + "saved.htm";
        m_page = MakePage(1 << 20);
        WriteWholeFile(m_in, m_page);
    }
    ~PageFiles()
    {
        // rmdir removes only an empty folder, so the files go first. A benchmark that adds another
        // file there must remove it before this destructor runs.
        RemoveFile(m_in);
        RemoveFile(m_out);
        ::rmdir(FsPath(m_folder).c_str());
    }
    CString m_folder, m_in, m_out;
    std::string m_page;
};

void BM_LoadAndSave1MB(benchmark::State& state)
{
    PageFiles files;
    for (auto _ : state) {
        // A new document each time keeps records from piling up; its construction and destruction
        // are therefore part of the measured time.
        CTagDocument doc(files.m_in);
        if (!doc.Load() || !doc.SaveAs(files.m_out)) state.SkipWithError("load or save failed");
        benchmark::DoNotOptimize(doc.GetRecordCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.m_page.size()));
}
BENCHMARK(BM_LoadAndSave1MB)->Unit(benchmark::kMillisecond);

void BM_Load1MB(benchmark::State& state)
{
    PageFiles files;
    for (auto _ : state) {
        CTagDocument doc(files.m_in);
        if (!doc.Load()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.GetRecordCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.m_page.size()));
}
BENCHMARK(BM_Load1MB)->Unit(benchmark::kMillisecond);

// Saves the bytes the file already holds: the save finds them unchanged and writes nothing.
void BM_Save1MB(benchmark::State& state)
{
    PageFiles files;
    // Loaded once outside the loop, so only the saves are timed.
    CTagDocument doc(files.m_in);
    if (!doc.Load()) state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!doc.SaveAs(files.m_out)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.m_page.size()));
}
BENCHMARK(BM_Save1MB)->Unit(benchmark::kMillisecond);

// Saves two pages of the same length in turn over one file, so that every save is a real write
// (temporary file, flush to the disk, rename). They differ at `state.range(0)`: 0 near the top
// (the unchanged check stops at once), 1 near the end (it reads nearly all of the old file).
void BM_Save1MBChanged(benchmark::State& state)
{
    PageFiles files;
    std::string other = files.m_page;
    // The search is case-sensitive: the first match is in the page title, the last in the title
    // attribute of the final item's link.
    const size_t at = state.range(0) == 0 ? other.find("Catalogue") : other.rfind("Item");
    other[at] = other[at] == 'X' ? 'Y' : 'X';
    const CString otherIn = files.m_folder + "other.htm";
    WriteWholeFile(otherIn, other);
    CTagDocument first(files.m_in), second(otherIn);
    if (!first.Load() || !second.Load()) state.SkipWithError("load failed");
    bool even = false;
    for (auto _ : state) {
        // Flipped before use, so the first pass saves the original page, the second the altered
        // one, and each later save meets the other page's bytes.
        even = !even;
        if (!(even ? first : second).SaveAs(files.m_out)) state.SkipWithError("save failed");
    }
    RemoveFile(otherIn);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.m_page.size()));
}
BENCHMARK(BM_Save1MBChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
