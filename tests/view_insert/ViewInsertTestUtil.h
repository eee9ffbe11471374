#pragma once
// A page view with the command hooks cleared and the undo history empty around each test, and
// the helpers that run a command of a group by its id.

#include <gtest/gtest.h>

#include <string>

#include "elements/UndoHistory.h"
#include "elements/table/Table1.h"
#include "tests/page_view/PageViewTestUtil.h"
#include "tests/support/TestSupport.h"
#include "view/ViewHarness.h"
#include "view/commands/CommandRules.h"
#include "view/insert/ContextMenu.h"
#include "view/insert/ElementCommands.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/InsertCommands.h"
#include "view/insert/TableCommands.h"
#include "view/insert/ViewContext.h"
#include "view/insert/ViewDialogHooks.h"

class ViewInsertTest : public TwTest
{
protected:
    void SetUp() override
    {
        TwTest::SetUp();
        Reset();
    }
    void TearDown() override
    {
        Reset();
        TwTest::TearDown();
    }
    static void Reset()
    {
        ViewDialogHooks() = CViewDialogHooks();
        ResetPageCommandHooks();
        CViewContext::Get().Clear();
        CViewContext::Get().m_bMenuOpen = false;
        CTable1::ClearCurrentTable();
        CUndoHistory::Get().Clear();
    }
    static int UndoCount(const CPageView& view) { return view.GetUndoHistory().GetCount(); }
};

// The command with the id in the list (a failure when it is missing).
inline const CPageCommand* FindCommand(const CPageCommandList& list, int id)
{
    for (const CPageCommand& command : list)
        if (command.id == id) return &command;
    ADD_FAILURE() << "no command " << id;
    return nullptr;
}

inline CPageCommandList AllGroups()
{
    CPageCommandList all = GetInsertCommands();
    for (auto& group : {GetElementCommands(), GetTableCommands()})
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

inline void RunCmd(CViewHarness& h, int id)
{
    const CPageCommandList all = AllGroups();
    if (const CPageCommand* command = FindCommand(all, id)) command->run(h.View());
    h.View().Update();
}

// Whether the html holds the piece, with the html in the failure message.
inline ::testing::AssertionResult Holds(const std::string& html, const std::string& piece)
{
    if (html.find(piece) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << piece << "\" not in:\n" << html;
}

// Whether the pieces stand in the html in this order.
inline ::testing::AssertionResult InOrder(const std::string& html, const std::vector<std::string>& pieces)
{
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = html.find(piece, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << piece << "\" not found (in order) in:\n" << html;
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}

inline int Occurrences(const std::string& html, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = html.find(piece); at != std::string::npos; at = html.find(piece, at + 1))
        ++count;
    return count;
}

// A client point inside the first layout box of an element of the type (its middle, or `dx`, `dy`
// from its top left when given).
inline POINT PointOnBox(CPageView& view, std::uint32_t type, int dx = -1, int dy = -1)
{
    for (const auto& line : view.GetLines().GetLines())
        for (const auto& box : line->GetBoxes()) {
            CHtmlNode* e = box->GetElement();
            if (!e || !e->IsType(type) || box->m_nKind == BoxKind::LineEnd) continue;
            const RECT r = box->GetRect();
            const POINT page{dx >= 0 ? r.left + dx : (r.left + r.right) / 2,
                             dy >= 0 ? r.top + dy : (r.top + r.bottom) / 2};
            return view.PageToClient(page);
        }
    ADD_FAILURE() << "no box of type " << std::hex << type;
    return POINT{-1, -1};
}

// The ids of a menu, a popup as its submenu's ids in brackets (0 for a separator).
inline std::string MenuIds(const std::vector<CMenuEntry>& items)
{
    std::string out;
    for (const CMenuEntry& item : items) {
        if (!out.empty()) out += " ";
        if (!item.submenu.empty())
            out += "[" + MenuIds(item.submenu) + "]";
        else
            out += std::to_string(item.id);
    }
    return out;
}

// The first node of the type in the page, in document order.
inline CHtmlNode* FindNode(CHtmlNode* root, std::uint32_t type)
{
    if (root->IsType(type)) return root;
    if (root->IsType(ElementType::Composite))
        for (CHtmlNode* child : static_cast<CComposite*>(root)->GetChildren())
            if (CHtmlNode* found = FindNode(child, type)) return found;
    return nullptr;
}
