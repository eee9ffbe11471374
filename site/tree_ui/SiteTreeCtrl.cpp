/*
 * Mirrors a page model in a wxTreeCtrl, in both directions. Model changes arrive through the
 * observer methods and are applied to the control with m_bSyncing set, so that the events this
 * raises are not written back. User actions arrive as tree events and are passed to the model with
 * m_bFromUi set, so that the model's notification does not touch the control again. m_ids leads
 * from model item to control item, and an ItemLink stored in each control item leads back.
 */
#include "site/tree_ui/SiteTreeCtrl.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "platform/core/wx/WxText.h"
#include "ui/base/DataExchange.h"

namespace {

// Carries the model item inside a control item. The control deletes this object with its item; the
// model item is only pointed to and stays the model's.
class ItemLink : public wxTreeItemData
{
public:
    explicit ItemLink(HSITEITEM item) : m_item(item) {}
    HSITEITEM m_item;
};

// The pictures of the list, 20 by 23 pixels: a page and a page with a link arrow, each also with
// a padlock for a page only logged-on visitors get (kSecuredImage added to the picture's index).
constexpr int kSecuredImage = 2;

wxBitmap drawImage(bool link, bool secured)
{
    wxBitmap bmp(20, 23);
    wxMemoryDC dc(bmp);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(4, 2, 12, 18);
    dc.SetPen(wxPen(wxColour(0, 0, 160)));
    for (int y = 6; y < 18; y += 3)
        dc.DrawLine(6, y, 14, y);
    if (link) {
        dc.SetPen(wxPen(wxColour(0, 128, 0), 2));
        dc.DrawLine(8, 15, 16, 15);
        dc.DrawLine(13, 12, 16, 15);
        dc.DrawLine(13, 18, 16, 15);
    }
    if (secured) {
        dc.SetPen(wxPen(wxColour(96, 64, 0), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(12, 11, 6, 8, 3);
        dc.SetPen(wxPen(wxColour(96, 64, 0)));
        dc.SetBrush(wxBrush(wxColour(230, 180, 40)));
        dc.DrawRectangle(10, 15, 10, 7);
    }
    // The bitmap has to leave the device context before a mask is set on it. Black, the background
    // fill, becomes transparent, which is why the picture itself is drawn without pure black.
    dc.SelectObject(wxNullBitmap);
    bmp.SetMask(new wxMask(bmp, *wxBLACK));
    return bmp;
}

} // namespace

CSiteTreeCtrl::CSiteTreeCtrl(CSiteTree* model)
{
    Init(model);
}

CSiteTreeCtrl::CSiteTreeCtrl(wxWindow* parent, wxWindowID id, CSiteTree* model, const wxPoint& pos, const wxSize& size,
                             long style)
{
    Init(model);
    Create(parent, id, pos, size, style);
}

// Has to run before Create, which reads the model's items through m_pModel.
void CSiteTreeCtrl::Init(CSiteTree* model)
{
    if (!model) {
        m_ownModel = std::make_unique<CSiteTree>();
        model = m_ownModel.get();
    }
    m_pModel = model;
    m_pModel->SetObserver(this);
}

CSiteTreeCtrl::~CSiteTreeCtrl()
{
    // The observer is cleared first: a model of the control's own is destroyed after this body and
    // must not call back into a control that is half gone.
    if (m_pModel) m_pModel->SetObserver(nullptr);
    m_pModel = nullptr;
    if (m_bCreated) {
        // The base class empties the tree after this object is gone: no handler may run then.
        Unbind(wxEVT_TREE_SEL_CHANGED, &CSiteTreeCtrl::OnSelChanged, this);
        Unbind(wxEVT_TREE_ITEM_EXPANDED, &CSiteTreeCtrl::OnExpanded, this);
        Unbind(wxEVT_TREE_ITEM_COLLAPSED, &CSiteTreeCtrl::OnCollapsed, this);
        Unbind(wxEVT_TREE_END_LABEL_EDIT, &CSiteTreeCtrl::OnEndLabelEdit, this);
    }
}

void CSiteTreeCtrl::OnModelDestroyed()
{
    // From here on Model() and the methods that forward to the model must not be called, since
    // they dereference m_pModel without a test.
    m_pModel = nullptr;
    m_ids.clear();
    if (m_bCreated) {
        m_bSyncing = true;
        DeleteChildren(m_hidden);
        m_bSyncing = false;
    }
}

bool CSiteTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxTreeCtrl::Create(parent, id, pos, size, style | wxTR_HIDE_ROOT)) return false;
    m_bCreated = true;
    // The hidden root lets several top-level pages stand side by side; it is the control's
    // counterpart of a null model item.
    m_hidden = AddRoot(wxString());
    Bind(wxEVT_TREE_SEL_CHANGED, &CSiteTreeCtrl::OnSelChanged, this);
    Bind(wxEVT_TREE_ITEM_EXPANDED, &CSiteTreeCtrl::OnExpanded, this);
    Bind(wxEVT_TREE_ITEM_COLLAPSED, &CSiteTreeCtrl::OnCollapsed, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &CSiteTreeCtrl::OnEndLabelEdit, this);
    // A model filled before the window existed is shown at once.
    for (const auto& top : m_pModel->TopItems())
        AddSubtree(top.get());
    return true;
}

