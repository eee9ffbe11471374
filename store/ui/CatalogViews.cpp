/*
 * Shows the store's categories as a tree beside the products of the selected one, and turns
 * clicks, keys, drags and menus into calls on one shared CCatalogTree. Control runs from an event
 * to the model and back: the tree hands over a selection, label or move, then shows what the model
 * holds, and the list is reloaded when the selection or the tree changes. CWebDataFrame owns the
 * model and destroys both views before it goes. The two pages prepare the store's tables first and
 * then embed that frame.
 */
#include "store/ui/CatalogViews.h"

#include <cstdlib>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/wx/WxText.h"
#include "store/CheckStoreTables.h"
#include "store/ui/StoreBoxes.h"
#include "store/ProductListCommand.h"
#include "store/StoreTableText.h"
#include "store/ui/StoreCategoryDlg.h"
#include "ui/base/DataExchange.h"

namespace {

// The product list's columns: caption and width (0: kept for the products dialog, not shown).
struct ListColumn
{
    const char* caption;
    int width;
};
// The order is that of the fields in a ProductRow, because OnGetItemText uses the column number as
// the index into the row. A zero width hides a column without shifting the ones after it.
const ListColumn kProductListColumns[kProductColumns] = {
    {"Product Name", 200}, {"Summary", 200}, {"Detail", 200}, {"Price", 100},  {"Image", 100}, {"Keywords", 0},
    {"ShipUnits", 0},      {"ID", 0},        {"Group ID", 0}, {"Category", 0}, {"Rec Num", 0}, {"Status", 0}};

const char* const kCannotWrite = "The category table cannot be opened or written: the catalogue was not changed.";

// Pictures by tree image number: 0 the root, 1 top level, 2 (unused), 3 orphan, 4 nested.
wxImageList* MakeImages()
{
    // The order of the Add calls gives each picture its number, which the model's items refer to.
    // Picture 2 has to stay, or 3 and 4 would slide down by one.
    const wxSize size(16, 16);
    auto* images = new wxImageList(size.x, size.y, true, 5);
    images->Add(wxArtProvider::GetBitmap(wxART_GO_HOME, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_WARNING, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));
    return images;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CDataTreeView::CDataTreeView(wxWindow* parent, CCatalogTree& model, CDataListView* list)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 50),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxTAB_TRAVERSAL),
      m_model(model), m_list(list)
{
    AssignImageList(MakeImages());
    Bind(wxEVT_TREE_SEL_CHANGED, &CDataTreeView::OnSelChanged, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &CDataTreeView::OnEndLabelEdit, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CDataTreeView::OnBeginDrag, this);
    Bind(wxEVT_TREE_END_DRAG, &CDataTreeView::OnEndDrag, this);
    Bind(wxEVT_TREE_ITEM_MENU, &CDataTreeView::OnMenu, this);
    Bind(wxEVT_TREE_KEY_DOWN, &CDataTreeView::OnKeyDown, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDataTreeView::OnActivated, this);
    // One handler serves the whole range of pop-up ids and gets the command back by subtraction:
    // id 32805 gives 32805 - 32800 = 5.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { DoCommand(event.GetId() - ID_COMMAND_BASE); },
        ID_COMMAND_BASE + static_cast<int>(CCatalogTree::kAdd),
        ID_COMMAND_BASE + static_cast<int>(CCatalogTree::kRename));
    Refill();
}

CDataTreeView::~CDataTreeView()
{
    // The items go while this view is whole: nothing they notify may reach the list any more.
    m_filling = true;
    m_list = nullptr;
    DeleteAllItems();
}

wxTreeItemId CDataTreeView::ItemOf(int item) const
{
    if (item < 0 || item >= static_cast<int>(m_ids.size())) return wxTreeItemId();
    return m_ids[static_cast<size_t>(item)];
}

// Looks the item up by its handle; an invalid id, or one the map does not hold, gives -1.
int CDataTreeView::ModelItem(const wxTreeItemId& id) const
{
    if (!id.IsOk()) return -1;
    auto found = m_modelItems.find(id.GetID());
    return found == m_modelItems.end() ? -1 : found->second;
}

