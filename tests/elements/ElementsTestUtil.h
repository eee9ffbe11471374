#pragma once
// Small element classes for the element-model tests: a container and a leaf of any type code,
// each with a label for describing trees, and a count of live objects to show what is freed.

#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/TString.h"

#include <string>

inline int g_liveTestNodes = 0;

class TestBox : public CComposite
{
public:
    explicit TestBox(std::string label, std::uint32_t code = 0) : m_label(std::move(label))
    {
        if (code) SetType(code);
        ++g_liveTestNodes;
    }
    TestBox(const TestBox& other)
        : CComposite(other), m_label(other.m_label), m_refuse(other.m_refuse), m_refuseAll(other.m_refuseAll)
    {
        ++g_liveTestNodes;
    }
    ~TestBox() override { --g_liveTestNodes; }
    CHtmlNode* Clone() const override { return new TestBox(*this); }
    bool CanContain(const CHtmlNode* node) const override
    {
        return !m_refuseAll && (!m_refuse || !node->IsType(m_refuse));
    }

    std::string m_label;
    std::uint32_t m_refuse = 0; // a type this box will not hold (0: holds anything)
    bool m_refuseAll = false;
};

class TestLeaf : public CElement
{
public:
    explicit TestLeaf(std::string label, std::uint32_t code = 0) : m_label(std::move(label))
    {
        if (code) SetType(code);
        ++g_liveTestNodes;
    }
    TestLeaf(const TestLeaf& other) : CElement(other), m_label(other.m_label) { ++g_liveTestNodes; }
    ~TestLeaf() override { --g_liveTestNodes; }
    CHtmlNode* Clone() const override { return new TestLeaf(*this); }

    std::string m_label;
};

// "label(child child ...)" for a container, the label for a leaf, '"text"' for a text run.
inline std::string Describe(const CHtmlNode* node)
{
    if (!node) return "null";
    if (auto* run = dynamic_cast<const CTString*>(node)) return "\"" + run->GetText().str() + "\"";
    if (auto* leaf = dynamic_cast<const TestLeaf*>(node)) return leaf->m_label;
    if (dynamic_cast<const CEOD*>(node)) return "EOD";
    auto* box = dynamic_cast<const TestBox*>(node);
    std::string out = box ? box->m_label : std::string("?");
    out += "(";
    bool first = true;
    for (const CHtmlNode* child : static_cast<const CComposite*>(node)->GetChildren()) {
        if (!first) out += " ";
        first = false;
        // The parent links must agree with the lists.
        if (child->GetParent() != node) out += "!";
        out += Describe(child);
    }
    return out + ")";
}

// Frees a test tree (top must be detached).
inline void FreeTree(CComposite* top)
{
    top->DeleteAllChildren();
    top->FreeIfUnreferenced();
}
