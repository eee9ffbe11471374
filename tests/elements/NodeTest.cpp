/*
 * Checks the base behaviour of element nodes: reference counts and ownership, tree and leaf walks,
 * dirty marks, anchor names and replacing a node with undo. Most tests build the same small tree
 * and follow its nodes by pointer, while names go into the list of the page that holds the node. A
 * node is freed only when it is both detached and unreferenced, so tests that take nodes out of a
 * tree have to release them. The count of live test nodes must be back at zero after each test.
 */
#include "ElementsTestUtil.h"

#include "elements/EditTransaction.h"
#include "elements/MemoryFormatter.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoRecord.h"

#include <gtest/gtest.h>

using namespace ElementType;

namespace {
// A page-like tree:  doc( list( item(a b) item(c) ) text(d) EOD )
struct SampleTree
{
    // Five boxes and four leaves make 9 counted nodes; the end marker is a CEOD and does not enter
    // g_liveTestNodes. The live counts in the tests below start from this 9.
    TestBox* doc = new TestBox("doc", HTMLDoc);
    TestBox* list = new TestBox("list", GenericList);
    TestBox* item1 = new TestBox("item1", ListItem);
    TestBox* item2 = new TestBox("item2", ListItem);
    TestBox* text = new TestBox("text", Text);
    TestLeaf* a = new TestLeaf("a");
    TestLeaf* b = new TestLeaf("b");
    TestLeaf* c = new TestLeaf("c");
    TestLeaf* d = new TestLeaf("d");
    CEOD* eod = new CEOD();

    SampleTree()
    {
        item1->AppendChild(a, nullptr);
        item1->AppendChild(b, nullptr);
        item2->AppendChild(c, nullptr);
        list->AppendChild(item1, nullptr);
        list->AppendChild(item2, nullptr);
        text->AppendChild(d, nullptr);
        doc->AppendChild(list, nullptr);
        doc->AppendChild(text, nullptr);
        doc->AppendChild(eod, nullptr);
    }
    // Frees only what still hangs under doc. Nodes a test has taken out are its own to free, and
    // doc must have no parent at this point.
    ~SampleTree() { FreeTree(doc); }
};

class ElementsNode : public ::testing::Test
{
protected:
    // Starts each test from zero, so that a leak in one test does not fail the next.
    void SetUp() override { g_liveTestNodes = 0; }
    void TearDown() override
    {
        // The page is a fixture member and outlives TearDown, so its children have to be freed by
        // hand before the count is checked.
        m_page.DeleteAllChildren();
        EXPECT_EQ(g_liveTestNodes, 0) << "test nodes leaked or freed twice";
    }
    // Names register in the page that holds the node.
    CHTMLDoc m_page;
    // Bound to the page's own list, so it shows every change at once. It has to be declared after
    // m_page, which must exist when the reference is set.
    std::list<CString>& m_names = m_page.GetNameList();
};
} // namespace

TEST_F(ElementsNode, FreshNodeState)
{
    TestLeaf leaf("x");
    EXPECT_EQ(leaf.GetRefCount(), 0);
    EXPECT_EQ(leaf.GetFlags(), 0x1Fu);
    EXPECT_TRUE(leaf.TakesCaret());
    EXPECT_FALSE(leaf.HasParent());
    EXPECT_TRUE(leaf.GetName().IsEmpty());
    // A leaf has content at offset 0 only; offset 1 is already past it.
    EXPECT_TRUE(leaf.HasContentAt(CElementPos(&leaf, 0)));
    EXPECT_FALSE(leaf.HasContentAt(CElementPos(&leaf, 1)));
    // 0x1F to 0x1D clears just the bit 0x02, which is therefore the one TakesCaret depends on.
    leaf.SetFlags(0x1D);
    EXPECT_FALSE(leaf.TakesCaret());
}

TEST_F(ElementsNode, CloneCopiesFlagsAndParentButNotCount)
{
    SampleTree t;
    t.a->SetName("here");
    t.a->SetMark(true);
    t.a->SetFlags(0x11);
    // Raises the original's count to 1, so a clone that copied the count would not show 0.
    t.a->AddRef();
    CHtmlNode* copy = t.a->Clone();
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_EQ(copy->GetParent(), t.item1); // until it is inserted somewhere
    EXPECT_TRUE(copy->GetMarkFlag());
    EXPECT_EQ(copy->GetFlags(), 0x11u);
    EXPECT_EQ(copy->GetName(), CString("here"));
    EXPECT_EQ(copy->GetTypeCode(), t.a->GetTypeCode());
    t.a->Release(); // still in item1: not freed
    // The copy names item1 as its parent but is not in item1's child list. The link has to be
    // cleared first, as a node with a parent is not freed.
    copy->SetParent(nullptr);
    copy->FreeIfUnreferenced();
}

