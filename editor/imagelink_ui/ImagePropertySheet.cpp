/*
 * Connects the picture-properties sheet to one CImagePropertiesModel that its pages share. Clicks
 * on the alignment and activation pages change the model at once, while typed texts reach it when
 * a page is left or just before a sub-dialog opens. OK therefore first runs the visible page's
 * OnKillActive and only then lets the model's CheckOK decide whether the sheet stays, applies or
 * cancels. The entry function gives the model a picture measurer, if it has none, before it builds
 * the sheet.
 */
#include "editor/imagelink_ui/ImagePropertySheet.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <utility>

#include "editor/imagelink_ui/ImageMapDlg.h"
#include "platform/core/Paths.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/HelpRouting.h"

// The folder of a page that has a path gets a trailing slash. Without a page path the web folder
// is returned just as the context holds it.
CString ActivePageFolder()
{
    const SiteLinkContext context = CurrentSiteLinkContext();
    if (!context.pagePath.IsEmpty()) return AddTrailingSlash(FolderOf(context.pagePath));
    return context.webFolder;
}

// --- Alignment -----------------------------------------------------------------------------------------

CImageAlignPage::CImageAlignPage(CImagePropertiesModel& model) : CPropertyPage(IDD), m_model(model)
{
    SetCaption("Alignment");
}

bool CImageAlignPage::BuildPage(wxWindow* parent)
{
    InitImageLinkResources();
    if (!LoadFromXrc(parent, "IDD_IMAGE_ALIGN")) return false;
    // Each handler copies its table entry b, so it does not depend on the loop variable after
    // BuildPage returns.
    for (const ImageAlignButton& b : kImageAlignButtons)
        GetWnd()->Bind(
            wxEVT_TOGGLEBUTTON, [this, b](wxCommandEvent&) { Select(b.id); }, b.id);
    return true;
}

void CImageAlignPage::Select(int buttonId)
{
    // Toggle buttons do not exclude each other by themselves, so every one is set here. A click on
    // the button that is already down would release it, and this presses it again. SetValue sends
    // no toggle event, so Select is not entered a second time.
    for (const ImageAlignButton& b : kImageAlignButtons) {
        static_cast<wxToggleButton*>(GetDlgItem(b.id))->SetValue(b.id == buttonId);
        if (b.id == buttonId) m_model.m_nAlign = b.code;
    }
}

BOOL CImageAlignPage::OnInitDialog()
{
    // A code no button stands for (from a parsed page) selects none and stays.
    for (const ImageAlignButton& b : kImageAlignButtons)
        static_cast<wxToggleButton*>(GetDlgItem(b.id))->SetValue(b.id == m_model.AlignButtonOfCode());
    return TRUE;
}

BOOL CImageAlignPage::OnSetActive()
{
    // Each page of the sheet puts in its own id when it comes to the front, so the help topic
    // follows the visible page.
    SetSheetHelpOverride(IDD);
    return TRUE;
}

// --- Properties --------------------------------------------------------------------------------------

CImageAttrPage::CImageAttrPage(CImagePropertiesModel& model) : CPropertyPage(IDD), m_model(model)
{
    SetCaption("Properties");
}

bool CImageAttrPage::BuildPage(wxWindow* parent)
{
    InitImageLinkResources();
    return LoadFromXrc(parent, "IDD_IMAGE_ATTR");
}

BOOL CImageAttrPage::OnSetActive()
{
    SetSheetHelpOverride(IDD);
    // The model prepares its values before UpdateData copies them into the fields; in the other
    // order the page would show the old ones. This refresh on each activation also brings in a
    // width and height measured after a picture was chosen on the URL page.
    m_model.OnPropertiesActive();
    UpdateData(FALSE);
    return TRUE;
}

namespace {
// A size or spacing the page does not set (below 0) shows as an empty field, and an emptied field
// leaves it unset.
void ExchangeOptional(CDataExchange* pDX, int id, int& value)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(pDX->Control(id));
    if (!edit) return;
    // Only negative values are blanked: -1 gives an empty field, while 0 goes on to DDX_Text and
    // shows as a real zero.
    if (!pDX->m_bSaveAndValidate && value < 0) {
        edit->ChangeValue(wxEmptyString);
        return;
    }
    // A field holding only blanks counts as empty. It is caught before DDX_Text, which would have
    // no number to read from it.
    if (pDX->m_bSaveAndValidate && edit->GetValue().Strip(wxString::both).empty()) {
        value = -1;
        return;
    }
    DDX_Text(pDX, id, value);
}
} // namespace

void CImageAttrPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ALT, m_model.m_strAlt);
    // The pairs hold pointers to the model's members, so a save writes into the model itself and
    // not into copies.
    for (auto [id, value] : {std::pair{IDC_BORDER, &m_model.m_nBorder}, std::pair{IDC_VSPACE, &m_model.m_nVSpace},
                             std::pair{IDC_HSPACE, &m_model.m_nHSpace}, std::pair{IDC_WIDTH, &m_model.m_nWidth},
                             std::pair{IDC_HEIGHT, &m_model.m_nHeight}})
        ExchangeOptional(pDX, id, *value);
}

// --- Activation --------------------------------------------------------------------------------------

CImageActivatePage::CImageActivatePage(CImagePropertiesModel& model) : CPropertyPage(IDD), m_model(model)
{
    SetCaption("Activation");
}

bool CImageActivatePage::BuildPage(wxWindow* parent)
{
    InitImageLinkResources();
    if (!LoadFromXrc(parent, "IDD_IMAGE_ACTIVATE")) return false;
    // The position in this array is the activation mode: 0 is mapped, 1 is hyperlink, 2 is none.
    // OnInitDialog indexes an array of the same order with m_nActivation, so the two must change
    // together.
    const int radios[] = {IDC_MAPPED, IDC_HYPERLINK, IDC_NONE};
    for (int mode = 0; mode < 3; ++mode)
        GetWnd()->Bind(
            wxEVT_RADIOBUTTON, [this, mode](wxCommandEvent&) { SetMode(mode); }, radios[mode]);
    GetWnd()->Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditImageMap(); }, IDC_EDIT_MAP);
    GetWnd()->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Typed text is stored first, so the link sheet opens with what the field shows now.
            // Cancel then leaves model and field as they are.
            SaveTexts();
            CString link = m_model.m_strMapFile;
            if (RunUrlEntrySheet(GetWnd(), &link, true, "*.map") != IDOK) return;
            m_model.m_strMapFile = link;
            static_cast<wxTextCtrl*>(GetDlgItem(IDC_MAP_FILE))->ChangeValue(ToWx(link));
        },
        IDC_BROWSE_MAP);
    GetWnd()->Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            SaveTexts();
            CString link = m_model.m_strHyperlink;
            if (RunUrlEntrySheet(GetWnd(), &link, true, "*.htm") != IDOK) return;
            ShowUserResult(m_model.SetHyperlinkFromSheet(link, CurrentSiteLinkContext(), ImageLinkBoxes()));
            // The field is filled from the model, not from the sheet's link, because
            // SetHyperlinkFromSheet decides what is kept.
            static_cast<wxTextCtrl*>(GetDlgItem(IDC_HYPERLINK_TEXT))->ChangeValue(ToWx(m_model.m_strHyperlink));
        },
        IDC_BROWSE_HYPERLINK);
    return true;
}

BOOL CImageActivatePage::OnInitDialog()
{
    const int radios[] = {IDC_MAPPED, IDC_HYPERLINK, IDC_NONE};
    // The mode is used as an index here, so it must be 0, 1 or 2. SetValue sends no radio event,
    // which is why SetMode is called to enable the matching controls.
    static_cast<wxRadioButton*>(GetDlgItem(radios[m_model.m_nActivation]))->SetValue(true);
    SetMode(m_model.m_nActivation);
    static_cast<wxTextCtrl*>(GetDlgItem(IDC_MAP_FILE))->ChangeValue(ToWx(m_model.m_strMapFile));
    static_cast<wxTextCtrl*>(GetDlgItem(IDC_HYPERLINK_TEXT))->ChangeValue(ToWx(m_model.m_strHyperlink));
    return TRUE;
}

