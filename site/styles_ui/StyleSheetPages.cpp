/*
 * Connects the controls of the five pages to the one CStyleSheetModel owned by the sheet.
 * BuildPage loads a page's layout and binds its handlers, and OnInitDialog then brings the
 * controls in line with the model. Handlers that change the model directly, such as the imports,
 * call UpdateData(FALSE) to show the result, while the Options handlers call UpdateData(TRUE) to
 * collect it. The enabling helpers read the model and not the controls, so the model has to be up
 * to date before they run.
 */
#include "site/styles_ui/StyleSheetPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/core/wx/WxText.h"
#include "site/styles_ui/BannerTextProperties.h"
#include "site/styles_ui/StyleSheet.h"
#include "site/styles_ui/StylesUi.h"

namespace {

// An id the page does not have is ignored.
void Enable(CPropertyPage& page, int id, bool on)
{
    if (wxWindow* w = page.GetDlgItem(id)) w->Enable(on);
}

void SetRadio(CPropertyPage& page, int id)
{
    if (auto* radio = wxDynamicCast(page.GetDlgItem(id), wxRadioButton)) radio->SetValue(true);
}

// A missing control, or one that is not a radio button, counts as off.
bool RadioOn(CPropertyPage& page, int id)
{
    auto* radio = wxDynamicCast(page.GetDlgItem(id), wxRadioButton);
    return radio && radio->GetValue();
}

// A pair of radio buttons bound to a 0/1 member (their ids need not be consecutive).
void DDX_RadioPair(CDataExchange* pDX, CPropertyPage& page, int first, int second, int& value)
{
    // Saving looks at the second button alone, so a pair with neither button on gives 0. Loading
    // selects the second button for any value but 0: a stored 2 shows as the second button and is
    // saved back as 1.
    if (pDX->m_bSaveAndValidate)
        value = RadioOn(page, second) ? 1 : 0;
    else
        SetRadio(page, value ? second : first);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Style

CStyleGeneral::CStyleGeneral(CStyleSheet& sheet) : CPropertyPage(IDD), m_sheet(sheet) {}

bool CStyleGeneral::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_STYLE_GENERAL")) return false;
    // The sheet opens on this page: wide enough for the Banners page's rows, so the tabs need
    // no scroll arrows and the sheet does not grow when they are shown.
    m_pWnd->SetMinSize(wxSize(640, -1));
    // The title follows the text as it is typed; the model's name changes only when DoDataExchange
    // runs.
    m_pWnd->Bind(
        wxEVT_TEXT, [this](wxCommandEvent& e) { m_sheet.ShowNameInTitle(FromWx(e.GetString())); }, IDC_NAME);
    return true;
}

BOOL CStyleGeneral::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_sheet.ShowNameInTitle(m_sheet.m_model.m_strName);
    return TRUE;
}

void CStyleGeneral::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_sheet.m_model.m_strName);
}

// ---------------------------------------------------------------------------------------------
// Banners

const int CStyleBanners::kImageIds[kStyleSlotCount] = {1112, 1113, 1114, 1115, 1116};
const int CStyleBanners::kImportIds[kStyleSlotCount] = {1117, 1118, 1119, 1120, 1121};
// The first two ids are not in slot order (slot 0 is 1124, slot 1 is 1123), so an id must be
// looked up here and not computed from the slot.
const int CStyleBanners::kPropertiesIds[kStyleSlotCount] = {1124, 1123, 1125, 1126, 1127};
const char* const CStyleBanners::kCaptions[kStyleSlotCount] = {"Banner Text", "Menu Text", "Menu On Text",
                                                               "Secondary Menu Text", "Secondary Menu On Text"};
const char* const CStyleBanners::kImportNames[kStyleSlotCount] = {"Banner", "Menu", "Menu On", "Secondary Menu",
                                                                  "Secondary Menu On"};

CStyleBanners::CStyleBanners(CStyleSheet& sheet) : CPropertyPage(IDD), m_sheet(sheet) {}

