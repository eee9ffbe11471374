// The page view while the user works: one character typed into a 100 KB page (relayout of the
// changed lines and their repaint into the backing store; the budget is 5 ms), the same into real
// documentation pages of about 60 KB, 600 KB and 6 MB and into a manual page with definition
// lists repeated to those sizes (a keystroke must not cost in proportion to the page), the first
// keystroke after opening each, a key typed into the preformatted text of those pages and into
// code samples of 50 to 5,000 lines (a letter, Enter, Shift+Enter, Backspace and Delete joining
// two lines, three lines pasted), the window resized on those pages, and a 1 MB page scrolled
// by a screen (the backing store's move and the band it uncovers; the budget is 16 ms).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "elements/Blocks.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "view/PageView.h"
#include "view/commands/FormatCommands.h"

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

// Real pages: TW_BENCH_PAGES names them (separated by ":"), else pages of Debian's documentation
// packages of about 60 KB, 600 KB and 6 MB where they are installed.
std::vector<std::string> RealPages()
{
    std::vector<std::string> pages;
    std::string list = std::getenv("TW_BENCH_PAGES") ? std::getenv("TW_BENCH_PAGES")
                                                     : "/usr/share/doc/python3.11/html/library/tempfile.html:"
                                                       "/usr/share/doc/python3.11/html/library/stdtypes.html:"
                                                       "/usr/share/doc/nodejs/api/all.html";
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(':', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) pages.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return pages;
}

std::string ReadPage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The bytes of the real page the benchmark's argument names; empty (and the run skipped, saying
// why) when there is no such page.
std::string RealPageOf(benchmark::State& state)
{
    const std::vector<std::string> pages = RealPages();
    const std::size_t index = static_cast<std::size_t>(state.range(0));
    const std::string bytes = index < pages.size() ? ReadPage(pages[index]) : "";
    if (bytes.empty()) state.SkipWithError("page not installed");
    return bytes;
}

// The middle of the first longer run of words in sight, in client coordinates; false when there
// is none.
bool FindWordsInSight(CPageView& view, POINT& client)
{
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(ElementType::TString) && box->m_nWidth > 60 &&
                box->GetTop() > view.GetScrollPos().y + 100) {
                client = view.PageToClient(POINT{box->m_x + box->m_nWidth / 2, box->GetTop() + 2});
                return true;
            }
    return false;
}

void Click(CPageView& view, POINT client)
{
    view.OnLButtonDown(client.x, client.y, false);
    view.OnLButtonUp(client.x, client.y);
    view.Update();
}

// The caret in the middle of the first longer run of words in sight.
bool ClickIntoWords(CPageView& view)
{
    POINT client;
    if (!FindWordsInSight(view, client)) return false;
    Click(view, client);
    return true;
}

// A manual page whose definition lists the page keeps as tags, with its body repeated as many
// times as the benchmark's argument says (TW_BENCH_REPEATED names another page); empty (and the
// run skipped) when it is not installed.
std::string RepeatedPageOf(benchmark::State& state)
{
    const char* path = std::getenv("TW_BENCH_REPEATED") ? std::getenv("TW_BENCH_REPEATED")
                                                        : "/usr/share/doc/valgrind/html/cg-manual.html";
    const std::string page = ReadPage(path);
    const std::size_t open = page.find("<body");
    const std::size_t start = open == std::string::npos ? std::string::npos : page.find('>', open);
    const std::size_t end = page.rfind("</body>");
    if (start == std::string::npos || end == std::string::npos || end <= start) {
        state.SkipWithError("page not installed");
        return {};
    }
    std::string bytes = page.substr(0, start + 1);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        bytes.append(page, start + 1, end - start - 1);
    return bytes + page.substr(end);
}

// Where a page is scrolled to before the click, as a fraction of its height: its middle, or on a
// page repeated `copies` times the middle of its middle copy, so that every size of it puts the
// caret into the same paragraph and only the page's length differs.
double MiddleOf(std::int64_t copies)
{
    return copies <= 1 ? 0.5 : (static_cast<double>(copies / 2) + 0.5) / static_cast<double>(copies);
}

