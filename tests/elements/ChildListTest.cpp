/*
 * Checks the child list of a composite node by making edits and comparing the tree's text from
 * Describe before the edit, after it, after undo and after redo. Every test starts from top(box(a
 * b c)), which is five live test nodes. Most tests call Recording(), pass the transaction to the
 * edits and then drive the record by hand; edits given a null transaction cannot be undone. Nodes
 * taken out of the tree may be held by the record alone, so record.reset() followed by a look at
 * g_liveTestNodes shows whether ownership came out right. The last check of that count is made in
 * TearDown, for every test.
 */
#include "ElementsTestUtil.h"

#include "elements/EditTransaction.h"
#include "elements/UndoRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

using namespace ElementType;

namespace {
class ElementsChildList : public ::testing::Test
{
protected:
    // Builds top(box(a b c)) without a transaction, so no record holds any of it. The first letter
    // of a label gives its slot: "b" goes to leaf['b' - 'a'], which is leaf[1].
    void SetUp() override
    {
        // Zeroed before the first node is made, so that the count covers exactly this test's
        // nodes.
        g_liveTestNodes = 0;
        box = new TestBox("box");
        top = new TestBox("top");
        top->AppendChild(box, nullptr);
        for (const char* label : {"a", "b", "c"})
            box->AppendChild(leaf[label[0] - 'a'] = new TestLeaf(label), nullptr);
    }
    void TearDown() override
    {
        // The record goes first: its actions may hold nodes that are outside the tree, which
        // FreeTree does not reach and which would still be counted below.
        record.reset();
        FreeTree(top);
        EXPECT_EQ(g_liveTestNodes, 0) << "test nodes leaked or freed twice";
    }
    // Starts an empty record and a transaction that writes to it. The earlier record is destroyed
    // with everything only it held, and the returned reference stays good until the next call
    // replaces the transaction.
    CEditTransaction& Recording()
    {
        record = std::make_unique<CPageUndoRecord>();
        transaction = std::make_unique<CEditTransaction>(record.get());
        return *transaction;
    }

    // Plain pointers into the tree that TearDown frees through top. A test that deletes or
    // replaces one of these nodes leaves the pointer dangling and must not use it again.
    TestBox* top = nullptr;
    TestBox* box = nullptr;
    TestLeaf* leaf[3] = {};
    std::unique_ptr<CPageUndoRecord> record;
    std::unique_ptr<CEditTransaction> transaction;
};
} // namespace

