// Right press and double click in the page view: which element the pointer is on decides the
// menu (or the property command) and the node the menu's commands act on.

#include "view/insert/ContextMenu.h"

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/HTMLDoc.h"
#include "elements/table/Table1.h"
#include "view/LayoutPosition.h"
#include "view/PageView.h"
#include "view/insert/ElementCommands.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/TableCommands.h"
#include "view/insert/ViewContext.h"
#include "view/insert/ViewDialogHooks.h"

using namespace InsertCmd;

namespace {

CString ResText(UINT id, const char* fallback)
{
    CString text;
    if (!text.LoadString(id)) text = fallback;
    return text;
}

CMenuEntry Item(int id, const CString& text)
{
    return CMenuEntry{id, text, {}};
}

CMenuEntry Separator()
{
    return CMenuEntry{};
}

// The anchor items on a node: Rename and Delete when it has a name, else Insert.
void AddAnchorItems(std::vector<CMenuEntry>& items, const CHtmlNode* node, int rename, int remove, int insert)
{
    if (!node->GetName().IsEmpty()) {
        items.push_back(Item(rename, ResText(13, "Rename Anchor...")));
        items.push_back(Item(remove, ResText(14, "Delete Anchor")));
    } else
        items.push_back(Item(insert, ResText(12, "Insert Anchor...")));
}

// The element whose layout box holds the page point, and that box.
CHtmlNode* HitTestElement(const CLineList& lines, POINT page, const CLayoutBox** hit)
{
    for (const auto& line : lines.GetLines())
        for (const auto& box : line->GetBoxes()) {
            if (!box->GetElement() || box->m_nKind == BoxKind::LineEnd) continue;
            const RECT r = box->GetRect();
            if (page.x >= r.left && page.x <= r.right && page.y >= r.top && page.y < r.bottom) {
                if (hit) *hit = box.get();
                return box->GetElement();
            }
        }
    return nullptr;
}

// Puts the caret at the client point (the selection of the view goes first).
void PlaceCaretAt(CPageView& view, int x, int y, bool scroll = true)
{
    view.ClearSelection();
    const POINT page = view.ClientToPage(POINT{x, y});
    CLayoutPosition pos;
    if (view.GetLines().CaretFromPoint(page.x, page.y, pos, true) && view.PlaceCaret(pos.GetElementPos()) && scroll)
        view.ShowCaret();
}

// The form whose marker bar is the first box of the line at the point (or was hit itself).
CHtmlNode* FormAtLine(CPageView& view, CHtmlNode* hit, int y)
{
    if (hit && hit->IsType(ElementType::Border)) {
        const int mode = static_cast<CBorder*>(hit)->m_nMode;
        return (mode == 1 || mode == 2) ? hit->GetParent() : nullptr;
    }
    const POINT page = view.ClientToPage(POINT{0, y});
    const CLayoutLine* line = view.GetLines().FindLineAtY(page.y);
    const CLayoutBox* first = line ? line->FirstBox() : nullptr;
    CHtmlNode* element = first ? first->GetElement() : nullptr;
    if (!element || !element->IsType(ElementType::Border)) return nullptr;
    const int mode = static_cast<CBorder*>(element)->m_nMode;
    return (mode == 1 || mode == 2) ? element->GetParent() : nullptr;
}

CContextMenu FormMenu(CPageView& view, CHtmlNode* hit, int y)
{
    CContextMenu menu;
    CHtmlNode* form = FormAtLine(view, hit, y);
    if (!form) return menu;
    CViewContext::Get().SetTarget(form);
    menu.items.push_back(Item(FormProperties, "&Form Properties..."));
    AddAnchorItems(menu.items, form, RenameAnchor, DeleteAnchor, InsertAnchor);
    return menu;
}

CContextMenu AnchorMenu(CHtmlNode* node)
{
    CContextMenu menu;
    CViewContext::Get().SetTarget(node);
    if (node->GetName().IsEmpty())
        menu.items.push_back(Item(InsertAnchor, "&Insert Anchor..."));
    else {
        menu.items.push_back(Item(RenameAnchor, "&Rename Anchor..."));
        menu.items.push_back(Item(DeleteAnchor, "&Delete Anchor"));
    }
    return menu;
}

// The bullet's menu: Insert, Rename and Delete Anchor, each for the item and for the list, as
// far as their names allow.
CContextMenu ListMenu(CHtmlNode* item)
{
    CContextMenu menu;
    CHtmlNode* list = item->GetParent();
    const bool itemNamed = !item->GetName().IsEmpty();
    const bool listNamed = list && !list->GetName().IsEmpty();
    CMenuEntry insert{0, "&Insert Anchor", {}}, rename{0, "&Rename Anchor", {}}, remove{0, "&Delete Anchor", {}};
    if (!itemNamed) insert.submenu.push_back(Item(InsertAnchorOnItem, "OnList &Item..."));
    if (!listNamed) insert.submenu.push_back(Item(InsertAnchorOnList, "On &List..."));
    if (itemNamed) {
        rename.submenu.push_back(Item(RenameAnchorOnItem, "On List &Item..."));
        remove.submenu.push_back(Item(DeleteAnchorOnItem, "On List &Item"));
    }
    if (listNamed) {
        rename.submenu.push_back(Item(RenameAnchorOnList, "On &List..."));
        remove.submenu.push_back(Item(DeleteAnchorOnList, "On &list"));
    }
    if (!insert.submenu.empty()) menu.items.push_back(insert);
    if (!rename.submenu.empty()) {
        menu.items.push_back(rename);
        menu.items.push_back(remove);
    }
    return menu;
}

CContextMenu TableMenu(CPageView& view, CTable1* table, const CLayoutBox& box, int x, int y)
{
    CContextMenu menu;
    const POINT page = view.ClientToPage(POINT{x, y});
    // The grid starts below a named table's marker.
    const RECT r = box.GetElementRect();
    if (!table->HitTestCell(page.x - r.left, page.y - r.top)) return menu;
    CViewContext::Get().SetTarget(table);
    menu.leftButton = true;
    menu.tableMenu = true;
    menu.items = {
        Item(CellTableProperties, "&Properties..."),
        Separator(),
        CMenuEntry{0, "&Insert Row", {Item(CellInsertRowBefore, "&Before"), Item(CellInsertRowAfter, "&After")}},
        Item(CellDeleteRow, "Delete &Row"),
        Separator(),
        CMenuEntry{
            0, "Insert &Column", {Item(CellInsertColumnBefore, "&Before"), Item(CellInsertColumnAfter, "&After")}},
        Item(CellDeleteColumn, "&Delete Column"),
    };
    AddAnchorItems(menu.items, table, RenameTableNameAnchor, DeleteTableNameAnchor, InsertTableNameAnchor);
    if (CTableCell* cell = table->GetCurrentCell()) cell->m_bSelected = 1;
    CViewContext::Get().m_bMenuOpen = true;
    return menu;
}

// The view of the cell under the client point (down through tables inside cells), made the
// active one, with the point turned into its client point; the view itself outside the cells.
// Commands chosen from the menu then run on that view, as the keys and typing do.
CPageView& ViewUnderPoint(CPageView& view, int& x, int& y)
{
    CPageView* at = &view;
    while (CPageView* cell = at->EnterCellAt(x, y))
        at = cell;
    return *at;
}

// A press in a table cell's view: its cell becomes its table's current cell, which the table
// and cell-anchor commands act on. False in other views.
bool MakeCellOfViewCurrent(CPageView& view)
{
    return view.GetKind() == CPageView::CellView && MakeCellCurrent(view);
}

// The menu of a press on a cell's page outside its elements: the table's properties and the
// anchor items on the cell's page.
CContextMenu CellMenu(CPageView& view)
{
    CContextMenu menu;
    if (!MakeCellOfViewCurrent(view)) return menu;
    // Its commands find the cell as its table's current cell. The cell's page is not held as the
    // target: it has no parent, so letting go of it would free the page its cell still owns.
    CViewContext::Get().SetTarget(nullptr);
    const CHtmlNode* page = &view.GetPage();
    menu.leftButton = true;
    menu.items.push_back(Item(CellTableProperties, ResText(22, "Table Properties")));
    AddAnchorItems(menu.items, page, RenameCellAnchor, DeleteCellAnchor, InsertCellAnchor);
    return menu;
}

bool IsRule(const CHtmlNode* node)
{
    return node->IsType(ElementType::HorRule) && !node->IsType(ElementType::Border);
}

} // namespace

