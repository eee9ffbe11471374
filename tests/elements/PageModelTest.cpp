/*
 * Checks edits and lookups on the page model: splitting and merging containers, typing into runs,
 * page styles and colours, names, forms around cell pages, list bullets, markers and the page
 * body. Edits run directly, with a quiet transaction or with one that records, and undo and redo
 * then go through the record. What leaves the tree is freed at once or kept by the record, which
 * the count of live test nodes makes visible. Some pages are built by hand, others loaded from
 * HTML text.
 */
#include "ElementsTestUtil.h"
#include "PageTestUtil.h"

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/UndoRecord.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ElementType;

namespace {
class ElementsPageModel : public ::testing::Test
{
protected:
    // Clears what an earlier failed test may have left in the shared counter.
    void SetUp() override { g_liveTestNodes = 0; }
    void TearDown() override { EXPECT_EQ(g_liveTestNodes, 0) << "test nodes leaked or freed twice"; }
};

// root(box(a b c) next(d)) of test nodes, the root detached.
struct Boxes
{
    // Three boxes and four leaves make 7 counted nodes, the starting point for the counts in the
    // first test.
    TestBox* root = new TestBox("root");
    TestBox* box = new TestBox("box");
    TestBox* next = new TestBox("next");
    Boxes()
    {
        for (const char* label : {"a", "b", "c"})
            box->AppendChild(new TestLeaf(label), nullptr);
        next->AppendChild(new TestLeaf("d"), nullptr);
        root->AppendChild(box, nullptr);
        root->AppendChild(next, nullptr);
    }
    ~Boxes() { FreeTree(root); }
};
} // namespace

TEST_F(ElementsPageModel, EditsWithoutUndoFreeWhatTheyDrop)
{
    struct Case
    {
        const char* what;
        std::function<void(Boxes&, CEditTransaction*)> edit;
        const char* tree;
    };
    const Case cases[] = {
        {"split",
         [](Boxes& t, CEditTransaction* tr) { t.box->SplitInto(new TestBox("one"), new TestBox("two"), 1, tr); },
         "root(one(a) two(b c) next(d))"},
        {"split keeping ends",
         [](Boxes& t, CEditTransaction* tr) {
             // The old container's last child stays behind with it: box(a b c) split at 1 gives a
             // to the first part and only b to the second, while c is freed together with box.
             t.box->SplitIntoKeepingEnds(new TestBox("one"), new TestBox("two"), 1, tr);
         },
         "root(one(a) two(b) next(d))"},
        {"merge", [](Boxes& t, CEditTransaction* tr) { t.box->MergeWithNextInto(new TestBox("both"), tr); },
         "root(both(a b c d))"},
        {"replace", [](Boxes& t, CEditTransaction* tr) { t.box->ReplaceWithContainer(new TestBox("new"), tr); },
         "root(new(a b c) next(d))"},
        {"dissolve", [](Boxes& t, CEditTransaction* tr) { t.box->Dissolve(tr); }, "root(a b c next(d))"},
    };
    for (const Case& c : cases) {
        // A null transaction and one without a record must behave alike: both change the tree and
        // free what they drop.
        for (bool quiet : {false, true}) {
            Boxes t;
            CEditTransaction transaction;
            c.edit(t, quiet ? &transaction : nullptr);
            EXPECT_EQ(Describe(t.root), c.tree) << c.what;
            int live = g_liveTestNodes;
            int expected = 0;
            // The lambda calls itself, so it needs a named std::function captured by reference.
            std::function<void(CHtmlNode*)> count = [&](CHtmlNode* node) {
                ++expected;
                // The type test has to come first, since the static_cast is valid for containers
                // only.
                if (node->IsType(Composite))
                    for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
                        count(child);
            };
            // Counts what the tree really holds, for example root, both, a, b, c and d = 6 after
            // the merge. A higher live count means that a dropped node leaked.
            count(t.root);
            // What left the tree is gone: every live test node is in it (keeping-ends splits
            // leave the old container's end marker with it, freed together).
            EXPECT_EQ(live, expected) << c.what << (quiet ? " with a quiet transaction" : "");
        }
    }
    // Recorded, the old containers live on in the record and go with it.
    {
        Boxes t;
        {
            CPageUndoRecord record;
            CEditTransaction transaction(&record);
            t.box->MergeWithNextInto(new TestBox("both"), &transaction);
            // The 7 nodes plus the merged container: box and next are out of the tree, but the
            // record holds them.
            EXPECT_EQ(g_liveTestNodes, 8);
            record.Undo(nullptr);
            EXPECT_EQ(Describe(t.root), "root(box(a b c) next(d))");
            // Leaves the merge applied, so box and next are what the record frees when it goes,
            // taking the count from 8 to 6.
            record.Redo(nullptr);
        }
        EXPECT_EQ(g_liveTestNodes, 6);
    }
}

