/*
 * Runs random edit scripts on real pages and checks that undo walks back through each state of the
 * page and that redo arrives at the final one. CEditor lists the nodes of the page, draws a kind
 * of edit and a fitting node, and makes the edit through the transaction it is given. The test
 * gives each step its own record, passes those with changes to a CUndoHistory and keeps the
 * written page after each. The history and the list of snapshots must therefore grow together, one
 * entry per kept step.
 */
#include "PageTestUtil.h"

#include "elements/Blocks.h"
#include "elements/CharFormat.h"
#include "elements/EditTransaction.h"
#include "elements/Lists.h"
#include "elements/TString.h"
#include "elements/UndoHistory.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace ElementType;

namespace {
// Adds a node before its children, so the list is in document order with the page itself first.
// The pointers hold only until the next edit, which may free nodes, so Edit collects them anew
// each time.
void Collect(CHtmlNode* node, std::vector<CHtmlNode*>& out)
{
    out.push_back(node);
    if (node->IsType(Composite))
        for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
            Collect(child, out);
}

// One random edit of the page inside the transaction; false when the page offered no place for
// the kind of edit drawn.
class CEditor
{
public:
    // The seed fixes the whole script, so a failure can be repeated from the page name and seed in
    // its message. The standard leaves the distribution's algorithm open, so another library may
    // give another script.
    CEditor(CHTMLDoc& page, unsigned seed) : m_page(page), m_random(seed) {}

    bool Edit(CEditTransaction& t)
    {
        std::vector<CHtmlNode*> nodes;
        Collect(&m_page, nodes);
        // Draws 0 to 11. The number 8 has no case of its own and reaches DeleteLeaf through the
        // default; a new kind of edit needs both a case and a higher count here.
        switch (Pick(12)) {
        case 9: return Indent(nodes, t);
        case 10: return LeaveList(nodes, t);
        case 11: return JoinItems(nodes, t);
        case 0: return InsertChar(nodes, t);
        case 1: return DeleteChar(nodes, t);
        case 2: return SplitRun(nodes, t);
        case 3: return SplitBlock(nodes, t);
        case 4: return JoinBlocks(nodes, t);
        case 5: return Format(nodes, t);
        case 6: return ParagraphFormat(nodes, t);
        case 7: return TypeIntoNewRun(nodes, t);
        default: return DeleteLeaf(nodes, t);
        }
    }

private:
    // Both ends of the distribution are included, hence count - 1. The count must be at least 1,
    // so callers first make sure there is something to choose from.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Picks evenly among the nodes that pass the test. With none it returns null and draws no
    // number, and the edit then reports false.
    template <typename Test> CHtmlNode* Any(const std::vector<CHtmlNode*>& nodes, Test test)
    {
        std::vector<CHtmlNode*> fit;
        for (CHtmlNode* node : nodes)
            if (test(node)) fit.push_back(node);
        return fit.empty() ? nullptr : fit[static_cast<size_t>(Pick(static_cast<int>(fit.size())))];
    }

    static bool InBlock(const CHtmlNode* node) { return node->GetParent() && node->GetParent()->IsType(TextBlock); }

    bool InsertChar(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        auto* run = static_cast<CTString*>(Any(nodes, [](CHtmlNode* n) { return n->IsType(TString); }));
        if (!run) return false;
        // The characters include a space, '<' and '&', which are special in HTML text. The + 1
        // allows typing at the very end: a run of 3 characters has the places 0 to 3.
        run->InsertText("xyz <&"[Pick(6)], Pick(run->GetTextLength() + 1), &t);
        return true;
    }

    bool DeleteChar(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        auto* run = static_cast<CTString*>(
            Any(nodes, [](CHtmlNode* n) { return n->IsType(TString) && n->GetTextLength() > 0; }));
        if (!run) return false;
        run->DeleteText(Pick(run->GetTextLength()), &t);
        return true;
    }

    bool SplitRun(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        auto* run = static_cast<CTString*>(
            Any(nodes, [](CHtmlNode* n) { return n->IsType(TString) && n->GetTextLength() > 1 && n->HasParent(); }));
        if (!run) return false;
        CTString* second = nullptr;
        // Both parts get at least one character: for a length of 5 the split is at 1 to 4. The
        // filter above asks for more than one character so that Pick has a range.
        run->SplitText(1 + Pick(run->GetTextLength() - 1), second, &t);
        return true;
    }

    bool SplitBlock(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        // The child must have one before it, since a split at the first child does nothing. The
        // block needs a parent too, because the second half is placed beside the first.
        CHtmlNode* child = Any(nodes, [](CHtmlNode* n) {
            return InBlock(n) && !n->IsType(ParaBrk) && n->GetPrevSibling() && n->GetParent()->GetParent();
        });
        if (!child) return false;
        CComposite* second = nullptr;
        child->GetParent()->SplitAtChild(child, second, &t);
        return true;
    }

    bool JoinBlocks(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        // Delete at the end of a paragraph: its break joins it with the next one.
        CHtmlNode* brk = Any(nodes, [](CHtmlNode* n) {
            if (!n->IsType(ParaBrk) || !n->GetParent()) return false;
            CHtmlNode* next = n->GetParent()->GetNextSibling();
            return next && next->IsType(TextBlock);
        });
        if (!brk) return false;
        CElementPos a(brk, 0), b(brk, 0);
        brk->DeleteSelf(&t, &a, &b);
        return true;
    }