// A key typed at the caret, timed with the relayout and repaint it brings; Backspace takes it away
// again untimed.
void TimeKey(benchmark::State& state, CPageView& view, int key, std::size_t pageBytes)
{
    for (auto _ : state) {
        view.OnChar(key);
        benchmark::DoNotOptimize(view.Update());
        state.PauseTiming();
        view.OnChar(8);
        view.Update();
        state.ResumeTiming();
    }
    state.counters["KB"] = static_cast<double>(pageBytes) / 1024;
}

// A key typed into the middle of a page: a letter or Enter, splitting the paragraph; Backspace
// takes it away again untimed.
void TypeIntoPage(benchmark::State& state, const std::string& bytes, int key, double middle = 0.5)
{
    PinFonts();
    if (bytes.empty()) return;
    CPageView view;
    view.Resize(1024, 768);
    view.LoadBuffer(bytes);
    view.ScrollTo(0, static_cast<int>(view.GetScrollSize().cy * middle));
    view.SetFocus(true);
    view.Update();
    if (!ClickIntoWords(view)) {
        state.SkipWithError("no words in sight");
        return;
    }
    TimeKey(state, view, key, bytes.size());
    state.counters["lines"] = view.GetLines().GetLineCount();
}

void BM_TypeIntoRealPage(benchmark::State& state)
{
    TypeIntoPage(state, RealPageOf(state), 'x');
}
BENCHMARK(BM_TypeIntoRealPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_EnterIntoRealPage(benchmark::State& state)
{
    TypeIntoPage(state, RealPageOf(state), 13);
}
BENCHMARK(BM_EnterIntoRealPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The caret into the first run of a preformatted block in sight (a code sample).
bool ClickIntoPreformatted(CPageView& view)
{
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes()) {
            const CHtmlNode* element = box->GetElement();
            if (!element || !element->IsType(ElementType::TString) || box->m_nWidth < 8 ||
                box->GetTop() < view.GetScrollPos().y + 100)
                continue;
            const CComposite* block = element->FindAncestor(ElementType::TextBlock);
            if (!block || block->GetParaFormat() != 2) continue;
            Click(view, view.PageToClient(POINT{box->m_x + box->m_nWidth / 2, box->GetTop() + 2}));
            return true;
        }
    return false;
}

// A key typed into a preformatted block of the middle of a page (or, when none is in sight
// there, of the first screen that shows one); Backspace takes it away again untimed.
void TypeIntoPreformatted(benchmark::State& state, const std::string& bytes, int key)
{
    PinFonts();
    if (bytes.empty()) return;
    CPageView view;
    view.Resize(1024, 768);
    view.LoadBuffer(bytes);
    view.SetFocus(true);
    bool found = false;
    const int height = view.GetScrollSize().cy;
    for (int top = height / 2; !found && top < height; top += 600) {
        view.ScrollTo(0, top);
        view.Update();
        found = ClickIntoPreformatted(view);
    }
    if (!found) {
        state.SkipWithError("no preformatted text in sight");
        return;
    }
    TimeKey(state, view, key, bytes.size());
}

// A page with one code sample of as many lines as the benchmark's argument says, its words in
// highlighting spans as documentation generators write them.
std::string MakeCodeSamplePage(std::int64_t lines)
{
    std::string page = "<html><body><p>A code sample follows.</p><pre>";
    for (std::int64_t n = 0; n < lines; ++n) {
        const std::string id = std::to_string(n);
        page += "<span class=\"k\">int</span> value_" + id + " = <span class=\"n\">compute</span>(" + id +
                ", &amp;table[" + id + "]); <span class=\"c\">// step " + id + " of the sample</span>\n";
    }
    return page + "</pre><p>Words after it.</p></body></html>\n";
}

void BM_TypeIntoCodeSample(benchmark::State& state)
{
    TypeIntoPreformatted(state, MakeCodeSamplePage(state.range(0)), 'x');
}
BENCHMARK(BM_TypeIntoCodeSample)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_EnterIntoCodeSample(benchmark::State& state)
{
    TypeIntoPreformatted(state, MakeCodeSamplePage(state.range(0)), 13);
}
BENCHMARK(BM_EnterIntoCodeSample)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The line break that ends the line before a code sample's middle line.
CHtmlNode* MiddleLineBreak(CPageView& view, std::int64_t lines)
{
    const std::string needle = " value_" + std::to_string(lines / 2) + " = ";
    for (CHtmlNode* block : view.GetPage().GetChildren()) {
        if (!block->IsType(ElementType::TextBlock)) continue;
        for (CHtmlNode* child : static_cast<CComposite*>(block)->GetChildren())
            if (child->IsType(ElementType::TString) && static_cast<CTString*>(child)->GetText() == needle.c_str()) {
                for (CHtmlNode* node = child; node; node = node->GetPrevSibling())
                    if (node->IsType(ElementType::LineBrk)) return node;
                return nullptr;
            }
    }
    return nullptr;
}

// Edits in the middle line of a code sample: Backspace at its start and Delete at the end of the
// line before join the two lines, Shift+Enter breaks it, and three lines are pasted into it. Each
// is timed with its repaint, then undone untimed (an undo lays the page out whole, so the runs
// take a fixed count of edits).
enum class SampleEdit { BackspaceJoin, DeleteJoin, ShiftEnter, PasteLines };

void EditCodeSample(benchmark::State& state, SampleEdit edit)
{
    PinFonts();
    CUndoHistory::Get().Clear();
    const std::string bytes = MakeCodeSamplePage(state.range(0));
    CPageView view;
    view.Resize(1024, 768);
    view.LoadBuffer(bytes);
    view.SetFocus(true);
    view.Update();
    for (auto _ : state) {
        state.PauseTiming();
        CHtmlNode* lineBreak = MiddleLineBreak(view, state.range(0));
        const CLayoutLine* line = lineBreak ? view.GetLines().FindLineOfElementBox(lineBreak) : nullptr;
        if (!line) {
            state.SkipWithError("no middle line");
            return;
        }
        view.ScrollTo(0, line->GetY() - 300);
        CHtmlNode* const run = lineBreak->GetNextSibling()->GetNextSibling();
        switch (edit) {
        case SampleEdit::BackspaceJoin: view.PlaceCaret(CElementPos(lineBreak, 1)); break;
        case SampleEdit::DeleteJoin: view.PlaceCaret(CElementPos(lineBreak, 0)); break;
        case SampleEdit::ShiftEnter:
        case SampleEdit::PasteLines: view.PlaceCaret(CElementPos(run, 1)); break;
        }
        view.Update();
        state.ResumeTiming();
        switch (edit) {
        case SampleEdit::BackspaceJoin: view.OnChar(8); break;
        case SampleEdit::DeleteJoin: view.DeleteForward(); break;
        case SampleEdit::ShiftEnter:
            view.SetModifiers(true, false);
            view.OnChar(13);
            view.SetModifiers(false, false);
            break;
        case SampleEdit::PasteLines: view.InsertPlainText("first pasted line\nsecond pasted line\nthird "); break;
        }
        benchmark::DoNotOptimize(view.Update());
        state.PauseTiming();
        view.Undo();
        view.Update();
        state.ResumeTiming();
    }
    state.counters["layouts"] = view.GetLayoutCount();
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1024;
    CUndoHistory::Get().Clear();
}

// Each edit on code samples of 50, 500 and 5,000 lines.
const bool kCodeSampleEdits = [] {
    const std::pair<const char*, SampleEdit> edits[] = {{"BM_BackspaceJoinCodeSample", SampleEdit::BackspaceJoin},
                                                        {"BM_DeleteJoinCodeSample", SampleEdit::DeleteJoin},
                                                        {"BM_ShiftEnterIntoCodeSample", SampleEdit::ShiftEnter},
                                                        {"BM_PasteLinesIntoCodeSample", SampleEdit::PasteLines}};
    for (const auto& [name, edit] : edits)
        benchmark::RegisterBenchmark(name, EditCodeSample, edit)
            ->Arg(50)
            ->Arg(500)
            ->Arg(5000)
            ->Iterations(12)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

void BM_TypeIntoPreformattedRealPage(benchmark::State& state)
{
    TypeIntoPreformatted(state, RealPageOf(state), 'x');
}
BENCHMARK(BM_TypeIntoPreformattedRealPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_EnterIntoPreformattedRealPage(benchmark::State& state)
{
    TypeIntoPreformatted(state, RealPageOf(state), 13);
}
BENCHMARK(BM_EnterIntoPreformattedRealPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_TypeIntoRepeatedPage(benchmark::State& state)
{
    TypeIntoPage(state, RepeatedPageOf(state), 'x', MiddleOf(state.range(0)));
}
BENCHMARK(BM_TypeIntoRepeatedPage)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_EnterIntoRepeatedPage(benchmark::State& state)
{
    TypeIntoPage(state, RepeatedPageOf(state), 13, MiddleOf(state.range(0)));
}
BENCHMARK(BM_EnterIntoRepeatedPage)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The first click and key typed after a page was opened: whatever the view builds on the first
// edit rather than with the layout is paid here. Opening is untimed.
void FirstKeystroke(benchmark::State& state, const std::string& bytes)
{
    PinFonts();
    if (bytes.empty()) return;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<CPageView>();
        view->Resize(1024, 768);
        view->LoadBuffer(bytes);
        view->ScrollTo(0, view->GetScrollSize().cy / 2);
        view->SetFocus(true);
        view->Update();
        POINT client;
        if (!FindWordsInSight(*view, client)) {
            state.SkipWithError("no words in sight");
            return;
        }
        state.ResumeTiming();
        Click(*view, client);
        view->OnChar('x');
        benchmark::DoNotOptimize(view->Update());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1024;
}

void BM_FirstKeystrokeRealPage(benchmark::State& state)
{
    FirstKeystroke(state, RealPageOf(state));
}
BENCHMARK(BM_FirstKeystrokeRealPage)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FirstKeystrokeRepeatedPage(benchmark::State& state)
{
    FirstKeystroke(state, RepeatedPageOf(state));
}
BENCHMARK(BM_FirstKeystrokeRepeatedPage)->Arg(1)->Arg(10)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);

// Two paragraphs next to each other in sight, each starting with a run of words: the edits that
// join, paste into or format them find their places there.
struct ParagraphPair
{
    CTString* firstRun = nullptr;    // the longest run of the first paragraph
    CHtmlNode* firstBreak = nullptr; // the first paragraph's closing break
    CTString* secondRun = nullptr;   // the second paragraph's first child
};

ParagraphPair FindParagraphPair(CPageView& view)
{
    using namespace ElementType;
    for (const auto& line : view.GetLines().GetLines()) {
        if (line->GetY() < view.GetScrollPos().y + 100) continue;
        for (const auto& box : line->GetBoxes()) {
            CHtmlNode* node = box->GetElement();
            if (!node || !node->IsType(TString) || static_cast<CTString*>(node)->GetTextLength() < 12) continue;
            CComposite* paragraph = node->GetParent();
            if (!paragraph || !paragraph->IsType(TextBlock) || node->GetParent() != paragraph) continue;
            CHtmlNode* next = paragraph->GetNextSibling();
            CHtmlNode* last = paragraph->GetLastChild();
            if (!next || !next->IsType(TextBlock) || !last || !last->IsType(ParaBrk)) continue;
            CHtmlNode* first = static_cast<CComposite*>(next)->GetFirstChild();
            if (!first || !first->IsType(TString) || static_cast<CTString*>(first)->GetTextLength() < 12) continue;
            return ParagraphPair{static_cast<CTString*>(node), last, static_cast<CTString*>(first)};
        }
    }
    return {};
}

// A view of a real page scrolled to its middle, with the focus; false (the run skipped) when
// the page is not installed or shows no two paragraphs in sight.
bool OpenRealPage(benchmark::State& state, CPageView& view, ParagraphPair& pair)
{
    PinFonts();
    const std::string bytes = RealPageOf(state);
    if (bytes.empty()) return false;
    view.Resize(1024, 768);
    view.LoadBuffer(bytes);
    view.ScrollTo(0, view.GetScrollSize().cy / 2);
    view.SetFocus(true);
    view.Update();
    pair = FindParagraphPair(view);
    if (!pair.firstRun) {
        state.SkipWithError("no two paragraphs in sight");
        return false;
    }
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1024;
    return true;
}

// Edits that join two paragraphs, paste or format: each is timed with its repaint, then undone
// untimed (an undo lays the page out whole, so the runs take a fixed count of edits).
enum class Edit { DeleteJoin, BackspaceJoin, PasteLine, PasteParagraphs, BoldWord, BoldAcross };

void EditRealPage(benchmark::State& state, Edit edit)
{
    CUndoHistory::Get().Clear();
    CPageView view;
    ParagraphPair pair;
    if (!OpenRealPage(state, view, pair)) return;
    const int scroll = view.GetScrollPos().y;
    for (auto _ : state) {
        state.PauseTiming();
        // The places are found again each time, in the same part of the page (an undo may have
        // scrolled to its caret).
        view.ScrollTo(0, scroll);
        view.Update();
        pair = FindParagraphPair(view);
        if (!pair.firstRun) {
            state.SkipWithError("the paragraphs went");
            return;
        }
        const int words = pair.firstRun->GetTextLength();
        switch (edit) {
        case Edit::DeleteJoin: view.PlaceCaret(CElementPos(pair.firstBreak, 0)); break;
        case Edit::BackspaceJoin: view.PlaceCaret(CElementPos(pair.secondRun, 0)); break;
        case Edit::PasteLine:
        case Edit::PasteParagraphs: view.PlaceCaret(CElementPos(pair.firstRun, words / 2)); break;
        case Edit::BoldWord: view.SetSelection(CElementPos(pair.firstRun, 2), CElementPos(pair.firstRun, 8)); break;
        case Edit::BoldAcross:
            view.SetSelection(CElementPos(pair.firstRun, words / 2), CElementPos(pair.secondRun, 6));
            break;
        }
        view.Update();
        state.ResumeTiming();
        switch (edit) {
        case Edit::DeleteJoin: view.DeleteForward(); break;
        case Edit::BackspaceJoin: view.OnChar(8); break;
        case Edit::PasteLine: view.InsertPlainText("one pasted line of words"); break;
        case Edit::PasteParagraphs:
            view.InsertHtml("<p>first pasted</p><p>second pasted</p><p>third pasted</p>");
            break;
        case Edit::BoldWord:
        case Edit::BoldAcross: ToggleCharStyle(view, 0); break;
        }
        benchmark::DoNotOptimize(view.Update());
        state.PauseTiming();
        view.Undo();
        view.Update();
        state.ResumeTiming();
    }
    state.counters["layouts"] = view.GetLayoutCount();
    CUndoHistory::Get().Clear();
}

void BM_DeleteJoinRealPage(benchmark::State& state)
{
    EditRealPage(state, Edit::DeleteJoin);
}
BENCHMARK(BM_DeleteJoinRealPage)->DenseRange(0, 2)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_BackspaceJoinRealPage(benchmark::State& state)
{
    EditRealPage(state, Edit::BackspaceJoin);
}
BENCHMARK(BM_BackspaceJoinRealPage)->DenseRange(0, 2)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_PasteLineRealPage(benchmark::State& state)
{
    EditRealPage(state, Edit::PasteLine);
}
BENCHMARK(BM_PasteLineRealPage)->DenseRange(0, 2)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_PasteParagraphsRealPage(benchmark::State& state)
{
    EditRealPage(state, Edit::PasteParagraphs);
}
BENCHMARK(BM_PasteParagraphsRealPage)->DenseRange(0, 2)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_BoldWordRealPage(benchmark::State& state)
{
    EditRealPage(state, Edit::BoldWord);
}
BENCHMARK(BM_BoldWordRealPage)->DenseRange(0, 2)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_BoldAcrossRealPage(benchmark::State& state)
{
    EditRealPage(state, Edit::BoldAcross);
}
BENCHMARK(BM_BoldAcrossRealPage)->DenseRange(0, 2)->Iterations(12)->Unit(benchmark::kMillisecond);

// The window made narrower and wider again: the whole page laid out at each width.
void BM_ResizeRealPage(benchmark::State& state)
{
    PinFonts();
    const std::string bytes = RealPageOf(state);
    if (bytes.empty()) return;
    CPageView view;
    view.Resize(1024, 768);
    view.LoadBuffer(bytes);
    view.Update();
    int width = 1024;
    for (auto _ : state) {
        width = width == 1024 ? 900 : 1024;
        view.Resize(width, 768);
        benchmark::DoNotOptimize(view.Update());
    }
    state.counters["KB"] = static_cast<double>(bytes.size()) / 1024;
}
BENCHMARK(BM_ResizeRealPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