void EndTableMenu(CPageView& view)
{
    if (CTable1* table = CTable1::s_pCurrentTable)
        if (CTableCell* cell = table->GetCurrentCell()) cell->m_bSelected = 0;
    CViewContext::Get().m_bMenuOpen = false;
    view.RelayoutKeepCaret();
}

CContextMenu OnContextPress(CPageView& view, int x, int y, int editorMode)
{
    CContextMenu menu;
    CViewContext& context = CViewContext::Get();
    if (editorMode != 3 || context.m_bMenuOpen) {
        view.ClearSelection();
        return menu;
    }
    CPageView& target = ViewUnderPoint(view, x, y);
    CHtmlNode* element = HitTestElement(target.GetLines(), target.ClientToPage(POINT{x, y}), nullptr);
    return ContextMenuForElement(target, element, x, y);
}

CContextMenu ContextMenuForElement(CPageView& view, CHtmlNode* element, int x, int y)
{
    CContextMenu menu;
    CViewContext& context = CViewContext::Get();
    context.SetElement(element);
    if (!element) {
        PlaceCaretAt(view, x, y);
        if (view.GetKind() == CPageView::CellView) return CellMenu(view);
        return FormMenu(view, nullptr, y);
    }
    CComposite* anchor = nullptr;
    if (element->IsType(ElementType::TString) && element->GetTextAnchor(anchor) && anchor) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(anchor);
        menu.items.push_back(Item(AnchorHyperlinkProperties, "&Hyperlink Properties..."));
        menu.items.push_back(Item(FontProperties, ResText(57685, "&Font Properties...")));
        AddAnchorItems(menu.items, anchor, RenameAnchor, DeleteAnchor, InsertAnchor);
        menu.items.push_back(Item(InsertCmd::ClearHyperlink, "&Clear Hyperlink"));
        return menu;
    }
    if (element->IsType(ElementType::Image) && element->GetImageAnchor(anchor) && anchor) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(anchor);
        menu.items.push_back(Item(ImageProperties, "&Image Properties..."));
        AddAnchorItems(menu.items, anchor, RenameAnchor, DeleteAnchor, InsertAnchor);
        menu.items.push_back(Separator());
        menu.items.push_back(Item(HyperlinkProperties, "&HyperLink Properties..."));
        return menu;
    }
    if (element->IsType(ElementType::TString)) {
        // A press inside the selection keeps it, so that Font Properties applies to it.
        bool inSelection = false;
        const CPageSelection& selection = view.GetSelection();
        if (selection.IsNonEmpty()) {
            const POINT page = view.ClientToPage(POINT{x, y});
            for (const RECT& r : view.RangeRects(selection.GetStart().m_pt, selection.GetEnd().m_pt))
                inSelection |= page.x >= r.left && page.x < r.right && page.y >= r.top && page.y < r.bottom;
        }
        if (!inSelection) PlaceCaretAt(view, x, y);
        context.SetTarget(element);
        if (MakeCellOfViewCurrent(view)) {
            menu.items.push_back(Item(CellTableProperties, ResText(22, "Table Properties")));
            menu.items.push_back(Separator());
        }
        menu.items.push_back(Item(FontProperties, ResText(57685, "&Font Properties...")));
        menu.items.push_back(Separator());
        AddAnchorItems(menu.items, element, RenameAnchor, DeleteAnchor, NamedAnchor);
        return menu;
    }
    if (IsRule(element)) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(element);
        menu.items.push_back(Item(HorRuleProperties, ResText(57684, "Horizontal Rule Properties")));
        AddAnchorItems(menu.items, element, RenameAnchor, DeleteAnchor, InsertAnchor);
        return menu;
    }
    CComposite* applet = element->FindAncestor(ElementType::Applet);
    if (applet || element->IsType(ElementType::Applet)) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(applet ? applet : element);
        menu.items.push_back(Item(AppletProperties, ResText(32875, "Edit Java Applet Properties")));
        return menu;
    }
    if (element->IsType(ElementType::Image)) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(element);
        menu.items.push_back(Item(ImageProperties, ResText(61342, "Image Properties")));
        AddAnchorItems(menu.items, element, RenameAnchor, DeleteAnchor, InsertAnchor);
        return menu;
    }
    if (element->IsType(ElementType::Table1)) {
        view.ClearSelection();
        PlaceCaretAt(view, x, y, false);
        const CLayoutLine* line = view.GetLines().FindLineOfElementBox(element);
        const CLayoutBox* box = line ? line->FindBoxAtOffset(element, 0) : nullptr;
        if (!box) return menu;
        return TableMenu(view, static_cast<CTable1*>(element), *box, x, y);
    }
    if (element->IsType(ElementType::Target)) {
        PlaceCaretAt(view, x, y);
        return AnchorMenu(element);
    }
    if (element->IsType(ElementType::Bullet)) {
        PlaceCaretAt(view, x, y);
        CHtmlNode* item = element->GetParent();
        if (!item) return menu;
        context.SetTarget(item);
        return ListMenu(item);
    }
    if (element->IsType(ElementType::Comment)) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(element);
        const bool plain = static_cast<CComment*>(element)->m_nKind == 98;
        menu.items.push_back(plain ? Item(CommentProperties, ResText(57683, "Comment Properties"))
                                   : Item(TagnameProperties, ResText(57682, "Tagname Properties")));
        AddAnchorItems(menu.items, element, RenameAnchor, DeleteAnchor, InsertAnchor);
        return menu;
    }
    // Anything else: the nearest ancestor that can carry a name, up to a form or the page.
    PlaceCaretAt(view, x, y);
    // A cell's end marker stands for the cell.
    if (element->IsType(ElementType::EOD) && view.GetKind() == CPageView::CellView) return CellMenu(view);
    for (CHtmlNode* node = element; node && node->GetParent(); node = node->GetParent()) {
        if (node->GetParent()->IsType(ElementType::Form)) break;
        if (node != element && node->CanHaveName()) return AnchorMenu(node);
    }
    return FormMenu(view, element, y);
}

