/*
 * Keeps commands in one map ordered by id and runs them, or their update rules, on the view that
 * holds the caret. AddGroup fills the map; Run and Update look an id up the same way, then step
 * down to the active view before calling the command. GetStandardRule stands apart from the map:
 * it pairs ids with rules whether or not a group has listed them.
 */
#include "view/commands/PageCommandDispatcher.h"

#include "view/PageView.h"
#include "view/commands/ViewCommandIds.h"

CPageView& CommandTargetView(CPageView& view)
{
    return *view.GetActiveView();
}

const CPageView& CommandTargetView(const CPageView& view)
{
    // Steps down one nested cell view at a time and stops at the first view that has no active
    // cell view.
    const CPageView* target = &view;
    while (const CPageView* cell = target->GetActiveCellView())
        target = cell;
    return *target;
}

CPageView& OwningPageView(CPageView& view)
{
    CPageView* top = view.GetTopLevelView();
    return top ? *top : view;
}

int CPageCommandDispatcher::AddGroup(const CPageCommandList& group)
{
    int taken = 0;
    // Id 0 marks an entry without a command and is skipped. emplace leaves an existing entry
    // alone, so a group with ids 5, 0, 5 adds one command and answers 1.
    for (const CPageCommand& command : group)
        if (command.id != 0 && m_commands.emplace(command.id, command).second) ++taken;
    return taken;
}

bool CPageCommandDispatcher::Run(int id, CPageView& view) const
{
    const auto it = m_commands.find(id);
    if (it == m_commands.end()) return false;
    // A command without an operation still answers true, so its id counts as handled.
    if (it->second.run) it->second.run(CommandTargetView(view));
    return true;
}

bool CPageCommandDispatcher::Update(int id, const CPageView& view, CCommandState& state) const
{
    const auto it = m_commands.find(id);
    if (it == m_commands.end()) return false;
    if (it->second.update) it->second.update(CommandTargetView(view), state);
    return true;
}

std::vector<int> CPageCommandDispatcher::GetIds() const
{
    std::vector<int> ids;
    ids.reserve(m_commands.size());
    for (const auto& entry : m_commands)
        ids.push_back(entry.first);
    return ids;
}

CUpdateRule GetStandardRule(int id)
{
    using namespace ViewCmd;
    switch (id) {
    case Undo: return PageRule::Undo;
    case Redo: return PageRule::Redo;
    case Cut:
    case Copy:
    case Paste:
    case PastePlainPreformatted:
    case PastePlainNormal:
    case IncreaseIndent:
    case DecreaseIndent:
    case StylesCombo:
    case InsertImage:
    case InsertHorizontalRule:
    case InsertAnchor:
    case InsertComment:
    case InsertTagname:
    case InsertJavaApplet:
    case InsertDefaultRuler:
    case InsertDefaultBullet:
    case InsertTable: return PageRule::Common;
    case Font:
    case FontsCombo: return PageRule::CharacterDialog;
    case Bold: return PageRule::Bold;
    case Italic: return PageRule::Italic;
    case Underline: return PageRule::Underline;
    case IncreaseSize: return PageRule::IncreaseSize;
    case DecreaseSize: return PageRule::DecreaseSize;
    case AlignLeft: return PageRule::Alignment(1);
    case AlignCenter: return PageRule::Alignment(3);
    case AlignRight: return PageRule::Alignment(2);
    case InsertHyperlink: return PageRule::Hyperlink;
    case InsertOrderedList:
    case InsertUnnumberedList: return PageRule::List;
    case InsertForm: return PageRule::OutsideForm;
    case InsertCheckBox:
    case InsertComboBox:
    case InsertTextBox:
    case InsertListBox:
    case InsertRadioButton:
    case InsertPushButton:
    case InsertHiddenField: return PageRule::InsideForm;
    case InsertOrderButton: return PageRule::OrderButton;
    default:
        // The range is inclusive, 32866 to 32872. InsertTable (32827) lies outside it and needs
        // its own case above; InsertHiddenField (32873) follows directly after it.
        if (id >= TableFirst && id <= TableLast) return PageRule::TableCommand;
        return {};
    }
}