TEST_F(ElementsPageModel, FirstCharacterOfAnEmptyRunIsUndoable)
{
    CHTMLDoc page;
    auto* block = new CTextBlock();
    page.AppendChild(block, nullptr);
    auto* run = new CTString();
    block->AddChild(run, nullptr);
    // The transaction ends with this block, before the record is examined and undone.
    CPageUndoRecord record;
    {
        CEditTransaction transaction(&record);
        run->InsertText('a', 0, &transaction);
        run->InsertText('b', 1, &transaction);
    }
    EXPECT_EQ(run->GetText(), "ab");
    // Each typed character is an action of its own, yet one Undo takes back the whole record and
    // one Redo brings back both, in order.
    ASSERT_EQ(record.GetActionCount(), 2);
    record.Undo(nullptr);
    EXPECT_EQ(run->GetText(), "");
    record.Redo(nullptr);
    EXPECT_EQ(run->GetText(), "ab");
}

TEST_F(ElementsPageModel, BaseSizesComeWithThePage)
{
    // Without any setting a page sizes normal text as 3; a page can carry its own style table.
    auto make = [](CHTMLDoc& page) {
        auto* block = new CTextBlock(0);
        page.AppendChild(block, nullptr);
        auto* run = new CTString("x");
        run->m_nSize = 1; // one step above the paragraph's base size
        block->AddChild(run, nullptr);
        return run;
    };
    CHTMLDoc plain, large;
    CStyleSizes sizes;
    // 18 points gives base size 5, so the run one step above it comes out as 6; on the plain page
    // the same run gives 3 + 1 = 4.
    sizes.SetPointSize(0, 18);
    large.SetStyleSizes(sizes);
    CCharFormat format;
    make(plain)->GetCharFormat(format);
    EXPECT_EQ(format.m_nSize, 4);
    make(large)->GetCharFormat(format);
    EXPECT_EQ(format.m_nSize, 6);
    EXPECT_EQ(CStyleSizes::Default().BaseSize(ParaFormatToStyleRow(3)), 6); // h1: 24 pt
}

TEST_F(ElementsPageModel, NamesRegisterInTheirOwnPage)
{
    auto shown = LoadPage("<a name=shown>x</a>");
    // A second page (a cell's or a frame's) built while the first is the one being edited.
    auto other = LoadPage("<a name=cell></a><p name=para>p</p>");
    EXPECT_EQ(shown->GetNameList(), std::list<CString>{"shown"});
    EXPECT_EQ(other->GetNameList(), (std::list<CString>{"cell", "para"}));
    // An undoable removal takes the name out of its own page only.
    CHtmlNode* target = other->FindFirstLeaf(other.get());
    ASSERT_TRUE(target && target->IsType(Target));
    CPageUndoRecord record;
    {
        CEditTransaction transaction(&record);
        CElementPos a, b;
        target->DeleteSelf(&transaction, &a, &b);
    }
    EXPECT_EQ(other->GetNameList(), std::list<CString>{"para"});
    record.Undo(nullptr);
    // Undo adds the name at the end of the list and does not restore its old place: "cell" was
    // first and is now last.
    EXPECT_EQ(other->GetNameList(), (std::list<CString>{"para", "cell"}));
    EXPECT_EQ(shown->GetNameList(), std::list<CString>{"shown"});
}