// Rebuilds the items and both maps from the model, so a wxTreeItemId taken earlier is stale
// afterwards. While m_filling is up, OnSelChanged ignores the events this causes and the model's
// selection stays as it is.
void CDataTreeView::Refill()
{
    m_filling = true;
    Freeze();
    DeleteAllItems();
    m_ids.assign(static_cast<size_t>(m_model.GetItemCount()), wxTreeItemId());
    m_modelItems.clear();
    const CCatalogTree::Item& root = m_model.GetItem(CCatalogTree::kRoot);
    m_ids[CCatalogTree::kRoot] = AddRoot(ToWx(root.text), 0);
    m_modelItems[m_ids[CCatalogTree::kRoot].GetID()] = CCatalogTree::kRoot;
    // The walk uses a stack instead of recursion. An item is pushed only after its id is stored,
    // so a parent's id is there when its children are appended. With A and B under the root, both
    // are added in that order, then B's branch and after it A's; siblings keep the model's order.
    std::vector<int> pending{CCatalogTree::kRoot};
    while (!pending.empty()) {
        int item = pending.back();
        pending.pop_back();
        for (int child : m_model.GetChildren(item)) {
            const CCatalogTree::Item& c = m_model.GetItem(child);
            wxTreeItemId id = AppendItem(m_ids[static_cast<size_t>(item)], ToWx(c.text), c.image);
            m_ids[static_cast<size_t>(child)] = id;
            m_modelItems[id.GetID()] = child;
            pending.push_back(child);
        }
    }
    Expand(m_ids[CCatalogTree::kRoot]);
    // With no selection in the model the root is highlighted, but the model's own value stays
    // negative because the event is ignored.
    int selected = m_model.GetSelection() < 0 ? CCatalogTree::kRoot : m_model.GetSelection();
    if (ItemOf(selected).IsOk()) {
        EnsureVisible(ItemOf(selected));
        SelectItem(ItemOf(selected));
    }
    Thaw();
    m_filling = false;
    if (m_list) m_list->Reload();
}

void CDataTreeView::DoCommand(int command)
{
    CCatalogTree::Result result = m_model.DoCommand(command);
    // What the tables told on the way comes first, as it happened before the outcome.
    ShowUserResult(result.told);
    switch (result.outcome) {
    case CCatalogTree::kInvalidRequest: AfxMessageBox(61482); return;
    case CCatalogTree::kTableUnavailable: AfxMessageBox(kCannotWrite, MB_OK | MB_ICONEXCLAMATION); return;
    case CCatalogTree::kKept: return;
    case CCatalogTree::kEditLabel:
        // The rebuild comes first: EditLabel needs a tree item, and one the model has just added
        // gets its own only in Refill.
        Refill();
        if (ItemOf(result.item).IsOk()) EditLabel(ItemOf(result.item));
        return;
    case CCatalogTree::kShowProperties:
        // The callback gets the category's id, not its number in the tree. An empty name means
        // nothing is to be applied; otherwise the text is read back from the model and only this
        // item is updated, without a rebuild.
        if (m_runProperties) {
            CString name = m_runProperties(m_model.GetItem(result.item).id);
            if (!name.IsEmpty()) {
                m_model.ApplyProperties(result.item, name);
                SetItemText(ItemOf(result.item), ToWx(m_model.GetItem(result.item).text));
            }
        }
        return;
    default: Refill(); return;
    }
}

// OnEndLabelEdit queues this call, so the tree may have been rebuilt in between; an id the map
// does not know is left alone. A cancelled text is neither checked against the code page nor
// committed.
void CDataTreeView::FinishLabelEdit(const wxTreeItemId& id, const wxString& text, bool cancelled)
{
    int item = ModelItem(id);
    if (item < 0) return;
    if (!cancelled && EditedLabelFitsCodePage("Name", text)) m_model.CommitLabel(item, FromWx(text));
    // The item shows what the table holds: the old name when the new one was refused, a long
    // one as it was cut.
    SetItemText(id, ToWx(m_model.GetItem(item).text));
}

