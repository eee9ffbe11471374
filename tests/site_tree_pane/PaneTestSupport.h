#pragma once
// Reading the page tree back in the pane tests.

#include <wx/treectrl.h>

#include <string>

#include "platform/core/wx/WxText.h"
#include "site/SiteTree.h"
#include "site/tree_ui/SiteTreeCtrl.h"

// The control's items as "A(B,C),D", read from the control itself.
inline std::string ShapeBelow(const CSiteTreeCtrl& ctrl, const wxTreeItemId& parent)
{
    std::string out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId id = ctrl.GetFirstChild(parent, cookie); id.IsOk(); id = ctrl.GetNextChild(parent, cookie)) {
        if (!out.empty()) out += ',';
        out += FromWx(ctrl.GetItemText(id)).str();
        if (ctrl.ItemHasChildren(id)) out += "(" + ShapeBelow(ctrl, id) + ")";
    }
    return out;
}

inline std::string ShapeOf(const CSiteTreeCtrl& ctrl)
{
    return ShapeBelow(ctrl, ctrl.GetRootItem());
}

// The first item whose page file is `htmlFile`.
inline HSITEITEM FindItem(const CSiteTree& tree, const char* htmlFile)
{
    for (HSITEITEM i = tree.GetRootItem(); i; i = tree.GetNextItemDepthFirst(i))
        if (i->GetPage() && i->GetPage()->GetHtmlFile() == htmlFile) return i;
    return nullptr;
}