bool CStyleBanners::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_STYLE_BANNERS")) return false;
    // Each handler captures its slot by value; a reference to the loop variable would be dangling
    // by the time a button is pressed.
    for (int slot = 0; slot < kStyleSlotCount; ++slot) {
        m_pWnd->Bind(
            wxEVT_BUTTON, [this, slot](wxCommandEvent&) { Import(slot); }, kImportIds[slot]);
        m_pWnd->Bind(
            wxEVT_BUTTON, [this, slot](wxCommandEvent&) { Properties(slot); }, kPropertiesIds[slot]);
    }
    return true;
}

BOOL CStyleBanners::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    EnableProperties();
    return TRUE;
}

// Banner text needs an image to be drawn on, so a slot's Properties button is enabled only while
// the model names an image for it.
void CStyleBanners::EnableProperties()
{
    for (int slot = 0; slot < kStyleSlotCount; ++slot)
        Enable(*this, kPropertiesIds[slot], !m_sheet.m_model.m_arImages[slot].IsEmpty());
}

void CStyleBanners::DoDataExchange(CDataExchange* pDX)
{
    for (int slot = 0; slot < kStyleSlotCount; ++slot)
        DDX_Text(pDX, kImageIds[slot], m_sheet.m_model.m_arImages[slot]);
}

void CStyleBanners::Import(int slot)
{
    const CString path = m_sheet.ImportStyleImage(kImportNames[slot]);
    if (path.IsEmpty()) return;
    // The model is changed first, because both UpdateData(FALSE) and EnableProperties take their
    // values from it.
    m_sheet.m_model.m_arImages[slot] = path;
    UpdateData(FALSE);
    EnableProperties();
}

void CStyleBanners::Properties(int slot)
{
    CStyleSheetModel& model = m_sheet.m_model;
    if (model.m_arImages[slot].IsEmpty()) {
        wxBell();
        return;
    }
    // TRUE opens the sheet in style mode: it edits a description and leaves the image file
    // unwritten.
    CBannerTextProperties sheet(kCaptions[slot], model.SourcePath(model.m_arImages[slot]), TRUE, m_pWnd, 0);
    // A slot without a description keeps the defaults the new sheet starts with. The copy has to
    // be made before DoModal, which works on the sheet's own description.
    if (model.m_arText[slot].bPresent) sheet.m_model.m_desc = model.m_arText[slot];
    if (sheet.DoModal() != IDOK) return;
    model.m_arText[slot] = sheet.m_model.m_desc;
    // Marks the slot as having a description, so the next opening starts from this one instead of
    // the defaults. A cancelled sheet never gets here and leaves the slot unchanged.
    model.m_arText[slot].bPresent = 1;
}

// ---------------------------------------------------------------------------------------------
// Images

CStyleImages::CStyleImages(CStyleSheet& sheet) : CPropertyPage(IDD), m_sheet(sheet) {}

bool CStyleImages::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_STYLE_IMAGES")) return false;
    // Shared by the three import buttons: `field` is the model text that receives the path. An
    // imported background also turns the custom background on, so the new image is not left behind
    // a cleared check box.
    auto import = [this](const char* kind, CString& field, bool background) {
        const CString path = m_sheet.ImportStyleImage(kind);
        if (path.IsEmpty()) return;
        field = path;
        if (background) m_sheet.m_model.m_bCustomBackground = 1;
        UpdateData(FALSE);
        EnableBackground();
    };
    // The handlers capture this reference and run long after BuildPage returns; that works because
    // the model is a member of the sheet, not a local object.
    CStyleSheetModel& model = m_sheet.m_model;
    m_pWnd->Bind(
        wxEVT_BUTTON, [=, &model](wxCommandEvent&) { import("Ruler", model.m_strRuler, false); }, IDC_RULER_IMPORT);
    m_pWnd->Bind(
        wxEVT_BUTTON, [=, &model](wxCommandEvent&) { import("Bullet", model.m_strBullet, false); }, IDC_BULLET_IMPORT);
    m_pWnd->Bind(
        wxEVT_BUTTON, [=, &model](wxCommandEvent&) { import("Background", model.m_strBackground, true); },
        IDC_BACKGROUND_IMPORT);
    m_pWnd->Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent& e) {
            // Stored at once, since EnableBackground reads the model and not the check box.
            m_sheet.m_model.m_bCustomBackground = e.IsChecked() ? 1 : 0;
            EnableBackground();
        },
        IDC_CUSTOM);
    return true;
}

