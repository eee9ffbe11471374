/*
 * Runs the page view's copy, cut, paste, undo and redo commands on small HTML pages and compares
 * the clipboard content, the page's HTML and the undo depth with literal expectations. Most tests
 * go through a command dispatcher while the clipboard hook points at an in-memory fake, so a copy
 * can be read back from its list of puts and a paste is fed by filling the fake first. Two tests
 * call the plain text conversion and the raw block reader directly, without a view. One test calls
 * the command functions themselves and looks for leftover temporary files, and the last uses two
 * views side by side to show that undo state belongs to a page.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "elements/Blocks.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "elements/form/FormElementFactory.h"
#include "tests/editing/CommandTestSupport.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/PictureReadingFactory.h"
#include "tests/support/TestSupport.h"
#include "view/ViewHarness.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/CommandRules.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"

namespace {

class EditingClipboard : public PageCommandTest
{
protected:
    // Selects `length` bytes from `skip` bytes into the run holding `needle`.
    static void Select(CViewHarness& h, const char* needle, int skip, int length)
    {
        // Both ends lie in the one run that was found, so skip plus length has to stay within that
        // run's text; a selection over several runs is built by hand in the tests that need one.
        const TextSpot spot = FindSpot(h.View(), needle, skip);
        ASSERT_TRUE(spot.run);
        const CElementPos from(spot.run, spot.offset), to(spot.run, spot.offset + length);
        ASSERT_TRUE(h.View().SetSelection(from, to));
        ASSERT_TRUE(h.View().PlaceCaret(to));
    }
    // Drops the selection before placing the caret, because a paste over a selection first deletes
    // it and would then count as two undo steps instead of one.
    static void Caret(CViewHarness& h, const char* needle, int skip)
    {
        const TextSpot spot = FindSpot(h.View(), needle, skip);
        ASSERT_TRUE(spot.run);
        h.View().ClearSelection();
        ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, spot.offset)));
    }
    void Run(CViewHarness& h, int id)
    {
        // A failed assertion here leaves only this helper; the calling test goes on and its own
        // checks still run.
        ASSERT_TRUE(m_dispatcher.Run(id, h.View()));
        h.View().Update();
    }
};

TEST_F(EditingClipboard, CopyPutsExactlyTheSelectedCharactersAndLeavesThePage)
{
    struct Case
    {
        const char* html;
        const char* needle;
        int skip, length;
        const char* copied;
    };
    // Skip 1 and length 2 in "bold" cover "ol", which is copied with the bold tags around it
    // again, while "ne" out of a plain paragraph comes without any paragraph tag.
    const Case cases[] = {
        {"<p>one two three</p>", "two", 1, 2, "wo"},
        {"<p>a <b>bold</b> c</p>", "bold", 1, 2, "<b>ol</b>"},
        {"<p>a <b>bold</b> c</p>", "bold", 0, 4, "<b>bold</b>"},
        {"<p>one</p><p>two</p>", "one", 1, 2, "ne"},
    };
    for (const Case& c : cases) {
        // The fixture's setup runs once for the whole test, so each case has to empty the history
        // and the recorded puts itself; otherwise the count of one put below would fail from the
        // second case on.
        CUndoHistory::Get().Clear();
        m_clipboard.m_puts.clear();
        CViewHarness h(c.html, 500, 300);
        const std::string before = h.Html();
        Select(h, c.needle, c.skip, c.length);
        const std::string selected = h.SelectedText();
        Run(h, ViewCmd::Copy);
        ASSERT_EQ(m_clipboard.m_puts.size(), 1u) << c.html;
        EXPECT_EQ(m_clipboard.m_puts[0], c.copied) << c.html;
        // The page, its history, its selection and its lines are as they were.
        EXPECT_EQ(h.Html(), before);
        EXPECT_FALSE(h.View().CanUndo());
        EXPECT_EQ(h.SelectedText(), selected);
        // Typing comes after the comparisons since it changes the page; it shows that the view
        // still takes input after a copy.
        h.Type("Z");
        EXPECT_NE(h.Html().find('Z'), std::string::npos);
    }
}

TEST_F(EditingClipboard, CopyAcrossParagraphsClosesOnlyWholeParagraphs)
{
    CViewHarness h("<p>alpha beta</p><h2>gamma delta</h2>", 500, 300);
    const TextSpot from = FindSpot(h.View(), "beta");
    const TextSpot to = FindSpot(h.View(), "gamma", 4);
    // Byte 4 of "gamma" is its last letter, and the added 1 moves the end behind it, so the
    // selection runs from "beta" through the whole word "gamma" but stops before " delta".
    ASSERT_TRUE(h.View().SetSelection(CElementPos(from.run, from.offset), CElementPos(to.run, to.offset + 1)));
    Run(h, ViewCmd::Copy);
    ASSERT_EQ(m_clipboard.m_puts.size(), 1u);
    // The first paragraph is copied to its end, with its tags; the heading only in part: its
    // text joins the paragraph it is pasted into.
    EXPECT_EQ(m_clipboard.m_puts[0], "<p >beta</p>gamma");
}

TEST_F(EditingClipboard, CopyInAFormWritesTheFormAroundIt)
{
    // Static, so the factory outlives the page that keeps a pointer to it.
    static CFormElementFactory forms;
    CViewHarness h("", 500, 300);
    auto page = std::make_unique<CHTMLDoc>();
    // Set before the load, so that the factory is in place when the form and its input are built
    // from the buffer.
    page->m_pFactory = &forms;
    ASSERT_TRUE(page->LoadBuffer("<form action=\"x.quib\" method=post><p>name <input name=n> here</p></form>"));
    h.View().SetPage(std::move(page));
    Select(h, "here", 0, 4);
    Run(h, ViewCmd::Copy);
    ASSERT_EQ(m_clipboard.m_puts.size(), 1u);
    const std::string& copied = m_clipboard.m_puts[0];
    // Line breaks may come before the form tag, but nothing else: the tag has to sit at the first
    // character that is neither CR nor LF.
    EXPECT_EQ(copied.find("<form"), copied.find_first_not_of("\r\n")) << copied;
    EXPECT_NE(copied.find("here</form>"), std::string::npos) << copied;
}

// The dispatcher must still report both commands as run, which the helper asserts; having nothing
// selected shows only in the empty clipboard, the unchanged page and the missing undo step.
TEST_F(EditingClipboard, CopyAndCutWithoutASelectionDoNothing)
{
    CViewHarness h("<p>one two</p>", 500, 300);
    const std::string before = h.Html();
    Caret(h, "two", 0);
    Run(h, ViewCmd::Copy);
    Run(h, ViewCmd::Cut);
    EXPECT_TRUE(m_clipboard.m_puts.empty());
    EXPECT_EQ(h.Html(), before);
    EXPECT_FALSE(h.View().CanUndo());
}

TEST_F(EditingClipboard, CutIsCopyThenOneDeletion)
{
    CViewHarness h("<p>one <b>two</b> three</p>", 500, 300);
    const std::string before = h.Html();
    Select(h, "two", 0, 3);
    Run(h, ViewCmd::Cut);
    ASSERT_EQ(m_clipboard.m_puts.size(), 1u);
    EXPECT_EQ(m_clipboard.m_puts[0], "<b>two</b>");
    EXPECT_EQ(h.Html().find("two"), std::string::npos) << h.Html();
    // The copy half adds nothing to the history, so the deletion is the single step and one undo
    // brings the page back.
    EXPECT_EQ(UndoDepth(h.View()), 1);
    h.Undo();
    EXPECT_EQ(h.Html(), before);
}

struct PasteCase
{
    const char* name;
    const char* page;
    const char* caretIn; // the caret goes `skip` bytes into this run
    int skip;
    const char* clipboard;
    int id;
    // The whole page as it is written out, including the body tags and the line breaks around
    // them, so a change in the writer's format shows up here too.
    const char* expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

// A skip of 4 in "one-three" puts the caret between "-" and "t", so the pasted text is joined to
// both halves. Plain text in normal mode has its tags escaped and lands between the two halves of
// the split paragraph, not inside either. In the preformatted case the CR LF pair comes out as one
// line feed.
const PasteCase kPastes[] = {
    {"HtmlInsideRun", "<p>one-three</p>", "one", 4, "two <b>bold</b>", ViewCmd::Paste,
     "\n<body>\n<p >one-two <b>bold</b>three</p>\n</body>\n"},
    {"PlainNormalShowsTagsAsText", "<p>one three</p>", "one", 4, "two <b>bold</b> ", ViewCmd::PastePlainNormal,
     "\n<body>\n<p >one </p>two &lt;b&gt;bold&lt;/b&gt; <p >three</p>\n</body>\n"},
    {"HtmlParagraphsSplitTheParagraph", "<p>head tail</p>", "head", 5, "<p>first</p><p>second</p>", ViewCmd::Paste,
     "\n<body>\n<p >head </p><p >first</p><p >second</p><p >tail</p>\n</body>\n"},
    {"PlainPreformattedKeepsLines", "<p>ab</p>", "ab", 1, "x\r\ny", ViewCmd::PastePlainPreformatted,
     "\n<body>\n<p >a</p><pre >x\ny</pre><p >b</p>\n</body>\n"},
};

class EditingPaste : public EditingClipboard, public ::testing::WithParamInterface<PasteCase>
{
};

// Each case is checked in both directions: undo must give back exactly the starting HTML and redo
// exactly the pasted HTML, which also catches a paste split over several steps.
TEST_P(EditingPaste, ClipboardTextLandsAtTheCaretInOneStep)
{
    const PasteCase& c = GetParam();
    CViewHarness h(c.page, 500, 300);
    const std::string before = h.Html();
    Caret(h, c.caretIn, c.skip);
    m_clipboard.SetText(c.clipboard);
    Run(h, c.id);
    const std::string after = h.Html();
    EXPECT_EQ(after, c.expected);
    EXPECT_EQ(h.View().GetBeepCount(), 0);
    EXPECT_EQ(UndoDepth(h.View()), 1);
    EXPECT_TRUE(h.View().GetCaret().IsSet());
    h.Undo();
    EXPECT_EQ(h.Html(), before);
    h.Redo();
    EXPECT_EQ(h.Html(), after);
}

// HTML pasted into the page whose picture cannot be read shows nothing: the page on screen keeps
// the builder's message, with what was built before the error, for its window to tell.
class StructureQuietTreeBuilderPaste : public EditingClipboard
{
};

TEST_F(StructureQuietTreeBuilderPaste, ThePageOnScreenKeepsWhatThePastedHtmlsBuildKept)
{
    // Declared ahead of the harness, so it is destroyed after it; the page holds only a pointer to
    // this local object.
    PictureReadingFactory pictures("/");
    CViewHarness h("<p>one two</p>", 500, 300);
    h.View().GetPage().m_pFactory = &pictures;
    Caret(h, "two", 0);
    // On Linux this path can be opened, but reading from its start fails because address 0 is not
    // mapped. The build therefore stops at the picture: "pasted" stands before it and stays, "cut"
    // stands after it and never reaches the page.
    m_clipboard.PutHtml("<b>pasted</b> <input type=image src=\"/proc/self/mem\"> cut");
    {
        Run(h, ViewCmd::Paste);
    }
    h.View().GetPage().m_pFactory = nullptr;
    ASSERT_EQ(h.View().GetPage().GetBuildMessages().size(), 1u);
    EXPECT_EQ(h.View().GetPage().GetBuildMessages()[0].text, CString("Error::Cannot open file"));
    EXPECT_EQ(h.View().GetPage().GetBuildMessages()[0].caption, CString("Stavemark"));
    const std::string html = h.Html();
    EXPECT_NE(html.find("pasted"), std::string::npos) << html;
    EXPECT_EQ(html.find("cut"), std::string::npos) << html;
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editing, EditingPaste, ::testing::ValuesIn(kPastes),
                         [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST_F(EditingClipboard, PasteOverASelectionIsTwoStepsAndAnEmptyClipboardBeeps)
{
    CViewHarness h("<p>one two three</p>", 500, 300);
    const std::string before = h.Html();
    Select(h, "two", 0, 3);
    // Only plain text is set, yet the HTML paste reads it as markup, because the fake clipboard
    // hands out its text when it holds no HTML.
    m_clipboard.SetText("<i>2</i>");
    Run(h, ViewCmd::Paste);
    EXPECT_EQ(h.Html(), "\n<body>\n<p >one <i>2</i> three</p>\n</body>\n");
    // Deleting the selection is one step and inserting the clipboard content is the other, hence
    // the two undos that follow.
    EXPECT_EQ(UndoDepth(h.View()), 2);
    h.Undo();
    h.Undo();
    EXPECT_EQ(h.Html(), before);

    // Nothing on the clipboard: a beep, and the selection deleted first stays deleted.
    h.View().GetUndoHistory().Clear();
    // Assigning a fresh value empties the clipboard in place, so the hook still points at the same
    // object.
    m_clipboard = FakeClipboard();
    Select(h, "two", 0, 3);
    Run(h, ViewCmd::Paste);
    EXPECT_EQ(h.View().GetBeepCount(), 1);
    // The spaces on either side of the deleted word both remain, which gives the double space.
    EXPECT_EQ(h.Html(), "\n<body>\n<p >one  three</p>\n</body>\n");
    EXPECT_EQ(UndoDepth(h.View()), 1);
}

TEST_F(EditingClipboard, CopyThenPasteElsewhereRepeatsTheFormattedText)
{
    CViewHarness h("<p>a <b>bold</b> z</p><p>end</p>", 500, 300);
    Select(h, "bold", 1, 2);
    Run(h, ViewCmd::Copy);
    ASSERT_EQ(m_clipboard.m_puts.size(), 1u);
    EXPECT_EQ(m_clipboard.m_puts[0], "<b>ol</b>");
    // Offset 2 lies between "n" and "d", so the bold piece splits the word into "en" and "d".
    Caret(h, "end", 3 - 1);
    Run(h, ViewCmd::Paste);
    EXPECT_EQ(h.Html(), "\n<body>\n<p >a <b>bold</b> z</p><p >en<b>ol</b>d</p>\n</body>\n");
}

TEST(EditingClipboardText, PlainTextBecomesRunsAndBreaks)
{
    struct Case
    {
        const char* text;
        int mode;
        const char* shape; // R run, B line break, P the paragraph break that ends the block
        const char* runs;  // the runs' texts joined with "|"
        int paragraphFormat;
    };
    // A CR LF pair gives one break, and the tab in "a\tb" turns into four spaces. Text of line
    // feeds alone still gives a block with breaks and no runs, but a lone CR or empty text gives
    // no block at all, marked here by a paragraph format of -1.
    const Case cases[] = {
        {"one\r\ntwo", PasteMode::PlainNormal, "RBRP", "one|two", 10},
        {"a\tb", PasteMode::PlainPreformatted, "RP", "a    b", 2},
        {"end\n", PasteMode::PlainNormal, "RBP", "end", 10},
        {"\n\n", PasteMode::PlainNormal, "BBP", "", 10},
        {"\r", PasteMode::PlainNormal, "", "", -1},
        {"", PasteMode::PlainPreformatted, "", "", -1},
    };
    for (const Case& c : cases) {
        CComposite* block = PlainTextToBlock(c.text, c.mode);
        if (c.paragraphFormat < 0) {
            EXPECT_EQ(block, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(block, nullptr) << c.text;
        // The children are written as one letter each, so order and number are compared in a
        // single string; an unexpected kind becomes "?" and fails the comparison.
        std::string shape, runs;
        for (CHtmlNode* child : block->GetChildren()) {
            if (child->IsType(ElementType::TString)) {
                shape += 'R';
                if (!runs.empty()) runs += '|';
                runs += static_cast<CTString*>(child)->GetText().str();
            } else if (child->IsType(ElementType::LineBrk))
                shape += 'B';
            else if (std::string(child->GetClassName()) == "CParaBrk")
                shape += 'P';
            else
                shape += '?';
        }
        EXPECT_EQ(shape, c.shape) << c.text;
        EXPECT_EQ(runs, c.runs) << c.text;
        EXPECT_EQ(block->GetParaFormat(), c.paragraphFormat) << c.text;
        // No page has taken the block, so the test has to release it itself.
        block->FreeIfUnreferenced();
    }
}

TEST(EditingClipboardText, BlockReadsStopAtTheZeroOrTheBlocksEnd)
{
    // The zero at index 2 ends the text before "cd", although the size covers all five bytes. The
    // second array has no zero, so the size alone ends the read: 3 gives "xyz" and 2 gives "xy".
    const char terminated[] = {'a', 'b', 0, 'c', 'd'};
    const char unterminated[] = {'x', 'y', 'z'};
    struct Case
    {
        const void* block;
        std::size_t size;
        const char* text;
    };
    const Case cases[] = {
        {terminated, sizeof terminated, "ab"},
        {unterminated, sizeof unterminated, "xyz"},
        {unterminated, 2, "xy"},
        {unterminated, 0, ""},
        {nullptr, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardBlockText(c.block, c.size), c.text) << c.size;
}

} // namespace

namespace {

// The transfers travel in memory: no temporary file is made, so none can be left behind.
class EditingClipboardFiles : public TwTest
{
};

TEST_F(EditingClipboardFiles, CopyCutAndPastesLeaveNoFile)
{
    const std::string temp = std::string(TempDir().c_str()) + "tmp";
    ASSERT_EQ(::mkdir(temp.c_str(), 0700), 0);
    const char* old = std::getenv("TMPDIR");
    // Copied before the variable is changed, since setenv may invalidate the pointer that getenv
    // returned; afterwards that pointer is used only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    ResetPageCommandHooks();
    CUndoHistory::Get().Clear();
    FakeClipboard clipboard;
    // This fixture does not install a clipboard as the command fixture does, so the test sets the
    // hook to its local object and clears it again before that object goes away.
    PageClipboardHook() = &clipboard;
    {
        // The inner block destroys the harness before the directory is read, so files left behind
        // by its destruction would be found as well.
        CViewHarness h("<p>one <b>two</b> three</p>", 400, 200);
        const TextSpot spot = FindSpot(h.View(), "two");
        ASSERT_TRUE(h.View().SetSelection(CElementPos(spot.run, 0), CElementPos(spot.run, 3)));
        EXPECT_TRUE(CopyCommand(h.View()));
        EXPECT_TRUE(PasteCommand(h.View(), PasteMode::Html));
        clipboard.SetText("a\nb");
        EXPECT_TRUE(PasteCommand(h.View(), PasteMode::PlainNormal));
        EXPECT_TRUE(PasteCommand(h.View(), PasteMode::PlainPreformatted));
        // Looked up only now, because the pastes before it have changed the page; offsets 1 to 4
        // select "hre" for the cut.
        const TextSpot three = FindSpot(h.View(), "three");
        ASSERT_TRUE(h.View().SetSelection(CElementPos(three.run, 1), CElementPos(three.run, 4)));
        EXPECT_TRUE(CutCommand(h.View()));
    }
    PageClipboardHook() = nullptr;
    CUndoHistory::Get().Clear();
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::vector<std::string> left;
    if (DIR* dir = ::opendir(temp.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") left.push_back(entry->d_name);
        ::closedir(dir);
    }
    // The streamed name is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();
}

// Edit > Undo and Edit > Redo are enabled by the history of the page each view shows: a step in
// one page never enables them in another, and running them in one page leaves the other alone.
class StructurePageUndoCommands : public PageCommandTest
{
protected:
    // Also fails the test when the dispatcher does not take the command or leaves the state
    // undecided, so that a false result means disabled and not unanswered.
    bool Enabled(int id, const CPageView& view)
    {
        CCommandState state;
        EXPECT_TRUE(m_dispatcher.Update(id, view, state));
        EXPECT_TRUE(state.decided);
        return state.enabled;
    }
};

TEST_F(StructurePageUndoCommands, UndoAndRedoFollowTheViewsOwnPage)
{
    // Both views are open at the same time, so a history shared between their pages would show up
    // as a wrongly enabled command in the second.
    CViewHarness first("<p>alpha words</p>", 400, 200), second("<p>beta words</p>", 400, 200);
    const std::string firstBefore = first.Html(), secondBefore = second.Html();
    EXPECT_FALSE(Enabled(ViewCmd::Undo, first.View()));
    const TextSpot a = FindSpot(first.View(), "alpha", 2);
    first.Click(a.client.x, a.client.y);
    first.Type("X");
    const std::string firstAfter = first.Html();
    const struct
    {
        bool firstUndo, firstRedo, secondUndo, secondRedo;
    } expected[] = {
        {true, false, false, false}, // typed in the first page
        {false, true, false, false}, // the first page's step undone
        {true, false, false, false}, // and done again
    };
    // Round 0 looks at the state right after typing, round 1 runs undo and round 2 redo, so only
    // round 1 expects the first page's original HTML.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            ASSERT_TRUE(m_dispatcher.Run(i == 1 ? ViewCmd::Undo : ViewCmd::Redo, first.View()));
        }
        EXPECT_EQ(Enabled(ViewCmd::Undo, first.View()), expected[i].firstUndo);
        EXPECT_EQ(Enabled(ViewCmd::Redo, first.View()), expected[i].firstRedo);
        EXPECT_EQ(Enabled(ViewCmd::Undo, second.View()), expected[i].secondUndo);
        EXPECT_EQ(Enabled(ViewCmd::Redo, second.View()), expected[i].secondRedo);
        EXPECT_EQ(first.Html(), i == 1 ? firstBefore : firstAfter);
        // Undo run in the other page finds nothing of its own and changes neither page.
        ASSERT_TRUE(m_dispatcher.Run(ViewCmd::Undo, second.View()));
        EXPECT_EQ(second.Html(), secondBefore);
        // Checked a second time because the undo just run in the second view must not have taken
        // back the first page's step.
        EXPECT_EQ(first.Html(), i == 1 ? firstBefore : firstAfter);
    }
}

} // namespace
