/*
 * Checks which commands are enabled and which carry a check mark in different states of the page
 * view. The parameterised test builds a page for each RuleCase, brings the view into that state
 * and compares the ids of RuledIds() with the case's set of disabled ids. The other tests cover
 * check marks, header cells and the hyperlink rule, where a set of disabled ids says too little.
 * States come from a dispatcher or straight from GetStandardRule(), and both may depend on the
 * process-wide hooks and undo history, which must be reset between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/form/FormElementFactory.h"
#include "elements/table/TableCell.h"
#include "tests/editing/CommandTestSupport.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "view/ViewHarness.h"
#include "view/commands/ClipboardCommands.h"
#include "view/commands/CommandRules.h"
#include "view/commands/FormatCommands.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/ViewCommandIds.h"

namespace {

using namespace ViewCmd;

// Every id of the command table that has an update rule.
std::vector<int> RuledIds()
{
    // An id left out here is not tested by any RuleCase, and AllBut() does not count it either.
    // The header cell test calls GetStandardRule(id) without checking the result, so each id
    // listed needs a rule.
    std::vector<int> ids = {Undo,
                            Redo,
                            Cut,
                            Copy,
                            Paste,
                            PastePlainPreformatted,
                            PastePlainNormal,
                            Font,
                            Bold,
                            Italic,
                            Underline,
                            IncreaseSize,
                            DecreaseSize,
                            AlignLeft,
                            AlignCenter,
                            AlignRight,
                            IncreaseIndent,
                            DecreaseIndent,
                            StylesCombo,
                            FontsCombo,
                            InsertHyperlink,
                            InsertImage,
                            InsertHorizontalRule,
                            InsertAnchor,
                            InsertOrderedList,
                            InsertUnnumberedList,
                            InsertForm,
                            InsertCheckBox,
                            InsertComboBox,
                            InsertTextBox,
                            InsertListBox,
                            InsertRadioButton,
                            InsertPushButton,
                            InsertHiddenField,
                            InsertComment,
                            InsertTagname,
                            InsertJavaApplet,
                            InsertDefaultRuler,
                            InsertDefaultBullet,
                            InsertOrderButton,
                            InsertTable};
    // TableLast is itself a command, hence the <=. Each number in the range is taken as an id with
    // a rule, so the range may have no gaps.
    for (int id = TableFirst; id <= TableLast; ++id)
        ids.push_back(id);
    return ids;
}

// These need a form around the caret: they belong to the base set of disabled ids and drop out of
// it in CaretInForm, where InsertForm is disabled instead.
const std::set<int> kFormFields = {InsertCheckBox,    InsertComboBox,   InsertTextBox,    InsertListBox,
                                   InsertRadioButton, InsertPushButton, InsertHiddenField};
// A header cell disables these on top of what an ordinary cell disables. Italic and Underline are
// not among them and stay enabled in both.
const std::set<int> kHeaderCellOff = {Bold, Font, FontsCombo, AlignLeft, AlignCenter, AlignRight};
std::set<int> TableIds()
{
    std::set<int> ids;
    for (int id = TableFirst; id <= TableLast; ++id)
        ids.insert(id);
    return ids;
}
// Ids found in several sets count once, so a case may add to base without minding overlaps.
// Joining can only add: a case that needs an id of base enabled lists its parts anew, as
// CaretInForm does.
std::set<int> Join(std::initializer_list<std::set<int>> sets)
{
    std::set<int> all;
    for (const auto& s : sets)
        all.insert(s.begin(), s.end());
    return all;
}
// Everything but the given ids.
std::set<int> AllBut(const std::set<int>& keep)
{
    // AllBut({Undo}) leaves Undo as the one enabled item, and AllBut({}) gives every ruled id.
    std::set<int> all;
    for (int id : RuledIds())
        if (!keep.count(id)) all.insert(id);
    return all;
}

// One selection kind or state of the view, and the ids its items are disabled for.
struct RuleCase
{
    const char* name;
    const char* html;
    const char* caretText; // the caret goes to the start of the run holding it
    const char* selectTo;  // non-null: a selection from the caret to the end of the run holding it
    // Called once the caret and any selection are in place; empty when the state needs nothing
    // more. temp is the test's temporary folder.
    std::function<void(CPageView&, const CString& temp)> setup;
    // This must be the complete set, because a ruled id that is missing from it is expected to be
    // enabled.
    std::set<int> disabled;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it, a failure would print the struct's bytes instead of the case name.
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<RuleCase>& Cases()
{
    // What a caret in a plain paragraph disables: there is no form or table around it, nothing has
    // been undone for Redo, and no products file is known for InsertOrderButton. Undo is not here
    // because the test types a character first.
    static const std::set<int> base = Join({kFormFields, TableIds(), {Redo, InsertOrderButton}});
    // A selection adds just the two list commands to base, within one paragraph or across two.
    // Sizes 7 and 1 are the ends of the scale, so each takes away the one command that would go
    // past it.
    static const std::vector<RuleCase> cases = {
        {"CaretInParagraph", "<p>alpha beta</p>", "alpha", nullptr, {}, base},
        {"SelectionInParagraph",
         "<p>alpha beta</p>",
         "alpha",
         "alpha",
         {},
         Join({base, {InsertOrderedList, InsertUnnumberedList}})},
        {"SelectionAcrossParagraphs",
         "<p>alpha</p><p>beta</p>",
         "alpha",
         "beta",
         {},
         Join({base, {InsertOrderedList, InsertUnnumberedList}})},
        {"DisplayOnly", "<p>alpha beta</p>", "alpha", nullptr, [](CPageView& v, const CString&) { v.SetNoEdit(true); },
         AllBut({Undo})},
        {"EmbeddedControlFocused", "<p>alpha beta</p>", "alpha", nullptr,
         [](CPageView&, const CString&) {
             // The hook answers in place of a real control, so the state can be tested without
             // creating one. Undo survives this state, but not a blocking remote call.
             PageCommandHooks().isEmbeddedControlFocused = [](const CPageView&) { return true; };
         },
         AllBut({Undo})},
        {"RemoteCallBlocking", "<p>alpha beta</p>", "alpha", nullptr,
         [](CPageView&, const CString&) { PageCommandHooks().isRemoteCallBlocking = [] { return true; }; }, AllBut({})},
        {"CaretInForm",
         "<form><p>field <input type=text name=a> label</p></form><p>after</p>",
         "label",
         nullptr,
         {},
         Join({TableIds(), {Redo, InsertOrderButton, InsertForm}})},
        // The size the bar shows is the text's at the caret.
        {"SizeSeven", "<p><font size=7>alpha</font></p>", "alpha", nullptr, {}, Join({base, {IncreaseSize}})},
        {"SizeOne", "<p><font size=1>alpha</font></p>", "alpha", nullptr, {}, Join({base, {DecreaseSize}})},
        {"ProductsFilePresent", "<p>alpha</p>", "alpha", nullptr,
         [](CPageView&, const CString& temp) { PageCommandHooks().dataFolder = [temp] { return temp; }; },
         Join({kFormFields, TableIds(), {Redo}})},
    };
    return cases;
}

class ViewCommandsRules : public TwTest, public ::testing::WithParamInterface<RuleCase>
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
        m_dispatcher.AddGroup(GetEditCommands());
        m_dispatcher.AddGroup(GetFormatCommands());
    }
    void TearDown() override
    {
        // ProductsFilePresent leaves the dataFolder hook naming this test's temporary folder,
        // which no later test may see.
        ResetPageCommandHooks();
        CUndoHistory::Get().Clear();
        TwTest::TearDown();
    }
    // The state an item gets: through the dispatcher for the groups built here, else from the
    // command table's rule (the groups of other folders take theirs from there).
    CCommandState StateOf(int id, const CPageView& view)
    {
        CCommandState state;
        // Update() returns true for an id it holds even when the rule leaves the state undecided,
        // so the fallback serves only ids outside the two groups.
        if (!m_dispatcher.Update(id, view, state)) {
            const CUpdateRule rule = GetStandardRule(id);
            EXPECT_TRUE(rule) << id;
            // EXPECT_TRUE does not leave the function, and calling an empty std::function would
            // throw.
            if (rule) rule(view, state);
        }
        return state;
    }
    CPageCommandDispatcher m_dispatcher;
};

TEST_P(ViewCommandsRules, EveryItemFollowsItsRule)
{
    const RuleCase& c = GetParam();
    // Written for each case, though only ProductsFilePresent points the dataFolder hook at it.
    // Elsewhere InsertOrderButton must stay disabled even with the file on disk.
    WriteTempFile("ST_PRODUCTS.DBF", "x");
    CViewHarness h("", 500, 300);
    // Has to be in place before the caret moves, since the size cases depend on the current format
    // following the caret.
    FollowCaretFormat(h.View());
    // Forms are modelled through the form factory, as in the editor.
    static CFormElementFactory forms;
    auto page = std::make_unique<CHTMLDoc>();
    // The factory is set before LoadBuffer() so that it is there when the markup is parsed. It is
    // static because the page keeps a pointer to it and must not outlive it.
    page->m_pFactory = &forms;
    ASSERT_TRUE(page->LoadBuffer(c.html));
    h.View().SetPage(std::move(page));
    // One step in the history: Undo is enabled unless the rule says otherwise.
    const TextSpot start = FindSpot(h.View(), c.caretText);
    ASSERT_TRUE(start.run);
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(start.run, 0)));
    h.Type("x");
    // The typed "x" has moved the text, so the spot is looked up again: in "alpha beta" the needle
    // goes from offset 0 to offset 1.
    const TextSpot caret = FindSpot(h.View(), c.caretText);
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(caret.run, caret.offset)));
    if (c.selectTo) {
        const TextSpot end = FindSpot(h.View(), c.selectTo);
        ASSERT_TRUE(h.View().SetSelection(CElementPos(caret.run, caret.offset),
                                          CElementPos(end.run, end.run->GetTextLength())));
        ASSERT_TRUE(h.View().GetSelection().IsNonEmpty());
    }
    // Setup comes last so that the typing and the caret placement above happen in an ordinary,
    // editable view.
    if (c.setup) c.setup(h.View(), TempDir());
    for (int id : RuledIds()) {
        const CCommandState state = StateOf(id, h.View());
        const bool wantEnabled = !c.disabled.count(id);
        // An undecided item with a command is enabled by the toolkit.
        const bool enabled = state.decided ? state.enabled : true;
        EXPECT_EQ(enabled, wantEnabled) << c.name << ": id " << id;
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ViewCommands, ViewCommandsRules, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

class ViewCommandsChecks : public PageCommandTest
{
};

TEST_F(ViewCommandsChecks, CheckMarksFollowTheCurrentFormat)
{
    // The check marks show the format of the text the caret is put in.
    struct Case
    {
        const char* needle;
        bool displayOnly;
        int id;
        int check; // -1: left alone
    };
    // The strong tag counts as bold and the em tag as italic. AlignLeft is checked for a paragraph
    // with align=left but not for "pl", whose paragraph has no align attribute.
    const Case cases[] = {
        {"bo", false, Bold, 1},
        {"st", false, Bold, 1},
        {"it", false, Bold, 0},
        {"em", false, Italic, 1},
        {"it", false, Italic, 1},
        {"bo", false, Italic, 0},
        {"un", false, Underline, 1},
        {"sk", false, Underline, 0},
        {"ce", false, AlignCenter, 1},
        {"ce", false, AlignLeft, 0},
        {"ri", false, AlignRight, 1},
        {"le", false, AlignLeft, 1},
        {"pl", false, AlignLeft, 0},
        // Where U0 fails the check mark stays as it was.
        {"bo", true, Bold, -1},
        {"ce", true, AlignCenter, -1},
    };
    CViewHarness h("<p><b>bo</b> <strong>st</strong> <i>it</i> <em>em</em> <u>un</u> <strike>sk</strike> pl</p>"
                   "<p align=center>ce</p><p align=right>ri</p><p align=left>le</p>",
                   400, 200);
    FollowCaretFormat(h.View());
    for (const Case& c : cases) {
        // Set anew for each row because the rows share one view. The last two rows click text that
        // gave 1 while the view was editable and now expect -1.
        h.View().SetNoEdit(c.displayOnly);
        const TextSpot spot = FindSpot(h.View(), c.needle, 1);
        h.Click(spot.client.x, spot.client.y);
        CCommandState state;
        GetStandardRule(c.id)(h.View(), state);
        EXPECT_EQ(state.check, c.check) << "id " << c.id << " at " << c.needle;
    }
}

TEST_F(ViewCommandsChecks, HeaderCellDisablesBoldFontAndAlignmentButKeepsTheirChecks)
{
    for (const int header : {0, 1}) {
        // Declared before the page and the view, so it is destroyed after them; the page is given
        // the cell's address.
        CTableCell cell(nullptr, 0, 0);
        cell.m_nHeader = header;
        auto page = std::make_unique<CTableCellPage>(&cell);
        page->InitEmpty();
        CPageView view(CPageView::CellView);
        FollowCaretFormat(view);
        view.Resize(300, 100);
        // The caret goes into the cell's page, and the bar takes the cell's format.
        view.SetPage(std::move(page));
        ASSERT_TRUE(view.GetCaret().IsSet());
        for (int id : RuledIds()) {
            CCommandState state;
            GetStandardRule(id)(view, state);
            const bool enabled = state.decided ? state.enabled : true;
            // Unlike in the base set, the table commands are enabled here, because the caret is in
            // a cell. Undo is off as well as Redo, since nothing has been typed.
            bool want = !kFormFields.count(id) && id != Undo && id != Redo && id != InsertOrderButton;
            if (header && kHeaderCellOff.count(id)) want = false;
            EXPECT_EQ(enabled, want) << "header " << header << " id " << id;
        }
        // A header cell's text shows bold, and Bold keeps its check there; a disabled alignment
        // item is left alone.
        CCommandState bold, center;
        PageRule::Bold(view, bold);
        GetStandardRule(AlignCenter)(view, center);
        EXPECT_EQ(bold.check, header ? 1 : 0);
        EXPECT_EQ(center.check, header ? -1 : 0);
        EXPECT_EQ(GetCurrentFormat().m_nAlignment, header ? 3 : 0);
    }
}

TEST_F(ViewCommandsChecks, HyperlinkIsUndecidedWithoutASelectionAndFollowsTheRangeWithOne)
{
    CViewHarness h("<p>alpha beta</p>", 400, 200);
    const TextSpot spot = FindSpot(h.View(), "alpha");
    ASSERT_TRUE(h.View().PlaceCaret(CElementPos(spot.run, 0)));
    CCommandState none;
    // Undecided leaves the toolkit's default, so the item counts as enabled, which is why no caret
    // case above lists InsertHyperlink in its own additions.
    PageRule::Hyperlink(h.View(), none);
    EXPECT_FALSE(none.decided);
    ASSERT_TRUE(h.View().SetSelection(CElementPos(spot.run, 0), CElementPos(spot.run, 5)));
    CCommandState some;
    PageRule::Hyperlink(h.View(), some);
    EXPECT_TRUE(some.decided);
    EXPECT_TRUE(some.enabled);
    // The selection stays as it was, so the change from enabled to disabled comes from the
    // display-only state alone.
    h.View().SetNoEdit(true);
    CCommandState blocked;
    PageRule::Hyperlink(h.View(), blocked);
    EXPECT_TRUE(blocked.decided);
    EXPECT_FALSE(blocked.enabled);
}

} // namespace
