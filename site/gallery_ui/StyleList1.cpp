#include "site/gallery_ui/StyleList1.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/utils.h>

#include "platform/core/MessageBox.h"
#include "platform/core/UserPrompt.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "platform/localserver/wx/BrowserView.h"
#include "site/designer_ui/PageProgressDlg.h"
#include "site/gallery/GalleryStrings.h"
#include "site/styles/StyleGraphics.h"
#include "site/styles_ui/StyleSheet.h"
#include "ui/base/AppShell.h"

wxIMPLEMENT_DYNAMIC_CLASS(CStyleList1, wxPanel);

std::function<int(CStyleSheet&)> CStyleList1::s_runSheet = [](CStyleSheet& sheet) { return sheet.DoModal(); };

namespace {

// The main frame's gauge and status bar for the run that copies a style into the web.
class CFrameProgress : public CStyleGraphicsProgress
{
public:
    void ShowProgress(bool show) override
    {
        if (IAppShell* shell = GetAppShell()) shell->ShowProgress(show);
    }
    void StepProgress() override
    {
        if (IAppShell* shell = GetAppShell()) shell->StepProgress();
    }
    void SetStatusMessage(const CString& text) override
    {
        if (IAppShell* shell = GetAppShell()) shell->SetStatusMessage(text);
    }
};

// The two small list images: a filled mark for the web's style, a hollow one for the others.
wxBitmap ListImage(bool webStyle)
{
    wxBitmap bitmap(18, 20);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(20, 50, 79)));
    dc.SetBrush(webStyle ? wxBrush(wxColour(31, 120, 60)) : *wxWHITE_BRUSH);
    dc.DrawRectangle(3, 4, 12, 12);
    dc.SelectObject(wxNullBitmap);
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// The open web as the application holds it (nothing without the application).
OpenWebInfo OpenWeb()
{
    const IAppShell* shell = GetAppShell();
    return shell ? shell->GetOpenWeb() : OpenWebInfo();
}

CString Formatted(unsigned id, const CString& arg)
{
    CString text;
    text.Format(LoadResString(id), arg.c_str());
    return text;
}

} // namespace

CStyleList1::~CStyleList1()
{
    if (IAppShell* shell = GetAppShell()) shell->SetGalleryOpen(false);
    delete m_images;
}

bool CStyleList1::Create(wxWindow* parent, CBrowserView* preview)
{
    if (!wxPanel::Create(parent, wxID_ANY)) return false;
    m_preview = preview;
    m_setDefault = new wxButton(this, IDC_SET_DEFAULT_STYLE, "Set &Default Style", wxPoint(4, 6));
    m_buttonRect = m_setDefault->GetRect();
    m_list = new wxListCtrl(this, IDC_STYLE_LIST, wxPoint(0, m_buttonRect.GetBottom() + 8), wxDefaultSize,
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_list->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, 100);
    m_setDefault->Bind(wxEVT_BUTTON, &CStyleList1::OnButton, this);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CStyleList1::OnItemChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CStyleList1::OnItemActivated, this);
    m_list->Bind(wxEVT_LIST_KEY_DOWN, &CStyleList1::OnListKey, this);
    m_list->Bind(wxEVT_CONTEXT_MENU, &CStyleList1::OnContextMenu, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        switch (e.GetId()) {
        case ID_STYLE_NEW: OnNewStyle(); break;
        case ID_STYLE_EDIT: OnEditStyle(); break;
        case ID_STYLE_DELETE: OnDeleteStyle(); break;
        case ID_SET_DEFAULT_STYLE: OnSetDefaultStyle(); break;
        default: e.Skip();
        }
    });
    Bind(wxEVT_SIZE, &CStyleList1::OnSizeEvent, this);
    return true;
}

CString CStyleList1::GetStylesFolder() const
{
    return OpenWeb().installFolder + "styles/";
}

CString CStyleList1::GetPreviewUrl(const CString& name) const
{
    // The local server serves the installation folder; its styles are one of its folders.
    return "http://localhost" + OpenWeb().portSuffix + "/cgi-bin/isapiquib/styles/preview_" + name + ".html";
}

CString CStyleList1::GetItemName(int index) const
{
    if (!m_list || index < 0 || index >= m_list->GetItemCount()) return CString();
    return FromWx(m_list->GetItemText(index));
}

int CStyleList1::FindItem(const CString& name) const
{
    for (int i = 0; m_list && i < m_list->GetItemCount(); ++i)
        if (GetItemName(i).CompareNoCase(name) == 0) return i;
    return -1;
}