TEST_F(ElementsNode, ReleaseFreesOnlyDetachedNodes)
{
    SampleTree t;
    t.c->AddRef();
    t.c->Release(); // still in item2: not freed even at count 0
    EXPECT_EQ(t.item2->GetFirstChild(), t.c);
    EXPECT_EQ(g_liveTestNodes, 9);

    // The reference is taken before the removal, so the Release below drops the last one on a
    // detached node and frees it: 9 nodes become 8.
    t.c->AddRef();
    t.item2->RemoveChildAt(t.c, nullptr);
    EXPECT_EQ(g_liveTestNodes, 9); // removal alone never frees
    t.c->Release();
    EXPECT_EQ(g_liveTestNodes, 8);
}

TEST_F(ElementsNode, FreedContainerKeepsReferencedChildren)
{
    SampleTree t;
    t.item1->AddRef();
    // With the reference taken above, item1 outlives its removal, and the later Release is what
    // destroys it.
    t.list->RemoveChildAt(t.item1, nullptr);
    t.a->AddRef(); // as an undo action would
    t.item1->Release();
    // item1 and b are gone; a lives on, detached.
    EXPECT_EQ(g_liveTestNodes, 7);
    // The dying container clears the parent link of a child it leaves alive; otherwise a would
    // point at freed memory.
    EXPECT_FALSE(t.a->HasParent());
    t.a->Release();
    // Left are doc, list, item2, text, c and d, which the tree's destructor frees.
    EXPECT_EQ(g_liveTestNodes, 6);
}

TEST_F(ElementsNode, SiblingsAncestorsAndDepths)
{
    SampleTree t;
    EXPECT_EQ(t.a->GetNextSibling(), t.b);
    EXPECT_EQ(t.b->GetNextSibling(), nullptr);
    EXPECT_EQ(t.a->GetPrevSibling(), nullptr);
    EXPECT_EQ(t.item2->GetPrevSibling(), t.item1);
    EXPECT_EQ(t.doc->GetNextSibling(), nullptr);
    EXPECT_EQ(t.c->FindAncestor(GenericList), t.list);
    EXPECT_EQ(t.c->FindAncestor(Text), nullptr);
    EXPECT_EQ(t.c->GetHtmlDoc(), t.doc);
    EXPECT_EQ(t.doc->GetHtmlDoc(), t.doc);
    EXPECT_EQ(t.c->GetEnclosingListItem(), t.item2);
    // The depth counts the lists around a node and the node itself if it is a list: c and list
    // both give 1, d under text gives 0.
    EXPECT_EQ(t.c->GetListDepth(), 1);
    EXPECT_EQ(t.list->GetListDepth(), 1);
    EXPECT_EQ(t.d->GetListDepth(), 0);
    EXPECT_TRUE(t.c->IsInListOfType(GenericList));
    EXPECT_FALSE(t.c->IsInListOfType(OrderList));
}

TEST_F(ElementsNode, CommonAncestorAndContainer)
{
    SampleTree t;
    CHtmlNode::Path pathA, pathB;
    // Each path leads from the child of the common ancestor down to the node, without the ancestor
    // itself: for a under list that is item1, a.
    EXPECT_EQ(CHtmlNode::FindCommonAncestor(t.a, t.c, pathA, pathB), t.list);
    ASSERT_EQ(pathA.size(), 2u);
    EXPECT_EQ(pathA[0], t.item1);
    EXPECT_EQ(pathA[1], t.a);
    ASSERT_EQ(pathB.size(), 2u);
    EXPECT_EQ(pathB[0], t.item2);
    EXPECT_EQ(CHtmlNode::FindCommonAncestor(t.a, t.d, pathA, pathB), t.doc);
    // For one and the same node the answer is its parent, not the node.
    EXPECT_EQ(CHtmlNode::FindCommonContainer(t.a, t.a), t.item1);
    EXPECT_EQ(CHtmlNode::FindCommonContainer(t.a, t.b), t.item1);
}

TEST_F(ElementsNode, MarkRangeDirtyMarksOnlyTheRange)
{
    SampleTree t;
    // From b to d: b, item2 (and c), text (and d), with their containers on the way.
    EXPECT_EQ(CHtmlNode::MarkRangeDirty(t.b, t.d), t.doc);
    EXPECT_FALSE(t.a->IsDirty());
    EXPECT_TRUE(t.b->IsDirty());
    EXPECT_TRUE(t.item1->IsDirty());
    EXPECT_TRUE(t.item2->IsDirty());
    EXPECT_TRUE(t.c->IsDirty());
    EXPECT_TRUE(t.d->IsDirty());
    EXPECT_TRUE(t.doc->IsDirty());
    EXPECT_FALSE(t.eod->IsDirty());
}

