#pragma once
// The page view's command dispatcher: collects the command groups (edit, format, insert, table,
// ...) and answers, for a command id, its operation and its update rule. The window's event
// handler asks it for every menu command and every update of a menu or tool-bar item; an id that
// no group lists is not the view's, and the event goes on to the frame.

#include <map>

#include "view/commands/CommandRules.h"
#include "view/commands/PageCommand.h"

class CPageView;

class CPageCommandDispatcher
{
public:
    // Adds a group's commands. An id that an earlier group already lists keeps its first
    // command: two groups never share an id, and the first one wins rather than the last.
    // Answers the number of commands taken.
    int AddGroup(const CPageCommandList& group);

    bool Handles(int id) const { return m_commands.count(id) != 0; }
    // Runs the command on the view's active view (the table cell with the caret, else the view
    // itself); false when no group lists the id.
    bool Run(int id, CPageView& view) const;
    // Asks the command's update rule, about the active view as Run would run it. False when the
    // id is not the view's; true with the state left undecided when the command has no rule
    // (the toolkit's default then stands).
    bool Update(int id, const CPageView& view, CCommandState& state) const;
    // The ids of every command, in increasing order.
    std::vector<int> GetIds() const;

private:
    std::map<int, CPageCommand> m_commands;
};

// The view a command works on: while the caret is in a table cell, that cell's view (down
// through cells of tables inside cells), else the view itself.
CPageView& CommandTargetView(CPageView& view);
const CPageView& CommandTargetView(const CPageView& view);
// The page view above a cell's view (the view itself when it is no cell's): the undo history
// files a cell's steps with it, and the table and context commands find their table from it.
CPageView& OwningPageView(CPageView& view);

// The update rule the command table gives an id (Edit, Character, Format, Insert and Table
// items); empty for an id without one. Groups take their commands' rules from here.
CUpdateRule GetStandardRule(int id);