    bool Format(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        auto* leaf = static_cast<CElement*>(Any(nodes, [](CHtmlNode* n) { return n->IsType(TString) && InBlock(n); }));
        if (!leaf) return false;
        CCharFormat format;
        format.m_nAttributes = Pick(2) ? CElement::AttrBold : CElement::AttrItalic;
        CElementPos a(leaf, 0), b(leaf, 0);
        // The mode is 0 or 1 here, while ParagraphFormat passes 8 or 9 to the same call.
        leaf->ApplyCharFormat(format, Pick(2), &a, &b, &t);
        return true;
    }

    bool ParagraphFormat(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        CHtmlNode* block = Any(nodes, [](CHtmlNode* n) { return n->IsType(TextBlock) && n->GetParent(); });
        if (!block) return false;
        CCharFormat format;
        format.m_nParaFormat = Pick(2) ? 0 : 4;
        format.m_nAlignment = Pick(4);
        CElementPos a, b;
        block->ApplyCharFormat(format, 8 + Pick(2), &a, &b, &t);
        return true;
    }

    bool TypeIntoNewRun(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        auto* block = static_cast<CComposite*>(Any(nodes, [](CHtmlNode* n) { return n->IsType(TextBlock); }));
        if (!block) return false;
        // The run enters the block empty and gets its character afterwards, so one undo has to
        // take back two changes of the same transaction.
        auto* run = new CTString();
        block->AddChild(run, &t);
        run->InsertText('q', 0, &t);
        return true;
    }

    bool Indent(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        CHtmlNode* block = Any(nodes, [](CHtmlNode* n) {
            // Only blocks directly under the page are drawn, not those in lists or table cells.
            return n->IsType(TextBlock) && n->GetParent() && n->GetParent()->IsType(HTMLDoc);
        });
        if (!block) return false;
        if (Pick(2))
            block->IncreaseIndent(&t);
        else {
            CElementPos a, b;
            block->DecreaseIndent(&t, &a, &b);
        }
        return true;
    }

    bool LeaveList(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        auto* leaf = static_cast<CElement*>(
            Any(nodes, [](CHtmlNode* n) { return n->IsType(TString) && n->FindAncestor(ListItem); }));
        if (!leaf) return false;
        CElementPos a(leaf, 0), b(leaf, 0);
        leaf->LeaveList(&a, &b, &t);
        return true;
    }

    bool JoinItems(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        // Backspace at the start of an item: its bullet joins it with the item before.
        CHtmlNode* bullet = Any(nodes, [](CHtmlNode* n) { return n->IsType(Bullet) && n->GetParent(); });
        if (!bullet) return false;
        CElementPos a(bullet, 0), b(bullet, 0);
        bullet->DeleteSelf(&t, &a, &b);
        return true;
    }

    bool DeleteLeaf(const std::vector<CHtmlNode*>& nodes, CEditTransaction& t)
    {
        CHtmlNode* leaf = Any(nodes, [](CHtmlNode* n) {
            return (n->IsType(TString) || n->IsType(LineBrk) || n->IsType(Image) || n->IsType(Unknown)) && InBlock(n);
        });
        if (!leaf) return false;
        CElementPos a, b;
        // The qualified name calls the base class version, even where the node's own class
        // overrides DeleteSelf.
        leaf->CHtmlNode::DeleteSelf(&t, &a, &b);
        return true;
    }

    CHTMLDoc& m_page;
    std::mt19937 m_random;
};

class ElementsEditScripts : public TwTest
{
};
} // namespace

TEST_F(ElementsEditScripts, UndoAllRestoresThePageAndRedoAllRepeatsTheEdits)
{
    const char* const pages[] = {"elements/fonts.html", "elements/misnest.html", "elements/tables.html",
                                 "elements/pre.html",   "pages/lists.htm",       "generator/golden/home.html"};
    for (const char* name : pages) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            // Loaded afresh for each seed, so that no script depends on the edits of the one
            // before.
            CHTMLDoc page;
            ASSERT_TRUE(page.LoadFile(FixturePath(name))) << name;
            CUndoHistory history;
            CEditor editor(page, seed);
            // Entry 0 is the page before any edit and entry i the page after the i-th kept step,
            // so there is always one more snapshot than there are records.
            std::vector<std::string> snapshots{WritePage(page)};
            for (int step = 0; step < 30; ++step) {
                auto record = std::make_unique<CPageUndoRecord>(&page);
                {
                    // The transaction ends with this block, before the record it writes to is
                    // handed to the history. When no edit was possible, the record is dropped with
                    // the step.
                    CEditTransaction t(record.get());
                    if (!editor.Edit(t)) continue;
                }
                // True means that the record was not kept. No snapshot may be added then, or the
                // undo loop below would compare each page with the wrong one.
                if (history.AddRecord(std::move(record))) continue; // nothing changed
                snapshots.push_back(WritePage(page));
            }
            // Guards against a script that hardly edits: more than 10 snapshots means that at
            // least 10 of the 30 steps changed the page.
            EXPECT_GT(snapshots.size(), 10u) << name << " seed " << seed;
            const std::string edited = snapshots.back();
            // Undo one step at a time: each gives the page as it was before that step.
            size_t at = snapshots.size() - 1;
            while (history.CanUndo()) {
                history.StepUndo()->Undo(nullptr);
                --at;
                // Stops at the first difference, because every earlier state would most likely
                // differ as well and hide the step at fault.
                ASSERT_EQ(WritePage(page), snapshots[at]) << name << " seed " << seed << " step " << at;
            }
            // Reaching 0 shows that the history gave back exactly as many steps as were kept.
            EXPECT_EQ(at, 0u);
            while (history.CanRedo())
                history.StepRedo()->Redo(nullptr);
            // Redo is checked by its final page only, not step by step.
            EXPECT_EQ(WritePage(page), edited) << name << " seed " << seed;
        }
    }
}