bool CDataTreeView::DropOn(const wxTreeItemId& dragged, const wxTreeItemId& target)
{
    int from = ModelItem(dragged);
    int to = ModelItem(target);
    if (!m_model.CanDrop(from, to) || !m_model.Move(from, to)) {
        wxBell();
        return false;
    }
    // Selecting before the rebuild makes Refill scroll to the moved category and highlight it.
    m_model.Select(from);
    Refill();
    return true;
}

void CDataTreeView::OnSelChanged(wxTreeEvent& event)
{
    if (m_filling) return;
    m_model.Select(ModelItem(event.GetItem()));
    if (m_list) m_list->Reload();
}

void CDataTreeView::OnEndLabelEdit(wxTreeEvent& event)
{
    // The tree would set the typed text itself: the model decides what the item shows.
    event.Veto();
    // The values are copied out because the event object is gone when the queued call runs, after
    // the tree has finished with the edit.
    wxTreeItemId id = event.GetItem();
    bool cancelled = event.IsEditCancelled();
    wxString text = event.GetLabel();
    CallAfter([this, id, text, cancelled] { FinishLabelEdit(id, text, cancelled); });
}

void CDataTreeView::OnBeginDrag(wxTreeEvent& event)
{
    // The root cannot be dragged, and -1 for an unknown item is caught by the same comparison.
    // wxWidgets starts the drag only if Allow is called.
    if (ModelItem(event.GetItem()) <= CCatalogTree::kRoot) return;
    m_dragged = event.GetItem();
    event.Allow();
}

void CDataTreeView::OnEndDrag(wxTreeEvent& event)
{
    // The member is cleared before DropOn, whose Refill deletes the item it names. A release over
    // no item ends the drag without a move or a beep.
    wxTreeItemId dragged = m_dragged;
    m_dragged = wxTreeItemId();
    if (dragged.IsOk() && event.GetItem().IsOk()) DropOn(dragged, event.GetItem());
}

void CDataTreeView::OnMenu(wxTreeEvent& event)
{
    // Selecting the item raises OnSelChanged, which passes it to the model, so the chosen command
    // works on the item the menu was opened for.
    if (event.GetItem().IsOk()) SelectItem(event.GetItem());
    wxMenu menu;
    menu.Append(ID_COMMAND_BASE + static_cast<int>(CCatalogTree::kAdd), "&Add Category");
    menu.Append(ID_COMMAND_BASE + static_cast<int>(CCatalogTree::kRename), "&Rename");
    menu.Append(ID_COMMAND_BASE + static_cast<int>(CCatalogTree::kDelete), "&Delete");
    menu.AppendSeparator();
    menu.Append(ID_COMMAND_BASE + static_cast<int>(CCatalogTree::kProperties), "&Properties...");
    menu.Enable(ID_COMMAND_BASE + static_cast<int>(CCatalogTree::kProperties), static_cast<bool>(m_runProperties));
    PopupMenu(&menu, event.GetPoint());
}

void CDataTreeView::OnKeyDown(wxTreeEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE)
        DoCommand(CCatalogTree::kDelete);
    else if (event.GetKeyCode() == WXK_F2)
        DoCommand(CCatalogTree::kRename);
    else
        event.Skip();
}

void CDataTreeView::OnActivated(wxTreeEvent& event)
{
    if (event.GetItem().IsOk()) EditLabel(event.GetItem());
}

// ---------------------------------------------------------------------------------------------

CDataListView::CDataListView(wxWindow* parent, CCatalogTree& model)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxTAB_TRAVERSAL),
      m_model(model)
{
    for (int c = 0; c < kProductColumns; ++c)
        InsertColumn(c, kProductListColumns[c].caption, wxLIST_FORMAT_LEFT, kProductListColumns[c].width);
    Reload();
}

void CDataListView::Reload()
{
    // A virtual list stores no text, so both calls are needed: the count for rows added or
    // removed, the repaint for rows whose text changed.
    SetItemCount(static_cast<long>(m_model.GetProducts().size()));
    Refresh();
}

wxString CDataListView::OnGetItemText(long row, long column) const
{
    const std::vector<ProductRow>& rows = m_model.GetProducts();
    // The control's row count follows the model only at the next Reload, so a request may name a
    // row the model has already dropped.
    if (row < 0 || row >= static_cast<long>(rows.size()) || column < 0 || column >= kProductColumns) return {};
    return ToWx(rows[static_cast<size_t>(row)][static_cast<size_t>(column)]);
}

