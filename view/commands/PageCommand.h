#pragma once
// One command of the page view, as the menus, tool bars, accelerators and context menus reach
// it: what it does and the rule that enables (and checks) its item. Commands come in groups
// (edit, format, insert, table, ...); each group lists its own and the view's dispatcher
// collects them, so a group is added without touching the others.

#include <functional>
#include <vector>

class CPageView;

// What an update rule decides for one item. A rule that leaves `decided` false lets the
// toolkit's default stand (an item with a handler is enabled).
struct CCommandState
{
    bool decided = false;
    bool enabled = true;
    // -1 leaves the check mark as it is; 0 or 1 sets it.
    int check = -1;

    void Enable(bool on)
    {
        decided = true;
        enabled = on;
    }
    void SetCheck(bool on) { check = on ? 1 : 0; }
};

struct CPageCommand
{
    int id = 0;
    // Runs the command on the view.
    std::function<void(CPageView&)> run;
    // Null: the command has no update rule.
    std::function<void(const CPageView&, CCommandState&)> update;
};

using CPageCommandList = std::vector<CPageCommand>;