TEST_F(ElementsChildList, InsertionsAndRemovalsWithUndo)
{
    struct Case
    {
        const char* what;
        // Takes the box, the three leaves, the new leaf x and the transaction. An edit that does
        // not insert x has to delete it, or the live count after the case is one too high.
        std::function<void(TestBox*, TestLeaf**, TestLeaf*, CEditTransaction*)> edit;
        const char* after;
    };
    // An index names the child to insert after, not the slot to fill: 1 puts x behind b, at place
    // 2, and -1 puts it in front. A null reference node means the front for both the before and
    // the after form.
    const Case cases[] = {
        {"at index -1",
         [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) { b->InsertChildAtIndex(-1, n, t); },
         "box(x a b c)"},
        {"at index 1", [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) { b->InsertChildAtIndex(1, n, t); },
         "box(a b x c)"},
        {"append", [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) { b->AppendChild(n, t); },
         "box(a b c x)"},
        {"before first",
         [](TestBox* b, TestLeaf** l, TestLeaf* n, CEditTransaction* t) { b->InsertChildBefore(l[0], n, t); },
         "box(x a b c)"},
        {"before null",
         [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) { b->InsertChildBefore(nullptr, n, t); },
         "box(x a b c)"},
        {"before c",
         [](TestBox* b, TestLeaf** l, TestLeaf* n, CEditTransaction* t) { b->InsertChildBefore(l[2], n, t); },
         "box(a b x c)"},
        {"after null",
         [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) { b->InsertChildAfter(nullptr, n, t); },
         "box(x a b c)"},
        {"after c",
         [](TestBox* b, TestLeaf** l, TestLeaf* n, CEditTransaction* t) { b->InsertChildAfterNode(l[2], n, t); },
         "box(a b c x)"},
        {"next to b, after",
         [](TestBox* b, TestLeaf** l, TestLeaf* n, CEditTransaction* t) {
             // Filled in by the call with the start of the inserted node, so x at offset 0 is
             // expected whichever side of b it went to.
             CElementPos pos;
             b->InsertChildNextTo(n, l[1], true, &pos, t);
             EXPECT_EQ(pos, CElementPos(n, 0));
         },
         "box(a b x c)"},
        {"remove index 0",
         [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) {
             b->RemoveChildAtIndex(0, t);
             delete n;
         },
         "box(b c)"},
        {"remove last",
         [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) {
             b->RemoveLastChild(t);
             delete n;
         },
         "box(a b)"},
        {"remove all",
         [](TestBox* b, TestLeaf**, TestLeaf* n, CEditTransaction* t) {
             b->RemoveAllChildren(t);
             delete n;
         },
         "box()"},
    };
    // The cases share one tree. Each ends undone, so the next one starts from box(a b c) again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* x = new TestLeaf("x");
        CEditTransaction& t = Recording();
        c.edit(box, leaf, x, &t);
        EXPECT_EQ(Describe(box), c.after);
        record->Undo(nullptr);
        EXPECT_EQ(Describe(box), "box(a b c)");
        record->Redo(nullptr);
        EXPECT_EQ(Describe(box), c.after);
        // The second undo shows that redo left the record fit to be undone again, and it restores
        // the list for the next case.
        record->Undo(nullptr);
        EXPECT_EQ(Describe(box), "box(a b c)");
        // Deleting the record frees what only it held; the leaves stay in the tree.
        record.reset();
        // Five are top, box, a, b and c. An inserted x was out of the tree after the undo and went
        // with the record; in the removal cases the edit deleted it.
        EXPECT_EQ(g_liveTestNodes, 5);
    }
}

TEST_F(ElementsChildList, IndexOfChild)
{
    // Never added to a list. A node that is no child gives -2, as null does, which keeps the
    // answer apart from the -1 that InsertChildAtIndex accepts as the front.
    TestLeaf stranger("s");
    EXPECT_EQ(box->IndexOfChild(leaf[0]), 0);
    EXPECT_EQ(box->IndexOfChild(leaf[2]), 2);
    EXPECT_EQ(box->IndexOfChild(&stranger), -2);
    EXPECT_EQ(box->IndexOfChild(nullptr), -2);
}

