#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "tests/editing/CommandTestSupport.h"
#include "view/ViewHarness.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatCommands.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"

namespace {

const char* const kPastePages[] = {
    "<p>The first paragraph of the page.</p><p>A <b>bold</b> word and an <i>italic</i> one.</p>"
    "<p>Short</p>",
    "<h1>Heading</h1><ul><li>apples</li><li>pears and plums</li></ul><p>after the list</p>",
    "<p>text <a href=\"x.htm\">a link</a> more <img src=\"a.gif\" width=20 height=20> tail</p>"
    "<blockquote><p>quoted words</p><p>and more</p></blockquote>",
    "<p align=center>centred <font size=5>big</font> <u>under</u></p><pre>pre\nformatted</pre>",
    "",
};

// Snippets a paste may find on the clipboard besides what a copy put there.
const char* const kSnippets[] = {"plain words",          "a <b>bold</b> one",      "<p>para one</p><p>para two</p>",
                                 "line\r\nnext\tline\n", "<ul><li>item</li></ul>", "<i>x</i>"};

class EditingFormatRandom : public PageCommandTest
{
};

// One random step: a click or a selection, typing, or a format or clipboard command. Answers a
// line that says what it did, for the failure report.
std::string RandomStep(std::mt19937& rng, CViewHarness& h, CPageCommandDispatcher& dispatcher, FakeClipboard& clipboard,
                       int width, int height)
{
    using namespace ViewCmd;
    static const int kCommands[] = {Bold,           Italic,         Underline,        IncreaseSize,
                                    DecreaseSize,   AlignLeft,      AlignCenter,      AlignRight,
                                    IncreaseIndent, DecreaseIndent, StylesCombo,      Cut,
                                    Copy,           Paste,          PastePlainNormal, PastePlainPreformatted};
    std::uniform_int_distribution<int> kind(0, 9), x(0, width - 1), y(0, height - 1), any(0, 1 << 20);
    std::ostringstream step;
    switch (kind(rng)) {
    case 0:
    case 1: {
        const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
        h.Drag(x1, y1, x2, y2);
        step << "drag " << x1 << " " << y1 << " " << x2 << " " << y2;
        break;
    }
    case 2: {
        const int cx = x(rng), cy = y(rng);
        h.Click(cx, cy);
        step << "click " << cx << " " << cy;
        break;
    }
    case 3: {
        h.Type("ab");
        step << "type ab";
        break;
    }
    case 4:
        if (any(rng) % 3 == 0) {
            clipboard.SetText(kSnippets[any(rng) % (sizeof kSnippets / sizeof *kSnippets)]);
            step << "clipboard \"" << clipboard.m_text << "\" ";
        }
        [[fallthrough]];
    default: {
        const int id = kCommands[any(rng) % (sizeof kCommands / sizeof *kCommands)];
        if (id == StylesCombo) {
            CCharFormat format = GetCurrentFormat();
            format.m_nParaFormat = any(rng) % 9;
            SetCurrentFormat(format);
            step << "style " << format.m_nParaFormat << " ";
        }
        dispatcher.Run(id, h.View());
        h.View().Update();
        step << "command " << id;
        break;
    }
    }
    return step.str();
}

// Whether every laid-out box shows an element of the page (no line kept an element an edit took
// out of the tree).
bool LinesShowThePage(CPageView& view)
{
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes())
            if (const CHtmlNode* element = box->GetElement(); element && element->GetPage() != &view.GetPage())
                return false;
    return true;
}

TEST_F(EditingFormatRandom, UndoAllRestoresAndRedoAllReplays)
{
    const char* env = std::getenv("TW_EDITING_SCRIPTS");
    const int scripts = env ? std::atoi(env) : 300;
    const int width = 360, height = 240;
    int changed = 0;
    for (int seed = 0; seed < scripts; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed) * 7919u + 13u);
        CUndoHistory::Get().Clear();
        ResetPageCommandHooks();
        m_clipboard = FakeClipboard();
        CViewHarness h(kPastePages[seed % (sizeof kPastePages / sizeof *kPastePages)], width, height);
        const std::string original = h.Html();
        std::string script;
        // Few enough steps that the history (99 records) keeps every one: typing two
        // characters is two steps, a paste over a selection two.
        for (int i = 0; i < 25; ++i) {
            script += RandomStep(rng, h, m_dispatcher, m_clipboard, width, height) + "\n";
            ASSERT_TRUE(LinesShowThePage(h.View())) << "seed " << seed << "\n" << script;
        }
        ASSERT_LT(h.View().GetUndoHistory().GetCount(), 99) << "seed " << seed;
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
}

} // namespace
