#pragma once
// The style-selection step's child frame: the gallery list on the left, the preview of the
// selected style in a browser pane on the right.

#include <wx/docmdi.h>

class CBrowserView;
class CStyleList1;
class wxSplitterWindow;

class CSplitterFrameStyle : public wxDocMDIChildFrame
{
public:
    CSplitterFrameStyle() = default;
    ~CSplitterFrameStyle() override;

    // The panes are made when the frame is first shown (the document template creates the
    // frame through wx's own Create, which cannot be overridden).
    bool Show(bool show = true) override;

    CStyleList1* GetStyleList() const { return m_list; }
    CBrowserView* GetBrowserView() const { return m_browser; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }

    static constexpr int kListWidth = 144;

private:
    void CreatePanes();
    // The gallery's commands join the main window's menus while the gallery is open.
    void AddMenus();
    void RemoveMenus();
    void OnGalleryCommand(wxCommandEvent& event);
    void OnUpdateGalleryCommand(wxUpdateUIEvent& event);

    wxSplitterWindow* m_splitter = nullptr;
    CStyleList1* m_list = nullptr;
    CBrowserView* m_browser = nullptr;
    class wxMenu* m_editMenu = nullptr; // the Edit menu this frame added, or null
    bool m_fileItemsAdded = false;

    wxDECLARE_DYNAMIC_CLASS(CSplitterFrameStyle);
    wxDECLARE_EVENT_TABLE();
};
