// Page elements: the parent's list keeps a node, undo actions count their references beside it.

#include "elements/Composite.h"
#include "elements/EditTransaction.h"
#include "elements/Element.h"
#include "elements/UndoRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
std::string g_log; // "<label>;" as each node is destroyed

class Box : public CComposite
{
public:
    explicit Box(std::string label) : m_label(std::move(label)) {}
    // Its children are let go before the container's own destructor runs.
    ~Box() override { g_log += m_label + (GetChildren().empty() ? ";" : "(children left);"); }
    CHtmlNode* Clone() const override { return new Box(m_label); }
    bool CanContain(const CHtmlNode*) const override { return true; }

    std::string m_label;
};

class Leaf : public CElement
{
public:
    explicit Leaf(std::string label) : m_label(std::move(label)) {}
    ~Leaf() override { g_log += m_label + ";"; }
    CHtmlNode* Clone() const override { return new Leaf(m_label); }

    std::string m_label;
};

class StructureNodeRefs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        box = new Box("box");
        for (const char* label : {"a", "b", "c"})
            box->AppendChild(leaf[label[0] - 'a'] = new Leaf(label), nullptr);
    }

    Box* box = nullptr;
    Leaf* leaf[3] = {};
};
} // namespace

TEST_F(StructureNodeRefs, AReferenceOnANodeInAListNeverFreesIt)
{
    {
        CRefPtr<CHtmlNode> held(leaf[1]);
        EXPECT_EQ(leaf[1]->GetRefCount(), 1);
    }
    // Count 0 again, but its list still holds it.
    EXPECT_EQ(g_log, "");
    EXPECT_EQ(leaf[1]->GetParent(), box);
    EXPECT_EQ(box->IndexOfChild(leaf[1]), 1);
    EXPECT_FALSE(leaf[1]->FreeIfUnreferenced());
    EXPECT_TRUE(box->FreeIfUnreferenced());
    EXPECT_EQ(g_log, "a;b;c;box;");
}

TEST_F(StructureNodeRefs, AnUndoRecordKeepsARemovedNodeUntilItGoes)
{
    auto record = std::make_unique<CPageUndoRecord>();
    {
        CEditTransaction transaction(record.get());
        box->RemoveChildAt(leaf[1], &transaction);
    }
    EXPECT_FALSE(leaf[1]->HasParent());
    EXPECT_EQ(leaf[1]->GetRefCount(), 1);
    EXPECT_EQ(g_log, "");
    record.reset();
    EXPECT_EQ(g_log, "b;");
    box->FreeIfUnreferenced();
    EXPECT_EQ(g_log, "b;a;c;box;");
}

TEST_F(StructureNodeRefs, AContainersLastReleaseLetsItsChildrenGoFirst)
{
    CRefPtr<CHtmlNode> heldLeaf(leaf[2]);
    CRefPtr<CHtmlNode> heldBox(box);
    heldBox.reset();
    // The children nobody holds go with the container, before its destructor; a held one lives
    // on without a parent.
    EXPECT_EQ(g_log, "a;b;box;");
    EXPECT_FALSE(leaf[2]->HasParent());
    EXPECT_EQ(leaf[2]->GetRefCount(), 1);
    heldLeaf.reset();
    EXPECT_EQ(g_log, "a;b;box;c;");
}