int OnContextDoubleClick(CPageView& view, int x, int y, int editorMode, CContextMenu* menu)
{
    if (editorMode != 3) {
        view.ClearSelection();
        return 0;
    }
    CPageView& target = ViewUnderPoint(view, x, y);
    CHtmlNode* element = HitTestElement(target.GetLines(), target.ClientToPage(POINT{x, y}), nullptr);
    return DoubleClickOnElement(target, element, x, y, menu);
}

int DoubleClickOnElement(CPageView& view, CHtmlNode* element, int x, int y, CContextMenu* menu)
{
    CViewContext& context = CViewContext::Get();
    context.SetElement(element);
    auto run = [&view](int id) {
        for (const CPageCommandList& group : {GetElementCommands(), GetTableCommands()})
            for (const CPageCommand& command : group)
                if (command.id == id) command.run(view);
        return id;
    };
    if (!element) {
        PlaceCaretAt(view, x, y);
        if (MakeCellOfViewCurrent(view)) {
            context.SetTarget(nullptr);
            return run(CellTableProperties);
        }
        CHtmlNode* form = FormAtLine(view, nullptr, y);
        if (!form) return 0;
        context.SetTarget(form);
        return run(FormProperties);
    }
    CComposite* anchor = nullptr;
    if (element->IsType(ElementType::TString)) {
        view.OnLButtonDblClk(x, y);
        return 0;
    }
    if (element->IsType(ElementType::Image) && element->GetImageAnchor(anchor) && anchor) {
        view.ClearSelection();
        return run(ImageProperties);
    }
    if (IsRule(element)) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(element);
        return run(HorRuleProperties);
    }
    if (CComposite* applet = element->FindAncestor(ElementType::Applet)) {
        view.ClearSelection();
        context.SetTarget(applet);
        return run(AppletProperties);
    }
    if (element->IsType(ElementType::Image)) {
        view.ClearSelection();
        return run(ImageProperties);
    }
    if (element->IsType(ElementType::Table1)) return 0;
    if (element->IsType(ElementType::Target)) {
        view.ClearSelection();
        context.SetTarget(element);
        return run(RenameAnchor);
    }
    if (element->IsType(ElementType::Comment)) {
        PlaceCaretAt(view, x, y);
        context.SetTarget(element);
        return run(static_cast<CComment*>(element)->m_nKind == 98 ? CommentProperties : TagnameProperties);
    }
    PlaceCaretAt(view, x, y);
    // A cell's end marker (its page's last box) gives the cell's menu, as a right press does.
    if (element->IsType(ElementType::EOD) && view.GetKind() == CPageView::CellView) {
        CContextMenu cellMenu = CellMenu(view);
        if (menu) *menu = std::move(cellMenu);
        return 0;
    }
    CHtmlNode* form = FormAtLine(view, element, y);
    if (!form) return 0;
    context.SetTarget(form);
    return run(FormProperties);
}