TEST_F(ElementsNode, LeafWalksSkipUnknownLeaves)
{
    SampleTree t;
    EXPECT_EQ(t.b->GetNextLeaf(), t.c);
    EXPECT_EQ(t.c->GetNextLeaf(), t.d);
    EXPECT_EQ(t.d->GetPrevLeaf(), t.c);
    EXPECT_EQ(t.a->GetPrevLeaf(), nullptr);
    EXPECT_EQ(t.eod->GetNextLeaf(), nullptr);
    auto* unknown = new TestLeaf("?", Unknown);
    // Unknown now stands between c and d, so the plain walk would stop at it, while the skipping
    // walks pass over it in both directions.
    t.item2->AppendChild(unknown, nullptr);
    EXPECT_EQ(t.c->GetNextLeafSkipUnknown(), t.d);
    EXPECT_EQ(t.d->GetPrevLeafSkipUnknown(), t.c);
    EXPECT_EQ(t.b->GetNextLeafSkipUnknown(), t.c);
    EXPECT_EQ(t.list->FirstLeaf(), t.a);
    EXPECT_EQ(t.list->LastLeaf(), unknown);
    EXPECT_EQ(t.list->LastLeafSkipUnknown(), t.c);
}

TEST_F(ElementsNode, AnchorNamesListedPerRegistration)
{
    auto* x = new TestLeaf("x");
    m_page.AppendChild(x, nullptr);
    x->SetName("top");
    x->RegisterName();
    // Registering twice lists the name twice, and each UnregisterName takes out one entry only.
    x->RegisterName();
    EXPECT_EQ(m_names.size(), 2u);
    x->UnregisterName();
    EXPECT_EQ(m_names, std::list<CString>{"top"});

    // Case counts: "Top" is another name.
    auto* y = new TestLeaf("y");
    m_page.AppendChild(y, nullptr);
    y->SetName("Top");
    // y was never registered; a comparison without case would wrongly take out "top" here.
    y->UnregisterName();
    EXPECT_EQ(m_names.size(), 1u);

    // A node outside any page registers nowhere; another page keeps its own list.
    TestLeaf loose("loose");
    loose.SetName("elsewhere");
    loose.RegisterName();
    CHTMLDoc other;
    auto* z = new TestLeaf("z");
    other.AppendChild(z, nullptr);
    z->SetName("cell");
    z->RegisterName();
    EXPECT_EQ(m_names, std::list<CString>{"top"});
    EXPECT_EQ(other.GetNameList(), std::list<CString>{"cell"});
    // TearDown empties only m_page, so z has to be freed here.
    other.DeleteAllChildren();

    // A rule or the end marker carries no name.
    TestLeaf rule("hr", HorRule);
    rule.SetName("r");
    EXPECT_TRUE(rule.GetName().IsEmpty());
}

TEST_F(ElementsNode, RegisterUndoableWaitsForRedo)
{
    auto* xp = new TestLeaf("x");
    m_page.AppendChild(xp, nullptr);
    TestLeaf& x = *xp;
    x.SetName("n");
    CPageUndoRecord record;
    CEditTransaction recording(&record);
    // With a recording transaction this only adds an action; the name enters the list when the
    // record is redone.
    x.RegisterNameUndoable(&recording);
    EXPECT_TRUE(m_names.empty());
    EXPECT_EQ(record.GetActionCount(), 1);
    record.Redo(nullptr);
    EXPECT_EQ(m_names, std::list<CString>{"n"});
    record.Undo(nullptr);
    EXPECT_TRUE(m_names.empty());

    // Without a transaction the name is registered at once.
    x.RegisterNameUndoable(nullptr);
    EXPECT_EQ(m_names.size(), 1u);
    // Unlike registering, an undoable removal takes effect at once, even while recording.
    x.UnregisterNameUndoable(&recording);
    EXPECT_TRUE(m_names.empty());
}

