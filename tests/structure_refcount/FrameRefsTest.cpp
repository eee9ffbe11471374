// The frames designer's tree: each place in the tree holds its pane or node through a
// CFrameTreePtr, which lets it go detached; undo steps count their references beside that.

#include "elements/UndoHistory.h"
#include "elements/frames/FrameActions.h"
#include "elements/frames/FramesetElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
std::string g_frameLog; // "<label>;" as each counted pane or node is destroyed

class CountedNode : public CEmptyFrameNode
{
public:
    CountedNode(CFramesetElement* element, std::string label) : CEmptyFrameNode(element), m_label(std::move(label)) {}
    ~CountedNode() override { g_frameLog += m_label + ";"; }
    std::string m_label;
};

class CountedPane : public CFramePane
{
public:
    CountedPane(CFramesetElement* element, std::string label)
        : CFramePane(element, CFrameSizeEntry{}, MakeFrameTreeItem<CountedNode>(element, label + ".node")),
          m_label(std::move(label))
    {
    }
    ~CountedPane() override { g_frameLog += m_label + ";"; }
    std::string m_label;
};

class StructureFrameRefs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_frameLog.clear();
        factory.m_pHistory = &history;
        element.reset(new CFramesetElement(1, std::vector<CFrameSizeEntry>(2), factory, ""));
    }
    CFramesetNode* Top() const { return element->GetRoot()->GetTop(); }
    std::unique_ptr<CFramesetUndoRecord> Record()
    {
        return std::make_unique<CFramesetUndoRecord>(element.get(), nullptr);
    }

    CUndoHistory history;
    CFramesFactory factory;
    CRefPtr<CFramesetElement> element;
};
} // namespace

TEST_F(StructureFrameRefs, ARemovedPaneLivesUntilTheLastStepThatHoldsItGoes)
{
    auto* pane = new CountedPane(element.get(), "pane");
    auto inserted = Record();
    Top()->InsertPaneAfter(pane, nullptr, inserted.get());
    auto removed = Record();
    Top()->RemovePane(pane, removed.get());
    EXPECT_TRUE(pane->m_bDetached);
    EXPECT_EQ(pane->GetRefCount(), 2);
    EXPECT_EQ(Top()->IndexOf(pane), -1);
    inserted.reset();
    EXPECT_EQ(g_frameLog, "");
    // Undone, the pane is back in the tree: the tree keeps it when the step goes.
    removed->Undo(nullptr);
    EXPECT_EQ(Top()->IndexOf(pane), 0);
    removed.reset();
    EXPECT_EQ(g_frameLog, "");
    EXPECT_EQ(pane->GetRefCount(), 0);
    element.reset(); // the tree frees it, and its content with it
    EXPECT_EQ(g_frameLog, "pane;pane.node;");
}

TEST_F(StructureFrameRefs, PanesAStepHoldsOutliveTheirFrameset)
{
    auto* kept = new CountedPane(element.get(), "kept");
    auto* dropped = new CountedPane(element.get(), "dropped");
    Top()->InsertPaneAfter(kept, nullptr, nullptr);
    Top()->InsertPaneAfter(dropped, kept, nullptr);
    CRefPtr<CFramePane> step(kept); // as an undo step would
    element.reset();
    EXPECT_EQ(g_frameLog, "dropped;dropped.node;");
    EXPECT_TRUE(kept->m_bDetached);
    EXPECT_EQ(kept->m_pParent, nullptr);
    step.reset();
    EXPECT_EQ(g_frameLog, "dropped;dropped.node;kept;kept.node;");
}

TEST_F(StructureFrameRefs, AContentSwappedOutLivesWhileItsStepHoldsIt)
{
    CFramePane* pane = Top()->GetPanes()[0];
    pane->SetContent(MakeFrameTreeItem<CountedNode>(element.get(), "old"), nullptr).reset();
    EXPECT_EQ(g_frameLog, ""); // the empty container it replaced was not counted
    auto step = Record();
    CRefPtr<CFrameNode> previous = pane->SetContent(MakeFrameTreeItem<CountedNode>(element.get(), "new"), step.get());
    EXPECT_EQ(previous->GetRefCount(), 2); // the answer and the step
    previous.reset();
    step->Undo(nullptr); // "old" back in the pane, "new" held by the step alone
    EXPECT_EQ(static_cast<CountedNode*>(pane->GetContent())->m_label, "old");
    EXPECT_EQ(g_frameLog, "");
    step.reset();
    EXPECT_EQ(g_frameLog, "new;");
    element.reset();
    EXPECT_EQ(g_frameLog, "new;old;");
}
