#pragma once
// What a right press and a double click in the page view do, without a window: the element
// under the pointer is found, the caret put there, the context element and target set
// (CViewContext), and the popup menu for that kind of element described item by item. The
// window shows the menu and sends the chosen item's command to the view.

#include <vector>

#include "platform/core/CString.h"

class CHtmlNode;
class CPageView;

struct CMenuEntry
{
    int id = 0; // 0 with no text: a separator; 0 with a submenu: a popup
    CString text;
    std::vector<CMenuEntry> submenu;

    bool IsSeparator() const { return id == 0 && text.IsEmpty(); }
};

struct CContextMenu
{
    std::vector<CMenuEntry> items;
    // The table and table-cell menus are tracked with the left button.
    bool leftButton = false;
    // The table menu: its current cell is highlighted while the menu is open.
    bool tableMenu = false;

    bool IsEmpty() const { return items.empty(); }
};

// A right press at a client point of the view. `editorMode` is the editor frame's view mode
// (the page view acts only in mode 3). Answers the menu to show (empty: none).
CContextMenu OnContextPress(CPageView& view, int x, int y, int editorMode = 3);
// The same for an element already found under the point (markers that take no room in the
// layout are reached this way too); null: nothing was hit.
CContextMenu ContextMenuForElement(CPageView& view, CHtmlNode* element, int x, int y);
// A left double click: answers the command the click runs (0 when it ran nothing or only
// selected a word). A double click on a table cell's end marker runs nothing and gives the cell's
// menu instead, as a right press there does: `menu` receives it (left empty otherwise).
int OnContextDoubleClick(CPageView& view, int x, int y, int editorMode = 3, CContextMenu* menu = nullptr);
int DoubleClickOnElement(CPageView& view, CHtmlNode* element, int x, int y, CContextMenu* menu = nullptr);
// After the table menu closed: its highlight removed, the page laid out again keeping the caret.
void EndTableMenu(CPageView& view);