TEST_F(ElementsNode, ReplaceWithKeepsOldNodeForUndo)
{
    SampleTree t;
    // The tree hangs under m_page so that its names have a page to register in.
    m_page.AppendChild(t.doc, nullptr);
    t.c->SetName("old");
    t.c->RegisterName();
    auto* fresh = new TestLeaf("e");
    fresh->SetName("new");
    {
        // The inner block decides when the record dies. Until then it keeps the replaced leaf
        // alive: 9 nodes plus the new one make 10.
        CPageUndoRecord record;
        CEditTransaction transaction(&record);
        t.c->ReplaceWith(fresh, &transaction);
        EXPECT_EQ(Describe(t.item2), "item2(e)");
        EXPECT_FALSE(t.c->HasParent());
        // ReplaceWith itself moves the names: the old leaf's name goes out, and the new leaf's
        // comes in without a call to RegisterName.
        EXPECT_EQ(m_names, std::list<CString>{"new"});
        ASSERT_EQ(transaction.GetChangedElements().size(), 1u);
        EXPECT_EQ(transaction.GetChangedElements()[0], t.item2);

        record.Undo(nullptr);
        EXPECT_EQ(Describe(t.item2), "item2(c)");
        EXPECT_EQ(m_names, std::list<CString>{"old"});
        record.Redo(nullptr);
        EXPECT_EQ(Describe(t.item2), "item2(e)");
        EXPECT_EQ(g_liveTestNodes, 10);
    }
    // The record is gone: c, detached and unreferenced, is freed with it.
    EXPECT_EQ(g_liveTestNodes, 9);

    // Without an undo record the tree and the names change, nothing is recorded.
    auto* other = new TestLeaf("f");
    CEditTransaction quiet;
    fresh->ReplaceWith(other, &quiet);
    EXPECT_EQ(Describe(t.item2), "item2(f)");
    EXPECT_TRUE(m_names.empty());
    // A quiet ReplaceWith detaches the old leaf but does not free it, so that is left to the
    // caller.
    fresh->FreeIfUnreferenced();
    // The destructor of t needs doc detached, so it leaves the page first.
    m_page.RemoveChildAt(t.doc, nullptr);
}

TEST_F(ElementsNode, ScriptPagesKeepTextUnencoded)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // The extension is compared without case, and an empty path counts as an ordinary page, whose
    // text is encoded.
    const Case cases[] = {
        {"/web/page.QUIB", "a<b"},
        {"/web/page.quib", "a<b"},
        {"/web/page.html", "a&lt;b"},
        {"", "a&lt;b"},
    };
    for (const Case& c : cases) {
        CMemoryHtmlFormatter out(false);
        out.m_bScriptPage = CHtmlNode::IsScriptPagePath(c.path);
        EXPECT_EQ(CHtmlNode::EncodeForScriptPage("a<b", out), CString(c.expected)) << c.path;
    }
}

TEST_F(ElementsNode, WalkRangeInDocumentOrder)
{
    SampleTree t;
    std::string seen;
    auto record = [&](CHtmlNode* node) {
        // Cuts the description at the first bracket, so "item2(c)" adds "item2 "; a leaf has no
        // bracket and is added whole.
        seen += Describe(node).substr(0, Describe(node).find('(')) + " ";
        return true;
    };
    // Containers are visited when the walk enters them, before their children. item1, list and doc
    // begin before b and are not reported.
    EXPECT_TRUE(CHtmlNode::WalkRange(t.b, t.d, record));
    EXPECT_EQ(seen, "b item2 c text d ");
    seen.clear();
    // A callback that returns false ends the walk, and WalkRange passes that on as its own result.
    EXPECT_FALSE(CHtmlNode::WalkRange(t.a, t.d, [&](CHtmlNode* node) { return node != t.c; }));
}

TEST_F(ElementsNode, UnmarkFirstMarkedAndNames)
{
    SampleTree t;
    t.item1->SetMark(true);
    t.b->SetMark(true);
    // Leaves never answer, so nothing below a plain container is unmarked.
    EXPECT_FALSE(t.b->UnmarkFirstMarked());
    EXPECT_FALSE(t.list->UnmarkFirstMarked());
    EXPECT_TRUE(t.item1->GetMarkFlag());
    EXPECT_TRUE(t.b->GetMarkFlag());

    struct Case
    {
        std::uint32_t code;
        bool canHaveName;
    };
    // Code 0 leaves the type the leaf was constructed with.
    const Case cases[] = {{0, true}, {EOD, false}, {HorRule, false}, {Comment, false}, {Image, true}};
    for (const Case& c : cases) {
        TestLeaf leaf("n", c.code);
        // SetName is ignored by a node that cannot have a name, which is why GetName stays empty
        // in those cases.
        leaf.SetName("x");
        EXPECT_EQ(leaf.CanHaveName(), c.canHaveName) << std::hex << c.code;
        EXPECT_EQ(leaf.GetName().IsEmpty(), !c.canHaveName) << std::hex << c.code;
    }
    CEOD end;
    EXPECT_FALSE(end.CanHaveName());
    // The end marker never counts as empty and is not removed with a selection.
    EXPECT_FALSE(end.IsEmpty());
    EXPECT_FALSE(end.CanDeleteWithSelection());
}
