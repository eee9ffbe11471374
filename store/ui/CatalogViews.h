#pragma once
// The catalogue on screen: the category tree (CDataTreeView) beside the product list of the
// selected category (CDataListView), with a two-pane status bar, in CWebDataFrame; the page
// "Categories && Products" (CWebDataDlg1) embeds it with its Add Category and Add Product
// buttons. All the rules are CCatalogTree's; these windows show it and ask the user.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

#include "store/CatalogTree.h"
#include "store/ui/StoreProductsDlg.h"

class wxSplitterWindow;
class wxStatusBar;
class CDataListView;

class CDataTreeView : public wxTreeCtrl
{
public:
    // The pop-up menu's commands: the tree's commands offset by this base.
    enum { ID_COMMAND_BASE = 32800 };

    CDataTreeView(wxWindow* parent, CCatalogTree& model, CDataListView* list);
    ~CDataTreeView() override;

    // Runs a tree command (1 Add, 2 Delete, 3 Add, 4 Properties, 5 Rename) on the selection,
    // asking the user where the command needs it.
    void DoCommand(int command);
    // Shows the model again (after it was rebuilt or changed), keeping the selection.
    void Refill();
    wxTreeItemId ItemOf(int item) const;
    int ModelItem(const wxTreeItemId& id) const;

    // The label edit's end, as the edit control reports it (also driven by tests).
    void FinishLabelEdit(const wxTreeItemId& id, const wxString& text, bool cancelled);
    // A drop of `dragged` on `target`: moves it, or beeps when the tree refuses it.
    bool DropOn(const wxTreeItemId& dragged, const wxTreeItemId& target);

    // Runs the category dialog for a category; gives the name written, or "" when cancelled.
    std::function<CString(int id)> m_runProperties;

private:
    void OnSelChanged(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnEndDrag(wxTreeEvent& event);
    void OnMenu(wxTreeEvent& event);
    void OnKeyDown(wxTreeEvent& event);
    void OnActivated(wxTreeEvent& event);

    CCatalogTree& m_model;
    CDataListView* m_list;
    std::vector<wxTreeItemId> m_ids;             // by model item
    std::unordered_map<void*, int> m_modelItems; // model item by tree item
    wxTreeItemId m_dragged;
    bool m_filling = false;
};

class CDataListView : public wxListCtrl
{
public:
    CDataListView(wxWindow* parent, CCatalogTree& model);
    // The rows changed (another category selected, products saved).
    void Reload();
    // The product id of the first selected row, empty when none is selected.
    CString GetSelectedProductId() const;

protected:
    wxString OnGetItemText(long row, long column) const override;

private:
    CCatalogTree& m_model;
};

class CWebDataFrame : public wxPanel
{
public:
    enum { ID_PRODUCT_COMMAND_BASE = 32900 };
    // The web folder ends in "/".
    CWebDataFrame(wxWindow* parent, const CString& webFolder);
    ~CWebDataFrame() override;

    CDataTreeView* GetTree() const { return m_tree; }
    CDataListView* GetList() const { return m_list; }
    wxStatusBar* GetStatusBar() const { return m_status; }
    CCatalogTree& GetModel() { return *m_model; }
    CString GetSelectedItemText() const { return m_list->GetSelectedProductId(); }
    // Runs the products dialog on the shown category: for a new product, or for the product of
    // a list row (to edit or delete it); the list is read again after each save and delete.
    int RunProducts(StoreProductsStart::Mode mode, long row = -1);
    // A command of the product list on its first selected row: 1 Add, 2 Delete, 3 Insert,
    // 4 Properties. Answers the products dialog's result, 0 when nothing opened.
    int DoProductCommand(int operation);

private:
    void OnSashMoved();

    std::unique_ptr<CCatalogTree> m_model;
    wxSplitterWindow* m_splitter = nullptr;
    CDataTreeView* m_tree = nullptr;
    CDataListView* m_list = nullptr;
    wxStatusBar* m_status = nullptr;
};

// The page "Categories && Products": the catalogue with its two buttons.
class CWebDataDlg1 : public wxPanel
{
public:
    enum { IDD = 1567, IDC_ADD_CATEGORY = 1110, IDC_ADD_PRODUCT = 1111 };

    // Makes the store's tables on the store's first use in the web, then shows the catalogue.
    CWebDataDlg1(wxWindow* parent, const CString& webFolder);

    CWebDataFrame* GetFrame() const { return m_frame; }
    // Add Product opens the products dialog through this; the button stays disabled without it.
    void SetAddProduct(std::function<void(CWebDataFrame&)> addProduct);

private:
    CWebDataFrame* m_frame = nullptr;
    std::function<void(CWebDataFrame&)> m_addProduct;
};

// The page "Select a product": the catalogue, where the user picks the product whose order link
// goes into the page.
class CWebDataFramePage : public wxPanel
{
public:
    enum { IDD = 1601 };

    CWebDataFramePage(wxWindow* parent, const CString& webFolder);

    CWebDataFrame* GetFrame() const { return m_frame; }
    // The page's OK: keeps the selected product's id (empty when no row is selected).
    void OnOK();
    // The id OK kept.
    const CString& GetSelectedProductId() const { return m_productId; }

private:
    CWebDataFrame* m_frame = nullptr;
    CString m_productId;
};
