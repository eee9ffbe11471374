#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "elements/UndoHistory.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ViewHarness.h"
#include "view/commands/FormatCommands.h"

namespace {

const char* const kPages[] = {
    "<p>The first paragraph of the page.</p><p>A <b>bold</b> word and an <i>italic</i> one.</p>"
    "<p>Short</p>",
    "<h1>Heading</h1><ul><li>apples</li><li>pears and plums</li></ul><p>after the list</p>",
    "<p>text <a href=\"x.htm\">a link</a> more <img src=\"a.gif\" width=20 height=20> tail</p>"
    "<blockquote><p>quoted words</p></blockquote>",
    "",
    // Tags kept as tags that indent or centre the lines after them.
    "<dl><dt>term<dd><p>described in words</p><p>more words</p></dl><center><p>centred text</p></center>"
    "<p>after</p>",
};

// What the view keeps besides its lines matches a fresh layout: the extents, and where each
// element is shown (the view's index against a walk over every line).
std::string ListBookkeeping(const CLineList& list)
{
    std::ostringstream out;
    out << "extents " << list.m_nContentWidth << "x" << list.m_nContentHeight << " advance " << list.m_nTallestAdvance
        << " reach " << list.m_nTallestReach << "\n";
    const auto& lines = list.GetLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << "line " << i << " at " << list.IndexOf(lines[i].get()) << ":";
        for (const auto& box : lines[i]->GetBoxes()) {
            std::size_t first = lines.size(), last = 0;
            for (std::size_t j = 0; j < lines.size(); ++j)
                for (const auto& other : lines[j]->GetBoxes())
                    if (other->GetElement() == box->GetElement()) {
                        first = std::min(first, j);
                        last = std::max(last, j);
                    }
            const bool same = list.FindLineOfElementBox(box->GetElement()) == lines[first].get() &&
                              list.FindLastLineOfElementBox(box->GetElement()) == lines[last].get();
            out << (same ? " ok" : " WRONG");
        }
        out << "\n";
    }
    return out.str();
}

// What a paste step puts in at the caret: inline text and markup, and whole paragraphs and lists.
const char* const kPasted[] = {"plain words", "a <b>bold</b> one", "<p>para one</p><p>para two</p>",
                               "<p>one</p><p>two</p><p>three</p>", "<ul><li>item</li></ul>", "<h2>head</h2>"};

// One random edit: a caret click, a selection, typing, Enter, Backspace, Delete, the selection
// moved or copied by drag and drop, Backspace at a line's start and Delete at its end (joining
// paragraphs), a paste, or a character format on the selection.
std::string RandomStep(std::mt19937& rng, int width, int height)
{
    std::uniform_int_distribution<int> kind(0, 17), x(0, width - 1), y(0, height - 1), letter(0, 27);
    std::ostringstream step;
    switch (kind(rng)) {
    case 12: step << "key Home\nbackspace"; break;
    case 13: step << "key End\nkey Delete"; break;
    case 14: step << "paste " << letter(rng) % (sizeof kPasted / sizeof *kPasted); break;
    case 15: step << "plain " << (letter(rng) % 2 ? "one line" : "two\\nlines"); break;
    case 16:
    case 17:
        // A selection from a click to a shift-click, then a format on it.
        step << "click " << x(rng) << " " << y(rng) << "\nshift-click " << x(rng) << " " << y(rng) << "\nformat "
             << letter(rng) % 4;
        break;
    case 0: step << "click " << x(rng) << " " << y(rng); break;
    case 1: step << "shift-click " << x(rng) << " " << y(rng); break;
    case 2:
    case 3: {
        std::string text;
        for (int i = 0, n = 1 + letter(rng) % 4; i < n; ++i) {
            const int c = letter(rng);
            text += c >= 26 ? ' ' : static_cast<char>('a' + c);
        }
        if (text.front() == ' ') text.front() = 'q'; // the script reader skips leading blanks
        step << "type " << text;
        break;
    }
    case 4: step << "enter"; break;
    case 5: step << (letter(rng) % 2 ? "shift-enter" : "ctrl-enter"); break;
    case 6: step << "backspace"; break;
    case 7: step << "key Delete"; break;
    case 8: step << "key " << (letter(rng) % 2 ? "Left" : "Down"); break;
    case 10:
    case 11:
        // Pressed inside the selection (the script's runner finds it) and dropped at a point.
        step << (letter(rng) % 3 ? "dragmove" : "dragcopy") << " SEL " << x(rng) << " " << y(rng);
        break;
    default: step << "key " << (letter(rng) % 2 ? "Right" : "Up"); break;
    }
    return step.str();
}