BOOL CStyleImages::OnInitDialog()
{
    CStyleSheetModel& model = m_sheet.m_model;
    // A custom background without an image is switched off, while one with an image keeps its
    // setting. This comes before the base call so that the check box is not filled from the old
    // value.
    model.m_bCustomBackground = model.m_strBackground.IsEmpty() ? 0 : model.m_bCustomBackground;
    CPropertyPage::OnInitDialog();
    EnableBackground();
    return TRUE;
}

void CStyleImages::EnableBackground()
{
    const bool on = m_sheet.m_model.m_bCustomBackground != 0;
    Enable(*this, IDC_BACKGROUND, on);
    Enable(*this, IDC_BACKGROUND_IMPORT, on);
}

void CStyleImages::DoDataExchange(CDataExchange* pDX)
{
    CStyleSheetModel& model = m_sheet.m_model;
    DDX_Text(pDX, IDC_RULER, model.m_strRuler);
    DDX_Text(pDX, IDC_BULLET, model.m_strBullet);
    DDX_Text(pDX, IDC_BACKGROUND, model.m_strBackground);
    DDX_Check(pDX, IDC_CUSTOM, model.m_bCustomBackground);
}

// ---------------------------------------------------------------------------------------------
// Colors

CStyleColors::CStyleColors(CStyleSheet& sheet) : CPropertyPage(IDD), m_sheet(sheet) {}

bool CStyleColors::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_STYLE_COLORS")) return false;
    // The controls of colour i are found by offset: colour 3 has check box 1303, button 1313 and
    // swatch 1323. Ticking a box just enables its button; the colour stays at its default until
    // one is chosen.
    for (int i = 0; i < kStyleColourCount; ++i) {
        m_pWnd->Bind(
            wxEVT_CHECKBOX,
            [this, i](wxCommandEvent& e) {
                // Cleared: the colour goes back to its default.
                if (!e.IsChecked()) m_sheet.m_model.m_arColours[i] = DefaultStyleColour(i);
                Enable(*this, IDC_FIRST_BUTTON + i, e.IsChecked());
                Show(i);
            },
            IDC_FIRST_CHECK + i);
        m_pWnd->Bind(
            wxEVT_BUTTON,
            [this, i](wxCommandEvent&) {
                // The picker starts at the current colour. Cancelling it leaves the model, check
                // box and swatch alone.
                const COLORREF c = m_sheet.m_model.m_arColours[i];
                wxColourData data;
                data.SetColour(wxColour(GetRValue(c), GetGValue(c), GetBValue(c)));
                wxColourDialog dialog(m_pWnd, &data);
                if (dialog.ShowModal() != wxID_OK) return;
                const wxColour chosen = dialog.GetColourData().GetColour();
                TakeColour(i, RGB(chosen.Red(), chosen.Green(), chosen.Blue()));
            },
            IDC_FIRST_BUTTON + i);
    }
    return true;
}

BOOL CStyleColors::OnInitDialog()
{
    for (int i = 0; i < kStyleColourCount; ++i) {
        // The model stores no "custom" flag: a colour counts as custom when it differs from its
        // default. One chosen equal to the default therefore shows unticked the next time the
        // sheet is opened.
        const bool custom = m_sheet.m_model.m_arColours[i] != DefaultStyleColour(i);
        if (auto* box = wxDynamicCast(GetDlgItem(IDC_FIRST_CHECK + i), wxCheckBox)) box->SetValue(custom);
        Enable(*this, IDC_FIRST_BUTTON + i, custom);
        Show(i);
    }
    return TRUE;
}

