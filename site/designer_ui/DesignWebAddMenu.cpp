/*
 * Edits how a page is linked from its parent's menu, with the values held in the shared
 * CPagePropsRules object. The four menu images are handled by index: the same number from 0 to 3
 * picks the label, edit, Browse button, remembered folder and rules entry, so these lists must
 * keep one order. A change of radio button updates the link mode in the rules, from which
 * EnableControls works out what to grey. The image file dialog here also serves the Banner page.
 */
#include "site/designer_ui/DesignWebAddMenu.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "site/WebIndexPage.h"
#include "site/designer/PagePropsRules.h"

// The edits' ids do not follow one another (1272, 1009, 1277, 1010), so they need a table, while
// the labels and Browse buttons are found by adding the index to a first id.
const int CDesignWebAddMenu::kImageEdits[4] = {IDC_MENU_IMAGE, IDC_MENU_ON_IMAGE, IDC_SUBMENU_IMAGE,
                                               IDC_SUBMENU_ON_IMAGE};

BOOL BrowseImageFile(wxWindow* owner, CString& folder, CString& path)
{
    wxFileDialog dlg(owner, "Browse", ToWx(folder), wxEmptyString,
                     "GIF Image File(*.GIF)|*.gif|JPEG Image File(*.JPG)|*.jpg", wxFD_OPEN);
    // On Cancel both output strings keep the caller's values.
    if (dlg.ShowModal() != wxID_OK) return FALSE;
    path = PathFromWx(dlg.GetPath());
    folder = FolderOf(path);
    return TRUE;
}

CDesignWebAddMenu::CDesignWebAddMenu(CPagePropsRules& rules) : CPropertyPage(IDD), m_rules(rules)
{
    SetCaption("Menu");
}

bool CDesignWebAddMenu::BuildPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, wxID_ANY);
    m_pWnd = page;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxCheckBox(page, IDC_MENU_NEW, "&Start New Menu Bar "), 0, wxALL, 6);
    top->Add(new wxRadioButton(page, IDC_IMAGE_LINK, "&Add Image Link to Parent Menu", wxDefaultPosition, wxDefaultSize,
                               wxRB_GROUP),
             0, wxLEFT | wxRIGHT | wxTOP, 6);
    top->Add(new wxRadioButton(page, IDC_TEXT_LINK, "Add &Text Link to Parent Menu"), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    top->Add(new wxRadioButton(page, IDC_NO_LINK, "&No Menu or Link"), 0, wxALL, 6);
    top->Add(new wxStaticText(page, IDC_MENU_TEXT_LABEL, "Menu Te&xt:"), 0, wxLEFT | wxRIGHT, 6);
    top->Add(new wxTextCtrl(page, IDC_MENU_TEXT, wxEmptyString, wxDefaultPosition, wxSize(300, -1)), 0,
             wxEXPAND | wxALL, 6);
    top->Add(new wxCheckBox(page, IDC_BODY_LINK, "Add Text Link in &Body of Parent"), 0, wxALL, 6);
    const char* labels[4] = {"Menu Image:", "Highlighted Menu Image:", "Submenu Image:", "Highlighted Submenu Image:"};
    // Three columns, for label, edit and button; the loop adds one row per image. Column 1, the
    // edit, takes the spare width.
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    grid->AddGrowableCol(1);
    for (int i = 0; i < 4; ++i) {
        grid->Add(new wxStaticText(page, IDC_IMAGE_LABEL_FIRST + i, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(page, kImageEdits[i], wxEmptyString, wxDefaultPosition, wxSize(220, -1)), 1, wxEXPAND);
        grid->Add(new wxButton(page, IDC_BROWSE_FIRST + i, "Browse..."));
        // The index is captured by value, so each button keeps its own: id 11302 calls
        // onBrowse(2), the submenu image.
        page->Bind(
            wxEVT_BUTTON, [this, i](wxCommandEvent&) { onBrowse(i); }, IDC_BROWSE_FIRST + i);
    }
    top->Add(grid, 0, wxEXPAND | wxALL, 6);
    page->SetSizer(top);
    // Bound without an id, so one handler hears the whole radio group and has to look up which
    // button is set.
    page->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { onRadio(); });
    return true;
}