TEST_F(ElementsChildList, SiblingStepsInALongListCostWhatTheEditsMoved)
{
    // A page of many blocks side by side asks for the siblings of the block being edited on
    // every key: each edit below moves the nodes after it by one place, and a step from a node
    // near it must compare a few children, not the thousands before it.
    constexpr int kCount = 6000;
    std::vector<TestLeaf*> nodes;
    for (int i = 0; i < kCount; ++i)
        box->AppendChild(nodes.emplace_back(new TestLeaf("n")), nullptr);
    // From here nodes mirrors the children of box one for one: a, b, c and then the 6000 new
    // leaves, 6003 in all. Each edit below is made to both lists.
    nodes.insert(nodes.begin(), leaf, leaf + 3);
    struct Case
    {
        const char* what;
        int at; // where in the list, counted from the start
        bool insert;
    } cases[] = {
        {"an insertion in the middle", 3000, true}, {"a removal in the middle", 3000, false},
        {"an insertion at the start", 0, true},     {"a removal at the start", 0, false},
        {"an insertion near the end", 5990, true},  {"two removals in the middle", 2000, false},
    };
    // Every node's place is looked up once, so that each stands where the list last saw it.
    const auto expectSiblings = [&] {
        // A failed ASSERT_EQ leaves only this lambda, so it stops the flood of messages from one
        // pass but not the test.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            ASSERT_EQ(box->IndexOfChild(nodes[i]), static_cast<int>(i));
            EXPECT_EQ(nodes[i]->GetNextSibling(), i + 1 < nodes.size() ? nodes[i + 1] : nullptr);
            EXPECT_EQ(nodes[i]->GetPrevSibling(), i > 0 ? nodes[i - 1] : nullptr);
        }
    };
    expectSiblings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The label also steers the loop: the one that starts with 't' is done twice. Rewording a
        // label can therefore change how many edits its case makes.
        for (int repeat = 0; repeat < (c.what[0] == 't' ? 2 : 1); ++repeat)
            if (c.insert) {
                auto* added = new TestLeaf("x");
                // The index is that of the child before the new one, hence the minus one. For 3000
                // it passes 2999 and the leaf lands at 3000, where the mirror puts it; for 0 it
                // passes -1, the front.
                box->InsertChildAtIndex(c.at - 1, added, nullptr);
                nodes.insert(nodes.begin() + c.at, added);
            } else {
                CHtmlNode* gone = box->RemoveChildAtIndex(c.at, nullptr);
                ASSERT_EQ(gone, nodes[static_cast<std::size_t>(c.at)]);
                nodes.erase(nodes.begin() + c.at);
                // No transaction was given, so no undo action holds the node and it is freed here.
                gone->FreeIfUnreferenced();
            }
        // The nodes around the edit and far after it step to their siblings.
        const std::uint64_t before = CComposite::GetChildrenCompared();
        int steps = 0;
        // Places outside the list are skipped. An edit at 0 leaves 0, 1, 2 and the last node, so 8
        // steps; one at 3000 gives six nodes and 12 steps.
        for (int i : {c.at - 2, c.at - 1, c.at, c.at + 1, c.at + 2, static_cast<int>(nodes.size()) - 1})
            if (i >= 0 && i < static_cast<int>(nodes.size())) {
                const std::size_t k = static_cast<std::size_t>(i);
                EXPECT_EQ(nodes[k]->GetNextSibling(), k + 1 < nodes.size() ? nodes[k + 1] : nullptr);
                EXPECT_EQ(nodes[k]->GetPrevSibling(), k > 0 ? nodes[k - 1] : nullptr);
                steps += 2;
            }
        // The limit is an average of six comparisons a step, 72 in all for 12 steps. A search from
        // the start of the list would need about 3000 for a single step in the middle.
        EXPECT_LE(CComposite::GetChildrenCompared() - before, static_cast<std::uint64_t>(steps) * 6);
        // Has to follow the check above, since its own lookups compare children too. It also
        // brings every node's place up to date before the next case.
        expectSiblings();
    }
    // A node taken from the list and put back elsewhere is found at its new place.
    CHtmlNode* moved = box->RemoveChildAtIndex(10, nullptr);
    // Inserting after index 4000 makes the new place 4001.
    box->InsertChildAtIndex(4000, moved, nullptr);
    EXPECT_EQ(box->IndexOfChild(moved), 4001);
    EXPECT_EQ(box->GetChildAt(4001), moved);
    box->RemoveChildAtIndex(4001, nullptr);
    top->AppendChild(moved, nullptr);
    // The node must be judged by its present parent: box no longer knows it, although it stood
    // there at 4001, and top has it right after box.
    EXPECT_EQ(box->IndexOfChild(moved), -2);
    EXPECT_EQ(top->IndexOfChild(moved), 1);
    EXPECT_EQ(moved->GetPrevSibling(), box);
}

TEST_F(ElementsChildList, UndoActionKeepsRemovedChildAlive)
{
    CEditTransaction& t = Recording();
    box->RemoveChildAt(leaf[1], &t);
    // The one reference is the undo action's; the tree itself is not counted, as the node has no
    // parent by now.
    EXPECT_EQ(leaf[1]->GetRefCount(), 1);
    EXPECT_FALSE(leaf[1]->HasParent());
    EXPECT_EQ(g_liveTestNodes, 5);
    record.reset();
    // With the action gone nothing holds b, so it is freed and leaf[1] must not be used after
    // this.
    EXPECT_EQ(g_liveTestNodes, 4);
    EXPECT_EQ(Describe(box), "box(a c)");
}