// Runs a step's lines: the harness's own events, and "paste N", "plain TEXT" (a line end as
// "\\n") and "format N" (bold, italic, underline, one size up) done on the view. Answers whether
// the step joins, pastes or formats (the edits that change blocks).
bool RunStep(CViewHarness& h, const std::string& step)
{
    std::istringstream lines(step);
    std::string line;
    bool blockEdit = false;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        int n = 0;
        if (verb == "paste" && in >> n)
            h.View().InsertHtml(kPasted[n]);
        else if (verb == "plain") {
            std::string text;
            std::getline(in >> std::ws, text);
            for (std::size_t at; (at = text.find("\\n")) != std::string::npos;)
                text.replace(at, 2, "\n");
            h.View().InsertPlainText(text);
        } else if (verb == "format" && in >> n) {
            if (n < 3)
                ToggleCharStyle(h.View(), n);
            else
                StepFontSize(h.View(), 13);
        } else {
            const std::string report = h.Run(line);
            EXPECT_EQ(report.find("error"), std::string::npos) << report;
            blockEdit = blockEdit || verb == "backspace" || line == "key Delete";
            continue;
        }
        h.View().Update();
        blockEdit = true;
    }
    return blockEdit;
}

class EditingRandom : public ::testing::Test
{
protected:
    void SetUp() override { CUndoHistory::Get().Clear(); }
    void TearDown() override { CUndoHistory::Get().Clear(); }
};

// The scripts run in four blocks of seeds, so that the suite can run the blocks side by side
// (each block is a test of its own, with its own time limit, under the sanitizers too).
constexpr int kBlocks = 4;

class EditingRandomBlock : public EditingRandom, public ::testing::WithParamInterface<int>
{
};

TEST_P(EditingRandomBlock, UndoAllRestoresAndRedoAllReplays)
{
    const char* env = std::getenv("TW_EDITING_SCRIPTS");
    const int total = env ? std::atoi(env) : 400;
    const char* first = std::getenv("TW_EDITING_FIRST_SCRIPT");
    const int block = GetParam();
    const int from = (first ? std::atoi(first) : 0) + total * block / kBlocks;
    const int scripts = total * (block + 1) / kBlocks - total * block / kBlocks;
    const int width = 360, height = 240;
    int changed = 0, blockEdits = 0, partial = 0;
    for (int seed = from; seed < from + scripts; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        CUndoHistory::Get().Clear();
        CViewHarness h(kPages[seed % (sizeof kPages / sizeof *kPages)], width, height);
        const std::string original = h.Html();
        std::string script;
        // Few enough steps that the history (99 records) keeps every one.
        for (int i = 0; i < 30; ++i) {
            std::string step = RandomStep(rng, width, height) + "\n";
            if (const auto at = step.find(" SEL "); at != std::string::npos) {
                // The press goes just inside the selection's start; without a selection the step
                // is a click at the drop point.
                const CPageSelection& sel = h.View().GetSelection();
                if (sel.IsNonEmpty()) {
                    const POINT press =
                        h.View().PageToClient(POINT{sel.GetStart().m_pt.x + 1, sel.GetStart().m_pt.y + 3});
                    step.replace(at, 5, " " + std::to_string(press.x) + " " + std::to_string(press.y) + " ");
                } else
                    step = "click " + step.substr(at + 5);
            }
            script += step;
            const int layouts = h.View().GetLayoutCount();
            const std::string before = h.Html();
            const bool blockEdit = RunStep(h, step);
            if (blockEdit && h.Html() != before) {
                ++blockEdits;
                partial += h.View().GetLayoutCount() == layouts;
            }
            // The lines the edit laid out again are those a fresh layout of the page gives.
            CLineList fresh;
            LayoutInto(h.View().GetPage(), fresh, h.View().GetMeasureCanvas(),
                       h.View().GetLines().GetMargins().m_nRightEdge);
            ASSERT_EQ(DumpLineList(h.View().GetLines()), DumpLineList(fresh)) << "seed " << seed << "\n" << script;
            fresh.RecomputeExtents();
            ASSERT_EQ(ListBookkeeping(h.View().GetLines()), ListBookkeeping(fresh)) << "seed " << seed << "\n" << script;
            // What the edit repainted looks exactly like a repaint of the whole view.
            int row = -1;
            ASSERT_TRUE(SameAsFullRepaint(h.View(), &row)) << "seed " << seed << ", row " << row << "\n" << script;
        }
        const std::string edited = h.Html();
        changed += edited != original;
        while (h.View().CanUndo())
            h.Undo();
        ASSERT_EQ(h.Html(), original) << "seed " << seed << "\n" << script;
        while (h.View().CanRedo())
            h.Redo();
        ASSERT_EQ(h.Html(), edited) << "seed " << seed << "\n" << script;
    }
    // The scripts must really edit: nearly every one changes its page.
    EXPECT_GE(changed * 10, scripts * 9);
    // Joins, pastes and formats happen often, and most lay out only the blocks they changed.
    EXPECT_GE(blockEdits, scripts);
    EXPECT_GE(partial * 10, blockEdits * 6) << partial << " of " << blockEdits;
}

INSTANTIATE_TEST_SUITE_P(Editing, EditingRandomBlock, ::testing::Range(0, kBlocks));

} // namespace