CString CDataListView::GetSelectedProductId() const
{
    long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const std::vector<ProductRow>& rows = m_model.GetProducts();
    if (row < 0 || row >= static_cast<long>(rows.size())) return {};
    return rows[static_cast<size_t>(row)][kProductIdColumn];
}

// ---------------------------------------------------------------------------------------------

CWebDataFrame::CWebDataFrame(wxWindow* parent, const CString& webFolder)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxTAB_TRAVERSAL),
      m_model(std::make_unique<CCatalogTree>(webFolder, StoreBoxes()))
{
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_splitter->SetMinimumPaneSize(50);
    // The list comes first because the tree's constructor takes it and reloads it.
    // MoveBeforeInTabOrder then puts the tree ahead again for the Tab key.
    m_list = new CDataListView(m_splitter, *m_model);
    m_tree = new CDataTreeView(m_splitter, *m_model, m_list);
    m_splitter->SplitVertically(m_tree, m_list, 200);
    m_tree->MoveBeforeInTabOrder(m_list);
    // The folder is captured by value, as the parameter may be gone when the dialog opens. Any
    // answer but IDOK gives the empty name that DoCommand ignores.
    m_tree->m_runProperties = [this, webFolder](int id) {
        CString name;
        CStoreCategoryDlg dialog(this, webFolder, id, name);
        return dialog.DoModal() == IDOK ? name : CString();
    };

    // The list's commands: a double click opens the row's properties, the Delete key deletes it,
    // and the pop-up menu offers all four.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                 [this](wxListEvent&) { DoProductCommand(static_cast<int>(ProductListOp::kProperties)); });
    m_list->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            DoProductCommand(static_cast<int>(ProductListOp::kDelete));
        else
            event.Skip();
    });
    m_list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        wxMenu menu;
        menu.Append(ID_PRODUCT_COMMAND_BASE + static_cast<int>(ProductListOp::kAdd), "&Add");
        menu.Append(ID_PRODUCT_COMMAND_BASE + static_cast<int>(ProductListOp::kInsert), "&Insert");
        menu.Append(ID_PRODUCT_COMMAND_BASE + static_cast<int>(ProductListOp::kDelete), "&Delete");
        menu.AppendSeparator();
        menu.Append(ID_PRODUCT_COMMAND_BASE + static_cast<int>(ProductListOp::kProperties), "&Properties");
        // A menu opened from the keyboard reports wxDefaultPosition, which is passed on unchanged;
        // a mouse position is in screen coordinates and must be made relative to the list.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxDefaultPosition : m_list->ScreenToClient(event.GetPosition());
        const int chosen = m_list->GetPopupMenuSelectionFromUser(menu, at);
        // A dismissed menu gives wxID_NONE; otherwise the base comes off the id, so 32902 runs
        // operation 2.
        if (chosen != wxID_NONE) DoProductCommand(chosen - ID_PRODUCT_COMMAND_BASE);
    });

    m_status = new wxStatusBar(this, 119, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP);
    // The width 199 is the splitter's starting 200 less one, as in OnSashMoved; -1 lets the second
    // pane take the rest.
    const int widths[2] = {199, -1};
    m_status->SetFieldsCount(2, widths);
    m_status->SetStatusText("Category", 0);
    m_status->SetStatusText("Products", 1);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND);
    sizer->Add(m_status, 0, wxEXPAND);
    SetSizer(sizer);
    // The first status pane stays as wide as the tree.
    m_splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
        event.Skip();
        OnSashMoved();
    });
    m_tree->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        OnSashMoved();
    });
}