TEST_F(ElementsChildList, DetachRefusesStructuralMarkers)
{
    auto* end = new CEOD();
    auto* start = new TestLeaf("start", FlowStart);
    box->InsertFirstChild(start, nullptr);
    box->AppendChild(end, nullptr);
    auto* other = new TestBox("other");
    top->AppendChild(other, nullptr);
    // Nothing moves while the FlowStart leaf is the first child: it cannot be detached, and the
    // move does not skip over it to reach a.
    box->MoveChildrenTo(other, nullptr);
    EXPECT_EQ(Describe(box), "box(start a b c EOD)");
    EXPECT_EQ(Describe(other), "other()");
    // A refused detach returns null and leaves the list as it was, here once for the start marker
    // and once for the end marker.
    EXPECT_EQ(box->DetachFirstChild(nullptr), nullptr);
    EXPECT_EQ(box->DetachLastChild(nullptr), nullptr);
    // Only a, b and c count as content; the two markers do not, though the list has five children.
    EXPECT_EQ(box->CountContentChildren(), 3);

    // RemoveChildAt does take the marker that the detach calls refuse. With it gone the next move
    // takes a, b and c and stops at the end marker, which stays in box.
    box->RemoveChildAt(start, nullptr);
    delete start;
    box->MoveChildrenTo(other, nullptr);
    EXPECT_EQ(Describe(box), "box(EOD)");
    EXPECT_EQ(Describe(other), "other(a b c)");
}

TEST_F(ElementsChildList, PruneStopsAtContainerWithOtherChildren)
{
    // top( box(a b c) list( item(d) ) ): deleting d removes item and list, not top.
    auto* list = new TestBox("list", GenericList);
    auto* item = new TestBox("item", ListItem);
    auto* d = new TestLeaf("d");
    item->AppendChild(d, nullptr);
    list->AppendChild(item, nullptr);
    top->AppendChild(list, nullptr);
    // The two positions enclose all of d, from offset 0 to offset 1.
    CElementPos pos1(d, 0), pos2(d, 1);
    CEditTransaction& t = Recording();
    d->DeleteSelf(&t, &pos1, &pos2);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c) list(item(d)))");
    record->Redo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    record.reset();
    // After the redo d, item and list are out of the tree and held by the record alone, so its end
    // frees all three.
    EXPECT_EQ(g_liveTestNodes, 5);
}

TEST_F(ElementsChildList, DeletingSelectionNeverDeletesEndMarker)
{
    auto* end = new CEOD();
    box->AppendChild(end, nullptr);
    // Everything in box is marked, the end marker included, and box as well, so that only the rule
    // for the end marker can keep the two of them.
    for (CHtmlNode* child : box->GetChildren())
        child->SetMark(true);
    box->SetMark(true);
    CElementPos pos1(leaf[0], 0), pos2(leaf[2], 1);
    CEditTransaction& t = Recording();
    box->DeleteIfMarked(&t, &pos1, &pos2);
    EXPECT_EQ(Describe(top), "top(box(EOD))");
    // Both positions stood in leaves that are gone, so they are moved to the nearest node left,
    // the end marker.
    EXPECT_EQ(pos1, CElementPos(end, 0));
    EXPECT_EQ(pos2, CElementPos(end, 0));
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c EOD))");
}

TEST_F(ElementsChildList, SplitAndMergeWithUndo)
{
    CComposite* second = nullptr;
    // At the first child nothing is split.
    CEditTransaction& t0 = Recording();
    // A split before a would leave an empty first half. The call returns box itself, keeps second
    // null and records nothing.
    EXPECT_EQ(box->SplitAtChild(leaf[0], second, &t0), box);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(record->HasActions());

    box->SetName("named");
    CEditTransaction& t = Recording();
    // The child given starts the second half: a stays in the first, b and c go to the second. The
    // name goes to the first half alone, so it does not appear twice in the page.
    CComposite* first = box->SplitAtChild(leaf[1], second, &t);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Describe(top), "top(box(a) box(b c))");
    EXPECT_EQ(first->GetName(), CString("named"));
    EXPECT_TRUE(second->GetName().IsEmpty());
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    // The very same object has to come back, not an equal one, since other pointers to box, like
    // the fixture's, are still in use.
    EXPECT_EQ(top->GetFirstChild(), box);
    record->Redo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a) box(b c))");

    // Merge the two halves back into a new container, then undo: the halves come back with
    // their names.
    second->SetName("second");
    auto* merged = static_cast<CComposite*>(first->Clone());
    // A record of its own lets the merge be undone and redone while the split stays done.
    std::unique_ptr<CPageUndoRecord> mergeRecord = std::make_unique<CPageUndoRecord>();
    {
        CEditTransaction mt(mergeRecord.get());
        first->MergeWithNextInto(merged, &mt);
    }
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    mergeRecord->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a) box(b c))");
    EXPECT_EQ(second->GetName(), CString("second"));
    mergeRecord->Redo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    mergeRecord.reset();
    record.reset();
    // The five are now top, merged, a, b and c. The fixture's box was replaced and freed with the
    // records, so TearDown relies on top only.
    EXPECT_EQ(g_liveTestNodes, 5);
}