TEST_F(ElementsPageModel, CellPagesFindTheFormAroundTheirTable)
{
    CHTMLDoc outer;
    auto* form = new TestBox("form", Form);
    outer.AppendChild(form, nullptr);
    auto* table = new TestLeaf("table", Table1);
    form->AppendChild(table, nullptr);

    CHTMLDoc cell;
    // The view kind and the owning table are both set, as the search for a form goes on past the
    // cell page by way of its table.
    cell.m_nViewKind = CHTMLDoc::CellView;
    cell.m_pOwningTable = table;
    auto* block = new CTextBlock();
    cell.AppendChild(block, nullptr);
    auto* run = new CTString("in cell");
    block->AddChild(run, nullptr);
    // The search goes from the run through its block and the cell page to the table in the outer
    // page, and from there up to the form.
    EXPECT_EQ(run->GetEnclosingForm(), form);
    EXPECT_EQ(block->GetOwningForm(), form);
    // Colours come from the outer page.
    outer.SetBody(std::make_unique<CBody>());
    outer.GetBody()->m_text = 0x00FF00;
    EXPECT_EQ(cell.GetTextColor(), 0x00FF00u);
    // A page that is no cell page stops at itself.
    cell.m_nViewKind = CHTMLDoc::TopLevelView;
    EXPECT_EQ(run->GetEnclosingForm(), nullptr);
    // The cell page is emptied first, while the table it points at still exists; the outer page
    // then frees the form and the table before the live count is checked.
    cell.DeleteAllChildren();
    outer.DeleteAllChildren();
}

TEST_F(ElementsPageModel, ListsNumberTheirItems)
{
    auto page = LoadPage("<ol start=9><li>a<li>b</ol><ul><li>x<ul><li>y<ul><li>z</ul></ul></ul><dl><li>d</dl>");
    std::vector<CBullet*> bullets;
    // Collects the bullets in document order, so the indexes below follow the items a, b, x, y, z.
    std::function<void(CHtmlNode*)> find = [&](CHtmlNode* node) {
        if (node->IsType(Bullet)) bullets.push_back(static_cast<CBullet*>(node));
        if (node->IsType(Composite))
            for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
                find(child);
    };
    find(page.get());
    // Has to stop the test on failure, since the first five entries are used by index below.
    ASSERT_GE(bullets.size(), 5u);
    // The text is worked out by UpdateText, so it has to run before m_strText is read.
    for (CBullet* bullet : bullets)
        bullet->UpdateText();
    // Numbering starts from the list's start value, and the text is padded to four characters:
    // "9." gets two spaces, "10." one.
    EXPECT_EQ(bullets[0]->m_strText, "9.  ");
    EXPECT_EQ(bullets[1]->m_strText, "10. ");
    // Each deeper unnumbered list uses a different character, padded with two spaces.
    EXPECT_EQ(bullets[2]->m_strText, CString("\xA8  "));
    EXPECT_EQ(bullets[3]->m_strText, CString("\xA9  "));
    EXPECT_EQ(bullets[4]->m_strText, CString("\xAA  "));
    EXPECT_EQ(CBullet::BulletCharacter(5), '\xA7');
    // Level 6 gives the same character as the outermost unnumbered list above: the characters
    // repeat with depth.
    EXPECT_EQ(CBullet::BulletCharacter(6), '\xA8');
}

