// Reading and writing a large site index: 5,000 pages, three levels deep, every page with the
// lines a designed web carries (files, menu, banner, some security and link settings).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/CString.h"
#include "platform/core/Paths.h"
#include "site/SiteTree.h"

namespace {

constexpr int kPages = 5000;

// Builds the web's index once on disk and removes the folder when destroyed. The benchmarks share
// only the folder; each loads it into a tree of its own.
struct Web
{
    Web()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "twbench-XXXXXX").string();
        folder = AddTrailingSlash(CString(::mkdtemp(tmpl.data())));
        CSiteTree tree(folder);
        HSITEITEM home = nullptr, section = nullptr;
        for (int i = 0; i < kPages; ++i) {
            auto page = std::make_unique<CWebIndexPage>();
            CString base;
            // The number is padded to four digits, so the names run from page0000 to page4999.
            base.Format("page%04d", i);
            page->m_strTitle.Format("Page number %d of the catalogue", i);
            page->m_nPageType = i == 0 ? 1001 : (i % 50 == 0 ? 1005 : 1004);
            // Every seventh page gets a number, page 14 the number 2; the others get -1.
            page->m_nPageNumber = i % 7 == 0 ? i / 7 : -1;
            page->SetHtmlFile(base + ".html");
            page->SetDataFile(base + ".dat");
            page->m_nMenuItem = 1 + i % 2;
            page->m_bVerticalMenu = i % 3 == 0;
            page->m_strMenuText.Format("Item %d", i);
            page->m_nDirty = i % 5 == 0;
            page->m_nBannerOptions = 17;
            page->m_strBannerText.Format("Banner text for page %d with a few more words", i);
            if (i % 11 == 0) {
                page->m_nSecure = 1;
                page->m_strUser = "member";
                page->m_strGroup = "customers";
            }
            if (i % 50 == 0) page->m_strLinkParms = "category=seeds&sort=name&page=1";
            // Page 0 is the root, and pages 1, 21, 41 and so on hang below it as 250 sections. The
            // pages between go under the latest section: 2 to 20 below page 1. The order matters,
            // as a parent must be inserted before its children.
            HSITEITEM parent = i == 0 ? nullptr : (i % 20 == 1 ? home : section);
            // Copied first because the page itself is moved away in the same call.
            const CString title = page->m_strTitle;
            HSITEITEM item = tree.InsertItem(title, 0, std::move(page), parent);
            if (i == 0) home = item;
            if (i % 20 == 1) section = item;
        }
        tree.SaveIndex();
    }
    ~Web()
    {
        // With an error code remove_all reports a failure without throwing a filesystem error out
        // of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(FsPath(folder), ec);
    }
    CString folder;
};

// Built on first use. Each benchmark calls this before its loop, so the building is not timed.
Web& TheWeb()
{
    static Web web;
    return web;
}

void BM_ReadIndex(benchmark::State& state)
{
    CSiteTree tree(TheWeb().folder);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.LoadIndex());
        // The same tree is loaded again in each round, so this also shows that a load replaces the
        // pages: adding them would give 10,000 in round two.
        if (tree.GetCount() != kPages) state.SkipWithError("wrong page count");
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_ReadIndex)->Unit(benchmark::kMillisecond);

void BM_WriteIndex(benchmark::State& state)
{
    CSiteTree tree(TheWeb().folder);
    // One load before the timing gives the tree its pages; the loop then times saving alone.
    tree.LoadIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.SaveIndex().ok());
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_WriteIndex)->Unit(benchmark::kMillisecond);

// Each round saves what it has just loaded, so the shared index keeps its pages for the next
// round.
void BM_ReadAndWriteIndex(benchmark::State& state)
{
    CSiteTree tree(TheWeb().folder);
    for (auto _ : state) {
        tree.LoadIndex();
        benchmark::DoNotOptimize(tree.SaveIndex().ok());
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_ReadAndWriteIndex)->Unit(benchmark::kMillisecond);

} // namespace