void CSiteTreeCtrl::BuildImageList()
{
    if (m_bHasImages || !m_bCreated) return;
    auto* images = new wxImageList(20, 23, true, 4);
    // The order matters: page 0, link 1, secured page 2, secured link 3. ShownImage relies on it
    // when it adds kSecuredImage, so a link with image 1 becomes 1 + 2 = 3.
    images->Add(drawImage(false, false));
    images->Add(drawImage(true, false));
    images->Add(drawImage(false, true));
    images->Add(drawImage(true, true));
    AssignImageList(images); // the control deletes the list with itself
    m_bHasImages = true;
}

IndexReadResult CSiteTreeCtrl::ReadIndex(const CString& path)
{
    BuildImageList();
    const CIndexRead read = m_pModel->ReadIndex(path);
    ShowUserResult(read.told);
    return read.outcome;
}

wxTreeItemId CSiteTreeCtrl::ItemOf(HSITEITEM item) const
{
    // A null item means the hidden root, so a top-level page finds its parent here. Methods that
    // act on a page itself must therefore test for null on their own.
    if (!item) return m_hidden;
    const auto it = m_ids.find(item);
    return it == m_ids.end() ? wxTreeItemId() : it->second;
}

HSITEITEM CSiteTreeCtrl::ModelItemOf(const wxTreeItemId& id) const
{
    if (!id.IsOk() || !m_bCreated) return nullptr;
    // The hidden root has no ItemLink, so it gives null.
    auto* link = dynamic_cast<ItemLink*>(GetItemData(id));
    return link ? link->m_item : nullptr;
}

CWebIndexPage* CSiteTreeCtrl::GetPage(const wxTreeItemId& id) const
{
    HSITEITEM item = ModelItemOf(id);
    return item ? item->GetPage() : nullptr;
}

void CSiteTreeCtrl::AddSubtree(HSITEITEM item)
{
    // The parent goes in before its children, which look it up in m_ids. Expanding waits until the
    // children exist, as an item without any cannot be unfolded.
    OnItemInserted(item);
    for (int i = 0; i < item->GetChildCount(); ++i)
        AddSubtree(item->GetChild(i));
    if (m_pModel->IsExpanded(item)) OnExpandChanged(item);
}

void CSiteTreeCtrl::OnItemInserted(HSITEITEM item)
{
    if (!m_bCreated) return;
    const wxTreeItemId parent = ItemOf(item->GetParent());
    if (!parent.IsOk()) return;
    m_bSyncing = true;
    const wxTreeItemId id = InsertItem(parent, static_cast<size_t>(item->GetIndex()), ToWx(item->GetText()),
                                       ShownImage(item), ShownImage(item), new ItemLink(item));
    m_bSyncing = false;
    m_ids[item] = id;
}

void CSiteTreeCtrl::OnItemDeleting(HSITEITEM item)
{
    if (!m_bCreated) return;
    const wxTreeItemId id = ItemOf(item);
    // Gathers the item and all its descendants by appending to the list while walking it by index;
    // this needs the model's children to be still in place. Their ids are forgotten before the
    // control deletes the branch, so no lookup can return a dead item.
    std::vector<HSITEITEM> gone{item};
    for (size_t i = 0; i < gone.size(); ++i)
        for (int c = 0; c < gone[i]->GetChildCount(); ++c)
            gone.push_back(gone[i]->GetChild(c));
    for (HSITEITEM g : gone)
        m_ids.erase(g);
    if (id.IsOk()) {
        m_bSyncing = true;
        Delete(id);
        m_bSyncing = false;
    }
}

void CSiteTreeCtrl::OnAllItemsDeleting()
{
    m_ids.clear();
    if (!m_bCreated) return;
    m_bSyncing = true;
    DeleteChildren(m_hidden);
    m_bSyncing = false;
}