TEST_F(ElementsPageModel, MarkersAndBreaks)
{
    EXPECT_EQ(ParaFormatToStyleRow(9), -1);
    EXPECT_EQ(ParaFormatToStyleRow(11), -1);
    EXPECT_EQ(ParaFormatToStyleRow(2), 5);

    CHTMLDoc page;
    auto* block = new CTextBlock(0);
    page.AppendChild(block, nullptr);
    // A paragraph break added to a block that has children changes nothing.
    auto* refusedBreak = new CParaBrk();
    block->AddChild(refusedBreak, nullptr);
    // The one child is the one the block was created with, which is enough for the break to be
    // refused.
    EXPECT_EQ(block->GetChildCount(), 1);
    EXPECT_FALSE(refusedBreak->HasParent());
    refusedBreak->FreeIfUnreferenced(); // refused, it stays the caller's
    // A flow keeps its flow start last; a second one is refused.
    auto* quote = new CBlockQuote();
    page.AppendChild(quote, nullptr);
    // The quote already has its flow start, so the new block goes in before it and the count
    // becomes 2.
    quote->AddChild(new CTextBlock(), nullptr);
    auto* refusedStart = new CFlowStart();
    quote->AddChild(refusedStart, nullptr);
    ASSERT_EQ(quote->GetChildCount(), 2);
    EXPECT_FALSE(refusedStart->HasParent());
    refusedStart->FreeIfUnreferenced();
    EXPECT_TRUE(quote->GetLastChild()->IsType(FlowStart));

    // A form holding only its two markers is empty from either marker.
    auto* form = new TestBox("form", Form);
    auto* begin = new CBorder(1);
    auto* end = new CBorder(2);
    form->AppendChild(begin, nullptr);
    form->AppendChild(end, nullptr);
    EXPECT_TRUE(begin->IsEmpty());
    EXPECT_TRUE(end->IsEmpty());
    CString label;
    end->GetLabel(label);
    EXPECT_EQ(label, "Form End");
    FreeTree(form);

    // The marker test of comments, and the question before one is deleted.
    CComment marker(98);
    marker.m_strText = "mirvan: start";
    EXPECT_TRUE(marker.IsMarkerComment());
    // This text differs from the accepted one in two ways, the leading space and the capitals.
    marker.m_strText = " MIRVAN: start";
    EXPECT_FALSE(marker.IsMarkerComment());
    auto* comment = new CComment(98);
    block->AddChild(comment, nullptr);
    ScriptedRequests requests;
    // The scripted answer stands for the user's choice, and Count tells how many questions were
    // put to this object.
    requests.Answer<CDeleteCommentRequest>(DeleteComment::Keep);
    page.m_pRequests = &requests;
    CElementPos a, b;
    comment->DeleteSelf(nullptr, &a, &b);
    EXPECT_EQ(comment->GetParent(), block) << "answering Keep keeps the comment";
    EXPECT_EQ(requests.Count(), 1u);
    // Nobody to ask keeps it too: the cautious answer.
    page.m_pRequests = &UnansweredRequests();
    // This question goes to another object, so it does not add to the count of requests.
    comment->DeleteSelf(nullptr, &a, &b);
    EXPECT_EQ(comment->GetParent(), block);
    requests.Answer<CDeleteCommentRequest>(DeleteComment::Delete);
    page.m_pRequests = &requests;
    comment->DeleteSelf(nullptr, &a, &b);
    EXPECT_EQ(comment->GetParent(), nullptr) << "answering Delete deletes it";
    // The first and the last deletion asked here; the one in between did not.
    EXPECT_EQ(requests.Count(), 2u);
    // Deleting without a transaction only detaches the comment, so it has to be freed by hand.
    comment->FreeIfUnreferenced();
}

TEST_F(ElementsPageModel, PagePropertiesSwapTheBodyUndoably)
{
    CHTMLDoc page;
    page.InitEmpty();
    auto body = std::make_unique<CBody>();
    body->m_bgColor = 0xFFFFFF;
    CPageUndoRecord record;
    {
        CEditTransaction transaction(&record);
        // The body is moved into the page, so from here on it is reached through GetBody only.
        page.SwapBody(std::move(body), &transaction);
    }
    EXPECT_EQ(page.GetBackgroundColor(false), 0xFFFFFFu);
    record.Undo(nullptr);
    // The page had no body before the swap, so undoing it brings back null, and the background
    // colour falls back to the grey 0xC0C0C0.
    EXPECT_EQ(page.GetBody(), nullptr);
    EXPECT_EQ(page.GetBackgroundColor(false), 0xC0C0C0u);
    record.Redo(nullptr);
    ASSERT_NE(page.GetBody(), nullptr);
    EXPECT_EQ(page.GetBody()->m_bgColor, 0xFFFFFFu);

    // Maps are looked up without case and taken out of the page.
    page.AddImageMap(std::make_unique<CImageMap>("Nav"));
    // RemoveImageMap gives null when no map has the name; otherwise it hands back the map it took
    // out, which leaves the list empty here.
    EXPECT_EQ(page.RemoveImageMap("other"), nullptr);
    EXPECT_NE(page.RemoveImageMap("nAV"), nullptr);
    EXPECT_TRUE(page.GetImageMaps().empty());
}