TEST_F(ElementsChildList, SplitKeepingEndsRestoresOwnEndMarker)
{
    auto* end = new CEOD();
    box->AppendChild(end, nullptr);
    // Clone gives a container without the children, so each half needs an end marker of its own.
    auto* first = static_cast<CComposite*>(box->Clone());
    auto* second = static_cast<CComposite*>(box->Clone());
    first->AppendChild(new CEOD(), nullptr);
    second->AppendChild(new CEOD(), nullptr);
    CEditTransaction& t = Recording();
    // Children before index 1 go to the first half and the rest to the second. The end marker of
    // box goes to neither; it stays with box, which is why undo can bring back the same one.
    box->SplitIntoKeepingEnds(first, second, 1, &t);
    EXPECT_EQ(Describe(top), "top(box(a EOD) box(b c EOD))");
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c EOD))");
    EXPECT_EQ(box->GetLastChild(), end);
    record->Redo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a EOD) box(b c EOD))");
    // Undone once more so that box is in the tree again and the two halves are freed with the
    // record.
    record->Undo(nullptr);
    record.reset();
}

TEST_F(ElementsChildList, DissolveWrapAndReplaceContainer)
{
    CEditTransaction& t = Recording();
    auto* wrapper = new TestBox("quote", BlockQuote);
    // The wrapper takes b's place in the list and b becomes its child. Dissolve below is the
    // reverse: the child moves up and the wrapper leaves the tree.
    ASSERT_TRUE(wrapper->WrapNode(leaf[1], &t));
    EXPECT_EQ(Describe(top), "top(box(a quote(b) c))");
    wrapper->Dissolve(&t);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    auto* replacement = new TestBox("new");
    box->ReplaceWithContainer(replacement, &t);
    EXPECT_EQ(Describe(top), "top(new(a b c))");
    // Wrapping, dissolving and replacing went through one transaction, so a single undo takes back
    // all three.
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    record->Redo(nullptr);
    EXPECT_EQ(Describe(top), "top(new(a b c))");
    record->Undo(nullptr);
    record.reset();
    EXPECT_EQ(g_liveTestNodes, 5);

    // A container that refuses the node and every ancestor: nothing is wrapped.
    auto* picky = new TestBox("picky");
    picky->m_refuseAll = true;
    EXPECT_FALSE(picky->WrapNode(leaf[0], nullptr));
    // It never entered the tree and no transaction was given, so it still belongs to the test.
    delete picky;
    // One that refuses leaves climbs to the first container it may hold.
    auto* blocks = new TestBox("blocks");
    blocks->m_refuse = ElementType::Element;
    // The leaf is refused, so its parent is tried next: box is accepted and wrapped whole.
    EXPECT_TRUE(blocks->WrapNode(leaf[0], nullptr));
    EXPECT_EQ(Describe(top), "top(blocks(box(a b c)))");
}

TEST_F(ElementsChildList, UnwrapRangeDissolvesTheMiddle)
{
    CEditTransaction& t = Recording();
    // The range is b alone. Box is split around it, and b moves up to stand in top between the two
    // halves.
    box->UnwrapRange(leaf[1], leaf[1], &t);
    EXPECT_EQ(Describe(top), "top(box(a) b box(c))");
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    record.reset();
}