void CStyleList1::OnInitialUpdate()
{
    if (IAppShell* shell = GetAppShell()) shell->SetGalleryOpen(true);
    m_images = new wxImageList(18, 20, true);
    m_images->Add(ListImage(true));
    m_images->Add(ListImage(false));
    m_list->SetImageList(m_images, wxIMAGE_LIST_SMALL);
    wxSizeEvent size(GetClientSize());
    OnSizeEvent(size);
    FillStyleList();

    const CString webStyle = OpenWeb().styleName;
    if (!webStyle.IsEmpty()) {
        m_nCurrent = FindItem(webStyle);
        if (m_nCurrent < 0) m_nCurrent = 0;
    } else {
        m_nCurrent = 0;
        AfxMessageBox(IDS_SELECT_STYLE_PROMPT, MB_OK | MB_ICONINFORMATION);
    }
    Highlight(m_nCurrent, true);
    ShowPreview();
}

void CStyleList1::FillStyleList()
{
    m_list->DeleteAllItems();
    const CString webStyle = OpenWeb().styleName;
    CUserResult told;
    const std::vector<GalleryStyle> styles = ListGalleryStyles(GetStylesFolder(), webStyle, told);
    ShowUserResult(told);
    for (const GalleryStyle& style : styles)
        m_list->InsertItem(m_list->GetItemCount(), ToWx(style.name), style.image);
    m_list->SetColumnWidth(0, 100);
}

// The current item shows as the selected one; the change this makes is not the user's.
void CStyleList1::Highlight(int index, bool on)
{
    if (!m_list || index < 0 || index >= m_list->GetItemCount()) return;
    const long mask = wxLIST_STATE_DROPHILITED | wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    m_list->SetEvtHandlerEnabled(false);
    m_list->SetItemState(index, on ? mask : 0, mask);
    m_list->SetEvtHandlerEnabled(true);
}

void CStyleList1::SelectItem(int index)
{
    if (!m_list || index < 0 || index >= m_list->GetItemCount() || index == m_nCurrent) return;
    Highlight(m_nCurrent, false);
    m_nCurrent = index;
    Highlight(m_nCurrent, true);
    ShowPreview();
}

void CStyleList1::OnItemChanged(wxListEvent& event)
{
    SelectItem(static_cast<int>(event.GetIndex()));
}

void CStyleList1::OnItemActivated(wxListEvent&)
{
    if (m_setDefault->IsEnabled()) {
        OnSetDefaultStyle();
    } else {
        wxBell();
    }
}

void CStyleList1::ShowPreview()
{
    if (m_nCurrent < 0 || m_nCurrent >= m_list->GetItemCount()) return;
    m_list->EnsureVisible(m_nCurrent);
    const CString name = GetItemName(m_nCurrent);
    const bool built = ShowUserResult(PreparePreview(GetStylesFolder(), name));
    m_setDefault->Enable(built);
    if (m_preview) {
        if (wxWindow* pane = m_preview->GetParent()) m_preview->SetSize(pane->GetClientSize());
        // Only our own server's pages are previewed, never whatever else answers on the port.
        IAppShell* shell = GetAppShell();
        CString problem;
        if (shell && !shell->ConfirmLocalServer(problem))
            m_preview->ShowNotice(problem);
        else
            m_preview->Navigate(GetPreviewUrl(name), FALSE);
    }
    m_list->SetFocus();
}

bool CStyleList1::CanEditStyle() const
{
    return m_list && m_nCurrent >= 0 && m_nCurrent < m_list->GetItemCount();
}

bool CStyleList1::CanDeleteStyle() const
{
    return CanEditStyle() && GetItemName(m_nCurrent).CompareNoCase(OpenWeb().styleName) != 0;
}

void CStyleList1::OnDeleteStyle()
{
    if (!CanEditStyle()) return;
    const CString name = GetItemName(m_nCurrent);
    if (GetAppShell() && name.CompareNoCase(OpenWeb().styleName) == 0) {
        AfxMessageBox(Formatted(IDS_CANNOT_DELETE_DEFAULT, name), MB_OK);
        return;
    }
    if (AfxMessageBox(Formatted(IDS_REMOVE_STYLE, name), MB_YESNO) != IDYES) return;
    DeleteStyleFiles(GetStylesFolder(), name);
    FillStyleList();
    if (m_nCurrent > m_list->GetItemCount() - 1) --m_nCurrent;
    if (m_nCurrent >= 0) {
        Highlight(m_nCurrent, true);
        ShowPreview();
    }
}

