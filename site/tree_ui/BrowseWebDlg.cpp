/*
 * Lets the user pick a page of the web from a tree whose control owns its own page model. The
 * window is built first, then the tree is filled from "webindex.web", and OK turns the selected
 * page into a file name that GetSelectedPath appends to the web folder. The dialog's buttons and
 * checks depend on the model's selection, which the tree control keeps up to date. A web without a
 * page list ends the dialog before it is shown.
 */
#include "site/tree_ui/BrowseWebDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/StringTable.h"
#include "site/tree_ui/SiteTreeCtrl.h"
#include "site/designer/WebTreeRules.h"
#include "site/tree_ui/TreeUiStrings.h"
#include "ui/base/AppHooks.h"
#include "ui/base/DialogKeys.h"

CBrowseWebDlg::CBrowseWebDlg(wxWindow* parent, const CString& webFolder)
    : CContextHelpDialog(IDD, parent),
      m_strWebFolder(AddTrailingSlash(webFolder.IsEmpty() ? GetOpenWebFolder() : webFolder))
{
}

bool CBrowseWebDlg::BuildWindow(wxWindow* parent)
{
    if (!Create(parent, wxID_ANY, "Browse WEB", wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select a web &page:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    CSiteTree* model = nullptr; // the control's own tree
    // The style leaves out wxTR_EDIT_LABELS, which is among the control's defaults, so page names
    // cannot be edited here.
    m_pTree = new CSiteTreeCtrl(this, IDC_TREE, model, wxDefaultPosition, wxSize(300, 280),
                                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    m_pTree->Model().SetWebFolder(m_strWebFolder);
    top->Add(m_pTree, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    m_pOk = new wxButton(this, wxID_OK);
    buttons->AddButton(m_pOk);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    m_pOk->SetDefault();
    PressOkOnEnter(*this);
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CBrowseWebDlg::OnSelChanged, this);
    // A double click picks the page, as OK does.
    m_pTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnCommand(IDOK); });
    CentreOnParent();
    return true;
}

BOOL CBrowseWebDlg::OnInitDialog()
{
    CSiteTree& tree = m_pTree->Model();
    const char* home = FindResString(PAGE_HOME);
    tree.InsertItem(home ? CString(home) : CString(LoadResString(IDS_TREEUI_UNKNOWN_PAGE_TYPE)), CPageTree::IMAGE_PAGE,
                    nullptr);
    m_pOk->Enable(false);
    // A folder of just "/" counts as no open web.
    if (m_strWebFolder == "/" || !FileExists(m_strWebFolder + "webindex.web")) {
        AfxMessageBox(IDS_TREEUI_DEFINE_WEB, MB_OK);
        m_bNoWeb = true;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_pTree->LoadIndex();
    for (HSITEITEM item = tree.GetRootItem(); item; item = tree.GetNextItemDepthFirst(item))
        if (tree.ItemHasChildren(item)) tree.Expand(item);
    // Nothing is preselected, so the user has to choose a page. OK is disabled again because
    // selection events during the filling pass through OnSelChanged, which may have enabled it.
    tree.SelectItem(nullptr);
    m_pOk->Enable(false);
    return CContextHelpDialog::OnInitDialog();
}

int CBrowseWebDlg::DoModal()
{
    if (!CreateDialogWindow()) return -1;
    // EndDialog has already run during initialisation, so ShowModal must not be called any more.
    if (m_bNoWeb) return IDCANCEL;
    return ToClassLibraryId(ShowModal());
}

void CBrowseWebDlg::OnSelChanged(wxTreeEvent& event)
{
    // The tree control's own handler was bound earlier and runs after this one. Without Skip it
    // would not pass the selection to the model, and OnOK would find no page there.
    event.Skip();
    m_pOk->Enable(event.GetItem().IsOk());
}

void CBrowseWebDlg::OnOK()
{
    // A double click gets here without regard to the disabled button, so the selection is tested
    // again. Each refusal below returns without EndDialog, which leaves the dialog open for
    // another choice.
    const CWebIndexPage* page = m_pTree->Model().GetItemData(m_pTree->Model().GetSelectedItem());
    if (!page) {
        AfxMessageBox(IDS_TREEUI_SELECT_PAGE, MB_OK);
        return;
    }
    const CString file = ChooseBrowsedFile(*page, m_bPreferPageFile);
    if (file.IsEmpty()) {
        AfxMessageBox(IDS_TREEUI_INVALID_PAGE, MB_OK);
        return;
    }
    if (!IsPageFileInsideWeb(m_strWebFolder, file)) {
        CString message;
        message.Format(LoadResString(IDS_TREEUI_OUTSIDE_WEB), file.c_str());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strFileName = ToSlashes(file);
    EndDialog(IDOK);
}

bool RunBrowseWebDlg(CString& path)
{
    wxWindow* owner = wxGetActiveWindow();
    if (!owner && wxTheApp) owner = wxTheApp->GetTopWindow();
    CBrowseWebDlg dlg(owner ? wxGetTopLevelParent(owner) : nullptr);
    // The picker chooses link targets: a script page is reached through its page, which the host's
    // rules and the local server hand to the runtime; the script file itself is refused to visitors.
    dlg.m_bPreferPageFile = TRUE;
    // On any other result `path` keeps the caller's value.
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.GetSelectedPath();
    return true;
}
