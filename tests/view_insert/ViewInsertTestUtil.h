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
        CViewContext::Get().Clear();
        CViewContext::Get().m_bMenuOpen = false;
        CTable1::ClearCurrentTable();
        CUndoHistory::Get().Clear();
    }
    static int UndoCount() { return CUndoHistory::Get().GetCount(); }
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
    CPageCommandList all = GetInsertCommands(nullptr);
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