void CStyleList1::OnSetDefaultStyle()
{
    IAppShell* shell = GetAppShell();
    if (!shell) return;
    const OpenWebInfo web = shell->GetOpenWeb();
    // With no style listed there is nothing to choose: the web must not go on without a style.
    const CString name = GetItemName(m_nCurrent);
    if (name.IsEmpty()) return;
    if (AfxMessageBox(Formatted(IDS_SET_DEFAULT_STYLE, name), MB_YESNO) != IDYES) return;
    if (web.isOpen && AfxMessageBox(IDS_APPLY_NEW_STYLE, MB_YESNO) != IDYES) return;
    // A style that cannot be used must not become the web's style even for a moment.
    if (const CString problem = CheckStyleForWeb(GetStylesFolder(), name); !problem.IsEmpty()) {
        AfxMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CString previous = web.styleName;
    if (!previous.IsEmpty()) {
        const int old = FindItem(previous);
        if (old >= 0) m_list->SetItemImage(old, 1);
    }
    if (m_nCurrent >= 0) m_list->SetItemImage(m_nCurrent, 0);
    shell->SetWebStyle(name);
    UpdateSiteMenus();
    // The application closes the gallery and goes on; that must not happen inside the gallery's
    // own handler, which the shell knows.
    if (previous.IsEmpty()) shell->OnFirstStyleChosen();
}

void CStyleList1::UpdateSiteMenus()
{
    const OpenWebInfo web = OpenWeb();
    if (web.styleName.IsEmpty() || web.webFolder.IsEmpty()) return;
    CFrameProgress progress;
    StyleChoice choice;
    choice.installFolder = web.installFolder;
    choice.webFolder = web.webFolder;
    choice.styleName = web.styleName;
    choice.progress = &progress;
    CPageProgressDlg pages(this);
    choice.pages = &pages;
    wxBusyCursor busy;
    CUserResult told;
    ChooseStyleForWeb(choice, told);
    ShowUserResult(told);
}

void CStyleList1::OnSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    if (!m_list) return;
    const wxSize client = GetClientSize();
    const int top = m_list->GetPosition().y;
    m_list->SetSize(0, top, client.GetWidth(), std::max(0, client.GetHeight() - top));
    wxRect rect = m_setDefault->GetRect();
    const int right = std::max(client.GetWidth() - 8, m_buttonRect.GetRight());
    rect.SetX(right - rect.GetWidth() + 1);
    m_setDefault->SetSize(rect);
}

void CStyleList1::OnListKey(wxListEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE)
        OnDeleteStyle();
    else
        event.Skip();
}

void CStyleList1::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(ID_STYLE_NEW, "New St&yle...");
    menu.Append(ID_STYLE_EDIT, "&Edit Style...")->Enable(CanEditStyle());
    menu.Append(ID_STYLE_DELETE, "&Delete Style\tDel")->Enable(CanDeleteStyle());
    menu.AppendSeparator();
    menu.Append(ID_SET_DEFAULT_STYLE, "&Set Default Style")->Enable(m_setDefault->IsEnabled());
    PopupMenu(&menu);
}

void CStyleList1::ShowSavedStyle(const CString& saved)
{
    Highlight(m_nCurrent, false);
    m_nCurrent = FindItem(saved);
    if (m_nCurrent < 0) m_nCurrent = m_list->GetItemCount() > 0 ? 0 : -1;
    Highlight(m_nCurrent, true);
    ShowPreview();
}

void CStyleList1::OnNewStyle()
{
    CStyleSheet sheet(IDS_NEW_STYLE_SHEET, wxGetTopLevelParent(this), 0, GetStylesFolder());
    sheet.m_pGalleryList = m_list;
    if (s_runSheet(sheet) != IDOK) return;
    FillStyleList();
    ShowSavedStyle(sheet.GetSavedName());
}

void CStyleList1::OnEditStyle()
{
    if (!CanEditStyle()) return;
    const CString item = GetItemName(m_nCurrent);
    CStyleSheet sheet(IDS_EDIT_STYLE_SHEET, wxGetTopLevelParent(this), 0, GetStylesFolder());
    sheet.m_pGalleryList = m_list;
    sheet.m_model.m_bEditing = 1;
    sheet.m_model.m_strName = item;
    if (s_runSheet(sheet) != IDOK) return;
    const CString saved = sheet.GetSavedName();
    if (saved.CompareNoCase(item) != 0) FillStyleList();
    ShowSavedStyle(saved);
    // The web's own style changed: the web gets it again.
    if (saved.CompareNoCase(OpenWeb().styleName) == 0) UpdateSiteMenus();
}