void CSiteTreeCtrl::OnItemChanged(HSITEITEM item)
{
    const wxTreeItemId id = ItemOf(item);
    // During a label edit by the user the control sets the text itself, so nothing is done here.
    if (!m_bCreated || m_bFromUi || !id.IsOk() || !item) return;
    SetItemText(id, ToWx(item->GetText()));
    SetItemImage(id, ShownImage(item));
    SetItemImage(id, ShownImage(item), wxTreeItemIcon_Selected);
}

int CSiteTreeCtrl::ShownImage(HSITEITEM item)
{
    // As the build sets it: a page below a page with security takes it over, unless its own is
    // switched off.
    const CWebIndexPage* page = item->GetPage();
    bool secured = false;
    // Walks from the page up to the top until one has m_nSecure set: a page with 0 below a secured
    // one gets the padlock. Only the page's own m_bSecureDisabled counts; the walk looks at
    // m_nSecure alone.
    if (page && !page->m_bSecureDisabled)
        for (HSITEITEM up = item; up && !secured; up = up->GetParent())
            secured = up->GetPage() && up->GetPage()->m_nSecure != 0;
    return item->GetImage() + (secured ? kSecuredImage : 0);
}

void CSiteTreeCtrl::ShowSecurity()
{
    if (!m_bCreated) return;
    // OnItemChanged updates one item only, so pages that take over security from above get their
    // new picture through this pass over all items.
    for (const auto& [item, id] : m_ids) {
        SetItemImage(id, ShownImage(item));
        SetItemImage(id, ShownImage(item), wxTreeItemIcon_Selected);
    }
}

void CSiteTreeCtrl::OnSelectionChanged(HSITEITEM item)
{
    if (!m_bCreated || m_bFromUi) return;
    m_bSyncing = true;
    const wxTreeItemId id = item ? ItemOf(item) : wxTreeItemId();
    if (id.IsOk())
        SelectItem(id);
    else
        UnselectAll();
    m_bSyncing = false;
}

void CSiteTreeCtrl::OnExpandChanged(HSITEITEM item)
{
    const wxTreeItemId id = ItemOf(item);
    if (!m_bCreated || m_bFromUi || !id.IsOk() || !item) return;
    m_bSyncing = true;
    if (m_pModel->IsExpanded(item))
        wxTreeCtrl::Expand(id);
    else
        wxTreeCtrl::Collapse(id);
    m_bSyncing = false;
}

void CSiteTreeCtrl::OnEnsureVisible(HSITEITEM item)
{
    const wxTreeItemId id = ItemOf(item);
    if (m_bCreated && id.IsOk() && item) wxTreeCtrl::EnsureVisible(id);
}

void CSiteTreeCtrl::OnSetRedraw(bool redraw)
{
    if (!m_bCreated) return;
    if (!redraw) {
        // Calls nest: after two calls with false, only the second call with true thaws the
        // control. A call with true that has no partner is ignored.
        if (m_nFrozen++ == 0) Freeze();
    } else if (m_nFrozen > 0 && --m_nFrozen == 0) {
        Thaw();
    }
}

void CSiteTreeCtrl::OnSelChanged(wxTreeEvent& event)
{
    if (!m_bSyncing && m_pModel) {
        HSITEITEM item = ModelItemOf(event.GetItem());
        m_bFromUi = true;
        m_pModel->SelectItem(item);
        m_bFromUi = false;
    }
    // Skipped in every case, so handlers bound by a dialog or pane also get the event.
    event.Skip();
}

void CSiteTreeCtrl::OnExpanded(wxTreeEvent& event)
{
    if (!m_bSyncing && m_pModel) {
        m_bFromUi = true;
        m_pModel->Expand(ModelItemOf(event.GetItem()), true);
        m_bFromUi = false;
    }
    event.Skip();
}

void CSiteTreeCtrl::OnCollapsed(wxTreeEvent& event)
{
    if (!m_bSyncing && m_pModel) {
        m_bFromUi = true;
        m_pModel->Expand(ModelItemOf(event.GetItem()), false);
        m_bFromUi = false;
    }
    event.Skip();
}

void CSiteTreeCtrl::OnEndLabelEdit(wxTreeEvent& event)
{
    // A new label changes the text shown in the tree only, not the page's title. One the web's code
    // page cannot hold is refused here, before the designer would take it for the page's title.
    if (!event.IsEditCancelled() && !EditedLabelFitsCodePage("Page name", event.GetLabel())) {
        // The veto makes the control keep the old label, and the model is not touched.
        event.Veto();
        return;
    }
    if (!event.IsEditCancelled() && m_pModel) {
        if (HSITEITEM item = ModelItemOf(event.GetItem())) {
            m_bFromUi = true;
            m_pModel->SetItemText(item, FromWx(event.GetLabel()));
            m_bFromUi = false;
        }
    }
    event.Skip();
}