// Writes straight to the model, as this page has no DoDataExchange. Setting the check box from
// code raises no event, so the button and swatch are updated here as well.
void CStyleColors::TakeColour(int index, COLORREF colour)
{
    m_sheet.m_model.m_arColours[index] = colour;
    if (auto* box = wxDynamicCast(GetDlgItem(IDC_FIRST_CHECK + index), wxCheckBox)) box->SetValue(true);
    Enable(*this, IDC_FIRST_BUTTON + index, true);
    Show(index);
}

void CStyleColors::Show(int index)
{
    if (wxWindow* swatch = GetDlgItem(IDC_FIRST_SWATCH + index)) {
        const COLORREF c = m_sheet.m_model.m_arColours[index];
        swatch->SetBackgroundColour(wxColour(GetRValue(c), GetGValue(c), GetBValue(c)));
        // A new background colour is not painted by itself; Refresh asks for the repaint.
        swatch->Refresh();
    }
}

// ---------------------------------------------------------------------------------------------
// Options

CStyleOptions::CStyleOptions(CStyleSheet& sheet) : CPropertyPage(IDD), m_sheet(sheet) {}

bool CStyleOptions::BuildPage(wxWindow* parent)
{
    InitStylesXrc();
    if (!LoadFromXrc(parent, "IDD_STYLE_OPTIONS")) return false;
    m_pWnd->Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent& e) {
            // Copies the controls to the model before EnableMenus, which reads bAutomaticMenus
            // from there.
            UpdateData(TRUE);
            if (e.GetId() == IDC_AUTO_MENUS) EnableMenus();
        },
        IDC_AUTO_TEXT, IDC_AUTO_MENUS);
    // Bound without an id, so it receives the events of all the page's radio buttons as they
    // propagate up to the page window.
    m_pWnd->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateData(TRUE); });
    return true;
}

BOOL CStyleOptions::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    EnableMenus();
    return TRUE;
}

// The menu and submenu choices matter only with automatic menus. Disabling leaves the buttons'
// selection alone, so it is there again when the box is ticked.
void CStyleOptions::EnableMenus()
{
    const bool on = m_sheet.m_model.m_options.bAutomaticMenus != 0;
    for (int id : {IDC_MENU_GRAPHIC, IDC_MENU_TEXT, IDC_MENU_HORIZONTAL, IDC_MENU_VERTICAL, IDC_SUB_GRAPHIC,
                   IDC_SUB_TEXT, IDC_SUB_HORIZONTAL, IDC_SUB_VERTICAL})
        Enable(*this, id, on);
}

void CStyleOptions::DoDataExchange(CDataExchange* pDX)
{
    CStyleOptionsData& o = m_sheet.m_model.m_options;
    DDX_Check(pDX, IDC_AUTO_TEXT, o.bAutomaticBannerText);
    DDX_Check(pDX, IDC_AUTO_MENUS, o.bAutomaticMenus);
    // In each pair the first id stands for 0 and the second for 1: a single banner is 0, a banner
    // per page is 1. Swapping the ids would reverse the stored meaning.
    DDX_RadioPair(pDX, *this, IDC_SINGLE, IDC_PER_PAGE, o.bBannerPerPage);
    DDX_RadioPair(pDX, *this, IDC_MENU_GRAPHIC, IDC_MENU_TEXT, o.nMenuType);
    DDX_RadioPair(pDX, *this, IDC_MENU_HORIZONTAL, IDC_MENU_VERTICAL, o.nMenuOrientation);
    DDX_RadioPair(pDX, *this, IDC_SUB_GRAPHIC, IDC_SUB_TEXT, o.nSubmenuType);
    DDX_RadioPair(pDX, *this, IDC_SUB_HORIZONTAL, IDC_SUB_VERTICAL, o.nSubmenuOrientation);
}

// The sheet calls this for a built page before SaveStyle, so the model has the final state of the
// controls.
void CStyleOptions::OnOK()
{
    UpdateData(TRUE);
}