// A row outside the list, such as the default -1, leaves the record number and product id in
// `start` at their initial values. A negative selection falls back to the category of item 0.
int CWebDataFrame::RunProducts(StoreProductsStart::Mode mode, long row)
{
    StoreProductsStart start;
    start.mode = mode;
    const int selection = m_model->GetSelection();
    start.categoryId = m_model->GetItem(selection < 0 ? 0 : selection).id;
    start.paths = m_model->GetPaths();
    start.ids = m_model->GetIds();
    const std::vector<ProductRow>& rows = m_model->GetProducts();
    if (row >= 0 && row < static_cast<long>(rows.size())) {
        start.recordNumber = std::atol(rows[size_t(row)][kProductRecnoColumn]);
        start.productId = rows[size_t(row)][kProductIdColumn];
    }
    return RunStoreProductsDialog(this, m_model->Tables().GetWebFolder(), start, [this] {
        // The model reads its rows again first, because Reload takes its count from them.
        m_model->RefreshProducts();
        m_list->Reload();
    });
}

int CWebDataFrame::DoProductCommand(int operation)
{
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // Either selection may be -1 here; the decision covers that, and the row used below is the one
    // it answers, not `selected`.
    const ProductListDecision decision = DecideProductListCommand(operation, selected, m_model->GetSelection());
    switch (decision.action) {
    case ProductListDecision::kInvalidRequest: AfxMessageBox(61482, MB_OK); return 0;
    case ProductListDecision::kNeedCategory: AfxMessageBox("Please select a category", MB_OK); return 0;
    case ProductListDecision::kNewProduct: return RunProducts(StoreProductsStart::kNew);
    case ProductListDecision::kEditProduct: return RunProducts(StoreProductsStart::kEdit, decision.row);
    case ProductListDecision::kDeleteProduct: return RunProducts(StoreProductsStart::kDelete, decision.row);
    }
    return 0;
}

// The unique_ptr member is freed before the wxPanel base deletes its child windows. Without this
// call the tree and the list would still be alive, holding references to a model that no longer
// exists.
CWebDataFrame::~CWebDataFrame()
{
    // The views refer to the model: they go first.
    m_splitter->Destroy();
}

void CWebDataFrame::OnSashMoved()
{
    // A tree 200 wide gives a first pane of 199. The lower bound keeps a width of 0 from giving
    // -1, which wxWidgets reads as a variable width.
    const int widths[2] = {std::max(0, m_tree->GetSize().x - 1), -1};
    m_status->SetStatusWidths(2, widths);
}

// ---------------------------------------------------------------------------------------------

CWebDataDlg1::CWebDataDlg1(wxWindow* parent, const CString& webFolder) : wxPanel(parent, IDD)
{
    SetName("Categories && Products");
    // The tables are prepared before the frame, whose constructor builds the model and fills the
    // views. The folder must end in a slash: "web/" gives "web/db/".
    ShowUserResult(PrepareStoreTables(webFolder + "db/"));
    m_frame = new CWebDataFrame(this, webFolder);
    auto* addCategory = new wxButton(this, IDC_ADD_CATEGORY, "&Add Category");
    auto* addProduct = new wxButton(this, IDC_ADD_PRODUCT, "Add &Product...");
    m_addProduct = [](CWebDataFrame& frame) { frame.DoProductCommand(static_cast<int>(ProductListOp::kAdd)); };
    addCategory->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_frame->GetTree()->DoCommand(CCatalogTree::kAdd); });
    addProduct->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_addProduct) m_addProduct(*m_frame);
    });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(addCategory, 0, wxRIGHT, 6);
    buttons->Add(addProduct, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_frame, 1, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);
}

void CWebDataDlg1::SetAddProduct(std::function<void(CWebDataFrame&)> addProduct)
{
    m_addProduct = std::move(addProduct);
    // The member is tested, not the parameter, which has been moved from.
    FindWindow(IDC_ADD_PRODUCT)->Enable(static_cast<bool>(m_addProduct));
}

// ---------------------------------------------------------------------------------------------

CWebDataFramePage::CWebDataFramePage(wxWindow* parent, const CString& webFolder) : wxPanel(parent, IDD)
{
    SetName("Select a product");
    ShowUserResult(PrepareStoreTables(webFolder + "db/"));
    m_frame = new CWebDataFrame(this, webFolder);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select a product to insert order."), 0, wxALL, 6);
    sizer->Add(m_frame, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);
}

void CWebDataFramePage::OnOK()
{
    // The id is copied now, so a later change of the row does not alter what GetSelectedProductId
    // answers.
    m_productId = m_frame->GetSelectedItemText();
}