TEST_F(ElementsChildList, SplitBranchAtTextRun)
{
    // top( box( para("hello") ) ), split at "he|llo" up to box.
    auto* para = new TestBox("para");
    auto* run = new CTString("hello");
    para->AppendChild(run, nullptr);
    // Removed without a transaction, the leaves belong to nobody and are deleted below; leaf[] is
    // not usable after that.
    box->RemoveAllChildren(nullptr);
    for (TestLeaf* l : leaf)
        delete l;
    box->AppendChild(para, nullptr);
    CElementPos pos(run, 2);
    CEditTransaction& t = Recording();
    // The split starts in the run and goes up through para to box, which is split as well, while
    // top just gains a child. The position is passed to be changed: it ends at the start of the
    // second run.
    run->SplitBranchAt(pos, &t, box);
    EXPECT_EQ(Describe(top), "top(box(para(\"he\")) box(para(\"llo\")))");
    ASSERT_NE(pos.m_pElement, nullptr);
    EXPECT_EQ(static_cast<CTString*>(pos.m_pElement)->GetText(), CString("llo"));
    EXPECT_EQ(pos.m_nOffset, 0);
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(para(\"hello\")))");
    record.reset();
    // Three are top, box and para. The text runs are not test nodes and are not in this count.
    EXPECT_EQ(g_liveTestNodes, 3);
}

TEST_F(ElementsChildList, MarkPathToMarksTheRange)
{
    // top( box(a b c) other(d e) ): from b to d.
    auto* other = new TestBox("other");
    auto* d = new TestLeaf("d");
    auto* e = new TestLeaf("e");
    other->AppendChild(d, nullptr);
    other->AppendChild(e, nullptr);
    top->AppendChild(other, nullptr);
    // Marks from b on in document order up to d and returns the nearest container of both ends,
    // which is top. The leaves outside the range, a and e, stay unmarked.
    EXPECT_EQ(leaf[1]->MarkPathTo(d), top);
    EXPECT_FALSE(leaf[0]->GetMarkFlag());
    EXPECT_TRUE(leaf[1]->GetMarkFlag());
    EXPECT_TRUE(leaf[2]->GetMarkFlag());
    EXPECT_TRUE(d->GetMarkFlag());
    EXPECT_FALSE(e->GetMarkFlag());
    EXPECT_FALSE(box->IsMarked()); // a is not marked: the box is not wholly selected
    top->ClearMark();
    EXPECT_FALSE(d->GetMarkFlag());

    // The same leaf: itself; an image in a link marks the link too.
    EXPECT_EQ(leaf[0]->MarkPathTo(leaf[0]), leaf[0]);
    auto* link = new TestBox("link", ElementType::Anchor);
    auto* image = new TestLeaf("img", ElementType::Image);
    link->AppendChild(image, nullptr);
    top->AppendChild(link, nullptr);
    // The result is the link, not the image, because the link around it is taken in too.
    EXPECT_EQ(image->MarkPathTo(image), link);
    EXPECT_TRUE(link->IsMarked());
}

TEST_F(ElementsChildList, InsertNodeNextToSplitsARefusingContainer)
{
    // box refuses blocks: a block inserted after a goes between two halves of box.
    box->m_refuse = ElementType::BlockQuote;
    auto* quote = new TestBox("quote", ElementType::BlockQuote);
    CElementPos pos;
    CEditTransaction& t = Recording();
    // Box may not hold the quote, so it is split behind a and the quote goes into top between the
    // halves.
    box->InsertNodeNextTo(quote, leaf[0], true, &pos, &t);
    EXPECT_EQ(Describe(top), "top(box(a) quote() box(b c))");
    record->Undo(nullptr);
    EXPECT_EQ(Describe(top), "top(box(a b c))");
    record.reset();
    EXPECT_EQ(g_liveTestNodes, 5);
}

TEST_F(ElementsChildList, MoveChildrenFromKeepsOrder)
{
    auto* source = new TestBox("src");
    auto* x = new TestLeaf("x");
    auto* y = new TestLeaf("y");
    source->AppendChild(x, nullptr);
    source->AppendChild(y, nullptr);
    for (bool after : {true, false}) {
        SCOPED_TRACE(after);
        // Goes in as the child to insert next to and comes out as the last node moved, y, for both
        // directions.
        CHtmlNode* child = leaf[1];
        CElementPos pos;
        CEditTransaction& t = Recording();
        box->MoveChildrenFrom(child, after, source, &pos, &t);
        EXPECT_EQ(Describe(box), after ? "box(a b x y c)" : "box(a x y b c)");
        EXPECT_EQ(child, y);
        EXPECT_TRUE(source->IsEmpty());
        // Undo puts the moved children out of the tree (taking them from the source recorded
        // nothing); they go back to the source by hand.
        record->Undo(nullptr);
        EXPECT_EQ(Describe(box), "box(a b c)");
        // Has to come before record.reset(): with no parent, x and y would be freed along with the
        // record that holds them.
        source->AppendChild(x, nullptr);
        source->AppendChild(y, nullptr);
        record.reset();
    }
    // The source was never put under top, so TearDown would not free it.
    FreeTree(source);
}

TEST_F(ElementsChildList, ContentSiblingsAndPositionsPastAContainer)
{
    auto* next = new TestBox("next");
    auto* d = new TestLeaf("d");
    next->AppendChild(d, nullptr);
    auto* end = new CEOD();
    top->AppendChild(next, nullptr);
    top->AppendChild(end, nullptr);
    EXPECT_EQ(box->GetNextContentSibling(), next);
    EXPECT_EQ(next->GetNextContentSibling(), nullptr); // the end marker ends the walk
    EXPECT_EQ(top->CountContentChildren(), 2);

    CElementPos pos(leaf[2], 1);
    // The end of c is the last place in box, so the position goes on to the first place after box,
    // the start of d inside the next container.
    box->MovePositionPastChild(&pos);
    EXPECT_EQ(pos, CElementPos(d, 0));
    CElementPos elsewhere(d, 0);
    box->MovePositionPastChild(&elsewhere); // not a child of box: unchanged
    EXPECT_EQ(elsewhere, CElementPos(d, 0));
    CElementPos first, last;
    ASSERT_TRUE(top->GetFirstPosition(first));
    ASSERT_TRUE(top->GetLastPosition(last));
    EXPECT_EQ(first, CElementPos(leaf[0], 0));
    // The end marker counts as a position here, though CountContentChildren leaves it out.
    EXPECT_EQ(last, CElementPos(end, 0));
}

TEST_F(ElementsChildList, FormControlsAndBlankText)
{
    auto* form = new TestBox("form", ElementType::Form);
    auto* edit = new TestLeaf("edit", ElementType::FormControl);
    auto* check = new TestLeaf("check", ElementType::FormControl);
    auto* inner = new TestBox("inner");
    inner->AppendChild(check, nullptr);
    form->AppendChild(edit, nullptr);
    form->AppendChild(inner, nullptr);
    top->AppendChild(form, nullptr);
    // Null starts the search from the beginning. It then goes in document order and enters
    // containers: check is found inside inner, after edit.
    EXPECT_EQ(top->FindNextFormControl(nullptr), edit);
    EXPECT_EQ(top->FindNextFormControl(edit), check);
    EXPECT_EQ(top->FindNextFormControl(check), nullptr);
    EXPECT_EQ(check->GetEnclosingForm(), form);
    // The answer is the direct child of top on the way down to check, so form and not inner.
    EXPECT_EQ(top->FindChildContaining(check), form);

    auto* blank = new TestBox("blank");
    blank->AppendChild(new CTString("  "), nullptr);
    blank->AppendChild(new CEOD(), nullptr);
    top->AppendChild(blank, nullptr);
    EXPECT_TRUE(blank->IsAllTextBlank());
    blank->AppendChild(new CTString(" x"), nullptr);
    EXPECT_FALSE(blank->IsAllTextBlank());
    // The leaves of box are not text, yet it does not pass as blank: a container with other
    // content is not empty space.
    EXPECT_FALSE(box->IsAllTextBlank());
}

TEST_F(ElementsChildList, DiscardingATreeSparesNodesUndoStillHolds)
{
    CEditTransaction& t = Recording();
    auto* x = new TestLeaf("x");
    box->AppendChild(x, &t); // the action holds x
    // Deletes box with a, b and c, so box and leaf[] dangle from here. The leaf x is only
    // detached, because the undo action still has a reference to it.
    top->DeleteAllChildren();
    EXPECT_EQ(g_liveTestNodes, 2); // top and x
    EXPECT_FALSE(x->HasParent());
    record.reset();
    EXPECT_EQ(g_liveTestNodes, 1);
    // A fresh box for TearDown.
    box = new TestBox("box");
    top->AppendChild(box, nullptr);
}
