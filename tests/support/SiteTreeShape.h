#pragma once
// The items of a site tree control below `parent` as "A(B,C),D", read from the control itself,
// so that a test compares the whole tree the user sees in one line. Without `parent`, below the
// hidden root the control keeps above the top-level pages.

#include <string>

#include "platform/core/wx/WxText.h"
#include "site/SiteTreeCtrl.h"

inline std::string Shape(const CSiteTreeCtrl& ctrl, const wxTreeItemId& parent)
{
    std::string out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId id = ctrl.GetFirstChild(parent, cookie); id.IsOk(); id = ctrl.GetNextChild(parent, cookie)) {
        if (!out.empty()) out += ',';
        out += FromWx(ctrl.GetItemText(id)).str();
        if (ctrl.GetChildrenCount(id, false) > 0) out += "(" + Shape(ctrl, id) + ")";
    }
    return out;
}

inline std::string Shape(const CSiteTreeCtrl& ctrl)
{
    return Shape(ctrl, ctrl.GetRootItem());
}