BOOL CDesignWebAddMenu::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    EnableControls();
    return TRUE;
}

void CDesignWebAddMenu::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_MENU_NEW, m_rules.m_bMenuNew);
    DDX_Radio(pDX, IDC_IMAGE_LINK, m_rules.m_nLinkMode);
    DDX_Text(pDX, IDC_MENU_TEXT, m_rules.m_strMenuText);
    DDX_Check(pDX, IDC_BODY_LINK, m_rules.m_bBodyLink);
    for (int i = 0; i < 4; ++i)
        DDX_Text(pDX, kImageEdits[i], m_rules.m_arImages[i]);
}

void CDesignWebAddMenu::EnableControls()
{
    if (!m_pWnd) return;
    // The parent page, home flag and no-menu flag come from the sheet and must be set before the
    // page opens, as OnInitDialog already calls this.
    const MenuPageEnabling e = m_rules.MenuEnabling(m_pParentPage, m_bIsHome, m_bNoMenu);
    auto enable = [this](int id, bool on) {
        if (wxWindow* w = GetDlgItem(id)) w->Enable(on);
    };
    enable(IDC_IMAGE_LINK, e.imageRadio);
    enable(IDC_TEXT_LINK, e.textRadio);
    enable(IDC_MENU_NEW, e.startNewMenuBar);
    enable(IDC_MENU_TEXT, e.menuText);
    enable(IDC_MENU_TEXT_LABEL, e.menuText);
    // The submenu images stay enabled whatever the link mode.
    for (int i : {int(MENU_IMAGE), int(MENU_IMAGE_ON)}) {
        enable(kImageEdits[i], e.menuImages);
        enable(IDC_IMAGE_LABEL_FIRST + i, e.menuImages);
        enable(IDC_BROWSE_FIRST + i, e.menuImages);
    }
}

void CDesignWebAddMenu::onRadio()
{
    // The three ids follow one another, so the offset is the link mode: IDC_NO_LINK is 1177 + 2
    // and gives 2. Only the mode is stored; typed text stays in its controls until the next
    // exchange.
    for (int i = 0; i < 3; ++i)
        if (auto* r = wxDynamicCast(GetDlgItem(IDC_IMAGE_LINK + i), wxRadioButton); r && r->GetValue())
            m_rules.m_nLinkMode = i;
    EnableControls();
}

BOOL CDesignWebAddMenu::TakeImage(int which, const CString& path)
{
    // The index is used on kImageEdits below, so anything outside 0 to 3 is turned away before it
    // can read past the table.
    if (which < 0 || which > 3) return FALSE;
    // The other controls keep what the user typed.
    UpdateData(TRUE);
    if (const UINT message = m_rules.ChooseMenuImage(which, path)) {
        AfxMessageBox(message, MB_OK);
        return FALSE;
    }
    // Only this one edit is written, so no full UpdateData(FALSE) is needed.
    if (auto* edit = wxDynamicCast(GetDlgItem(kImageEdits[which]), wxTextCtrl)) edit->SetValue(ToWx(path));
    return TRUE;
}

void CDesignWebAddMenu::onBrowse(int which)
{
    CString folder = m_arFolders[which];
    CString path;
    if (!BrowseImageFile(m_pWnd, folder, path)) return;
    // The folder is remembered per image, and only when the file was accepted.
    if (TakeImage(which, path)) m_arFolders[which] = folder;
}

BOOL CDesignWebAddMenu::OnKillActive()
{
    // The image names are checked only after the base page has agreed to leave; FALSE keeps the
    // user here.
    if (!CPropertyPage::OnKillActive()) return FALSE;
    if (const UINT message = m_rules.CheckMenuImageNames()) {
        AfxMessageBox(message, MB_OK);
        return FALSE;
    }
    return TRUE;
}
