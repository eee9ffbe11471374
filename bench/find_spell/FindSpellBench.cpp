// Find over a 1 MB page (the word sought is near its end, so the whole page is read) and a
// spelling pass over the same page with every word known.

#include <benchmark/benchmark.h>

#include <string>

#include "editor/find/FindContext.h"
#include "editor/find/PageText.h"
#include "editor/find/SpellChecker.h"
#include "elements/HTMLDoc.h"
#include "platform/spell/Speller.h"
#include "view/ViewHarness.h"

namespace {

std::string MegabytePage()
{
    const std::string sentence = "The quick brown fox jumps over the <b>lazy</b> dog and runs into the forest. ";
    std::string html = "<body>";
    while (html.size() < 1024 * 1024) {
        html += "<p>";
        for (int i = 0; i < 8; ++i)
            html += sentence;
        html += "</p>";
    }
    return html + "<p>needle</p></body>";
}

CViewHarness& Page()
{
    static CViewHarness harness(MegabytePage(), 800, 600);
    return harness;
}

void BM_FindNearTheEnd(benchmark::State& state)
{
    CViewHarness& h = Page();
    for (auto _ : state) {
        CFindContext find(h.View());
        benchmark::DoNotOptimize(find.FindNext({"needle", false, true}));
    }
}
BENCHMARK(BM_FindNearTheEnd)->Unit(benchmark::kMillisecond);

void BM_SpellAPage(benchmark::State& state)
{
    CViewHarness& h = Page();
    CSpeller speller;
    if (!speller.StartDefault()) {
        state.SkipWithError("no dictionary");
        return;
    }
    for (auto _ : state) {
        CSpellChecker checker(h.View(), speller);
        benchmark::DoNotOptimize(checker.Run(nullptr));
    }
}
BENCHMARK(BM_SpellAPage)->Unit(benchmark::kMillisecond);

} // namespace
