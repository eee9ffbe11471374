#pragma once
// The style gallery: the list of the installation's styles with the web's own style marked,
// and the "Set Default Style" button that makes the current item the web's style.

#include <functional>
#include <vector>

#include <wx/panel.h>

#include "platform/core/CString.h"
#include "site/gallery/StyleGallery.h"

class CBrowserView;
class wxButton;
class wxImageList;
class wxListCtrl;
class wxListEvent;

// Command ids of the gallery.
enum GalleryCommandId {
    ID_STYLE_NEW = 32833,
    ID_STYLE_EDIT = 32838,
    ID_STYLE_DELETE = 32878,
    ID_SET_DEFAULT_STYLE = 32817,
    IDC_SET_DEFAULT_STYLE = 1565,
    IDC_STYLE_LIST = 1566
};

class CStyleList1 : public wxPanel
{
public:
    CStyleList1() = default;
    ~CStyleList1() override;
    bool Create(wxWindow* parent, CBrowserView* preview);

    void OnInitialUpdate();
    void FillStyleList();
    void ShowPreview();
    void OnSetDefaultStyle();
    void OnDeleteStyle();
    // Open the style sheet editor on a new style or on the current one; after OK the list shows
    // the saved style, current, with its preview built again.
    void OnNewStyle();
    void OnEditStyle();
    // Runs the editor (the gallery's hook for tests: they answer it without a modal loop).
    static std::function<int(class CStyleSheet&)> s_runSheet;
    void UpdateSiteMenus();
    void SelectItem(int index); // as the user's click does: makes it current and previews it

    bool CanEditStyle() const;
    bool CanDeleteStyle() const;

    wxListCtrl* GetList() const { return m_list; }
    wxButton* GetSetDefaultButton() const { return m_setDefault; }
    int GetCurrentIndex() const { return m_nCurrent; }
    CString GetItemName(int index) const;
    CString GetStylesFolder() const;
    CString GetPreviewUrl(const CString& name) const;

private:
    void OnItemChanged(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnButton(wxCommandEvent&) { OnSetDefaultStyle(); }
    void OnSizeEvent(wxSizeEvent& event);
    void OnListKey(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void ShowSavedStyle(const CString& saved);
    void Highlight(int index, bool on);
    int FindItem(const CString& name) const;

    wxListCtrl* m_list = nullptr;
    wxButton* m_setDefault = nullptr;
    wxImageList* m_images = nullptr;
    CBrowserView* m_preview = nullptr;
    wxRect m_buttonRect;
    int m_nCurrent = -1;

    wxDECLARE_DYNAMIC_CLASS(CStyleList1);
};
