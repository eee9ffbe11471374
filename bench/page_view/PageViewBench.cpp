// The page view while the user works: one character typed into a 100 KB page (relayout of the
// changed lines and their repaint into the backing store; the budget is 5 ms), and a 1 MB page
// scrolled by a screen (the backing store's move and the band it uncovers; the budget is 16 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "elements/TString.h"
#include "view/PageView.h"

namespace {

std::string MakePage(std::size_t size)
{
    std::string page = "<html><body bgcolor=white>\n";
    for (int n = 1; page.size() < size; ++n) {
        const std::string id = std::to_string(n);
        page += "<h3>Section " + id + "</h3>\n<p>Words of paragraph " + id + " with <b>bold</b> and <a href=\"p" + id +
                ".htm\">a link</a>, long enough to wrap over two or three lines of the window it is shown "
                "in, as ordinary page text does.</p>\n<ul><li>a point<li>another point</ul>\n";
    }
    return page + "</body></html>\n";
}

void PinFonts()
{
    if (!std::getenv("FONTCONFIG_FILE")) setenv("FONTCONFIG_FILE", TW_SOURCE_DIR "/tests/fixtures/gfx/fonts.conf", 1);
}

// The caret on a byte of the first run that holds the text and lies in sight.
void ClickInto(CPageView& view, const char* text)
{
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(ElementType::TString) &&
                static_cast<CTString*>(box->GetElement())->GetText().Find(text) >= 0 &&
                box->GetTop() > view.GetScrollPos().y + 100) {
                const POINT c = view.PageToClient(POINT{box->m_x + 2, box->GetTop() + 2});
                view.OnLButtonDown(c.x, c.y, false);
                view.OnLButtonUp(c.x, c.y);
                view.Update();
                return;
            }
}

void BM_TypeOneCharacter(benchmark::State& state)
{
    PinFonts();
    CPageView view;
    view.Resize(1024, 768);
    view.LoadBuffer(MakePage(100 * 1024));
    view.ScrollTo(0, view.GetScrollSize().cy / 2);
    view.SetFocus(true);
    view.Update();
    ClickInto(view, "Words of");
    for (auto _ : state) {
        view.OnChar('x');
        benchmark::DoNotOptimize(view.Update());
        // The paragraph goes back to its length, untimed, so that every keystroke meets the same page.
        state.PauseTiming();
        view.OnChar(8);
        view.Update();
        state.ResumeTiming();
    }
    state.counters["lines"] = view.GetLines().GetLineCount();
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond);

void BM_ScrollOneScreen(benchmark::State& state)
{
    PinFonts();
    CPageView view;
    view.Resize(1024, 768);
    view.LoadBuffer(MakePage(1024 * 1024));
    view.Update();
    const int screen = view.GetClientSize().cy - view.GetLineStep();
    for (auto _ : state) {
        if (view.GetScrollPos().y + view.GetClientSize().cy >= view.GetScrollSize().cy) {
            state.PauseTiming();
            view.ScrollTo(0, 0);
            view.Update();
            state.ResumeTiming();
        }
        view.ScrollBy(0, screen);
        benchmark::DoNotOptimize(view.Update());
    }
    state.counters["lines"] = view.GetLines().GetLineCount();
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMillisecond);

} // namespace