void CImageActivatePage::SetMode(int mode)
{
    m_model.m_nActivation = mode;
    GetDlgItem(IDC_EDIT_MAP)->Enable(mode == CImagePropertiesModel::MappedImage);
    for (int id : {IDC_HYPERLINK_LABEL, IDC_HYPERLINK_TEXT, IDC_BROWSE_HYPERLINK})
        GetDlgItem(id)->Enable(mode == CImagePropertiesModel::Hyperlink);
}

void CImageActivatePage::SaveTexts()
{
    m_model.m_strMapFile = FromWx(static_cast<wxTextCtrl*>(GetDlgItem(IDC_MAP_FILE))->GetValue());
    m_model.m_strHyperlink = FromWx(static_cast<wxTextCtrl*>(GetDlgItem(IDC_HYPERLINK_TEXT))->GetValue());
}

BOOL CImageActivatePage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive()) return FALSE;
    SetSheetHelpOverride(IDD);
    return TRUE;
}

BOOL CImageActivatePage::OnKillActive()
{
    // Copying the texts cannot fail, so this page never holds back a page change or OK.
    SaveTexts();
    return TRUE;
}

void CImageActivatePage::OnEditImageMap()
{
    CString picture;
    // The picture is looked up from the folder of the edited page. If that fails the user is told
    // and the map editor does not open.
    const CUserResult found = m_model.MapPictureFile(ActivePageFolder(), picture);
    ShowUserResult(found);
    if (!found.ok()) return;
    // The editor gets a plain pointer and the model goes on owning its map. The edited map is
    // moved into the model only on OK; after Cancel it goes away with the editor.
    CImageMapEditor editor(m_model.m_pMap.get());
    editor.m_strPictureFile = picture;
    if (RunImageMapDialog(GetWnd(), editor)) m_model.TakeEditedMap(std::move(editor.m_pResult), picture);
}

// --- The sheet -----------------------------------------------------------------------------------------

CImagePropertySheet::CImagePropertySheet(wxWindow* parent, CImagePropertiesModel& model)
    : CNoApplyPropertySheet(ImageStrings::Caption, parent), m_model(model), m_urlPage(model.m_urlPage),
      m_alignPage(model), m_activatePage(model), m_attrPage(model)
{
    m_bOkOnly = 0;
    // A picture chosen with Browse File brings its size to the Properties page.
    m_urlPage.m_onImageChosen = [this](const CString& link) {
        SIZE size{0, 0};
        // If measuring fails, the width and height already in the model stay.
        if (m_model.m_measure && m_model.m_measure(link, size)) {
            m_model.m_nWidth = size.cx;
            m_model.m_nHeight = size.cy;
        }
    };
    AddPage(&m_urlPage);
    AddPage(&m_alignPage);
    // The activation page shifts the ones after it: Properties has index 3 with it and 2 without.
    // That is why OK asks the model's PageIndex for the page to show.
    if (model.HasActivationPage()) AddPage(&m_activatePage);
    AddPage(&m_attrPage);
}

BOOL CImagePropertySheet::OnCommand(int id)
{
    if (id != IDOK) return CNoApplyPropertySheet::OnCommand(id);
    // The visible page has not been left yet, so its texts must be saved before the check. A page
    // that refuses keeps the sheet open, and TRUE marks the command as handled.
    if (GetActivePage() && !GetActivePage()->OnKillActive()) return TRUE;
    const CImagePropertiesModel::Check check = m_model.CheckOK(ImageLinkBoxes());
    ShowUserResult(check.told);
    // The check can also end in a cancel, when the user gives up in one of its questions; the
    // sheet then closes with IDCANCEL although OK was pressed.
    if (check.end == CImagePropertiesModel::SheetEnd::Stay)
        SetActivePage(m_model.PageIndex(check.stayOn));
    else
        EndDialog(check.end == CImagePropertiesModel::SheetEnd::Apply ? IDOK : IDCANCEL);
    return TRUE;
}

bool RunImagePropertiesDialog(wxWindow* parent, CImagePropertiesModel& model)
{
    if (!model.m_measure) {
        const CString folder = ActivePageFolder();
        // The folder is captured by value because the measurer stays in the model after this
        // function returns.
        model.m_measure = [folder](const CString& link, SIZE& size) { return MeasurePictureFile(link, folder, size); };
    }
    CImagePropertySheet sheet(parent, model);
    return sheet.DoModal() == IDOK;
}
