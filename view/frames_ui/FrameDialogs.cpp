/*
 * Builds and runs the frames designer's dialogs, leaving the checking of typed input and the
 * wording of errors to the rules functions it calls. Each window goes through the same steps: the
 * build method loads the XRC layout, OnInitDialog copies member values into the controls, and the
 * closing or page-leaving handler copies them back into members that callers read after DoModal.
 * The two pages of the properties sheet are joined by one CFrameDialogValues object owned by the
 * sheet. The location page comes from a replaceable maker function, with a plain text box as the
 * fallback.
 */
#include "view/frames_ui/FrameDialogs.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/wx/WxText.h"
#include "ui/base/XrcResources.h"

extern void InitFramesXmlResource();

namespace {

constexpr UINT kWarning = 61239;
constexpr UINT kFrameProperties = 23;
constexpr UINT kLocationCaption = 63819;

void InitOnce()
{
    // Each build method calls this before LoadFromXrc, so a dialog does not depend on
    // InitFramesResources having run first.
    LoadXrcResources(InitFramesXmlResource);
}

CString TextOf(wxWindow* dialog, int id)
{
    // A null dialog, a missing id and a control of another type all give an empty string, so
    // callers cannot tell them from an empty field.
    auto* edit = wxDynamicCast(dialog ? dialog->FindWindow(id) : nullptr, wxTextCtrl);
    return edit ? FromWx(edit->GetValue()) : CString();
}

void SetText(wxWindow* dialog, int id, const CString& text)
{
    // ChangeValue, unlike SetValue, sends no text event, so filling a field does not look like
    // typing.
    if (auto* edit = wxDynamicCast(dialog ? dialog->FindWindow(id) : nullptr, wxTextCtrl))
        edit->ChangeValue(ToWx(text));
}

bool Checked(wxWindow* page, int id)
{
    // The attributes page uses the same helper for its scroll bar radios and its resize check box,
    // hence both casts. A control that is not found reads as off.
    wxWindow* window = page ? page->FindWindow(id) : nullptr;
    if (auto* radio = wxDynamicCast(window, wxRadioButton)) return radio->GetValue();
    if (auto* check = wxDynamicCast(window, wxCheckBox)) return check->GetValue();
    return false;
}

void Check(wxWindow* page, int id, bool on)
{
    wxWindow* window = page ? page->FindWindow(id) : nullptr;
    if (auto* radio = wxDynamicCast(window, wxRadioButton))
        radio->SetValue(on);
    else if (auto* check = wxDynamicCast(window, wxCheckBox))
        check->SetValue(on);
}

// A small picture of a window split into three rows or three columns, in the theme's colours.
wxBitmap OrientationPicture(bool columns)
{
    const int w = 40, h = 30;
    wxBitmap bitmap(w, h);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(2, 2, w - 4, h - 4);
    for (int i = 1; i < 3; ++i) {
        if (columns) {
            // Multiplying before dividing keeps the rounding error under a pixel: the columns
            // split at x = 2 + 36 / 3 = 14 and 2 + 72 / 3 = 26, the rows at y = 2 + 26 / 3 = 10
            // and 2 + 52 / 3 = 19.
            const int x = 2 + (w - 4) * i / 3;
            dc.DrawLine(x, 2, x, h - 2);
        } else {
            const int y = 2 + (h - 4) * i / 3;
            dc.DrawLine(2, y, w - 2, y);
        }
    }
    // The bitmap has to leave the device context before it is handed on, since a bitmap still
    // selected into one must not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

FrameUrlPageMaker& UrlPageMaker()
{
    // A local static is constructed on first use, so a maker can be installed even during the
    // start-up of other static objects.
    static FrameUrlPageMaker maker;
    return maker;
}

// The location box the sheet offers when the program gave no URL page.
class CFrameLocationPage : public CPropertyPage, public CFrameUrlPage
{
public:
    enum { IDD = 1586, IDC_PATH = 1044 };
    explicit CFrameLocationPage(const CString& source) : CPropertyPage(IDD), m_strLocation(source)
    {
        SetCaption(LoadResString(kLocationCaption));
    }
    CPropertyPage& Page() override { return *this; }
    CString GetLocation() override { return m_strLocation; }
    CString MakeSiteRelative(const CString& location) override { return location; }
    BOOL OnKillActive() override
    {
        // GetLocation answers from this copy, not from the edit box, because the sheet asks for it
        // after DoModal has returned.
        m_strLocation = TextOf(GetWnd(), IDC_PATH);
        return TRUE;
    }

protected:
    bool BuildPage(wxWindow* parent) override
    {
        InitOnce();
        return LoadFromXrc(parent, "IDD_FRAME_LOCATION");
    }
    BOOL OnInitDialog() override
    {
        SetText(GetWnd(), IDC_PATH, m_strLocation);
        return TRUE;
    }

private:
    CString m_strLocation;
};

} // namespace

void InitFramesResources()
{
    InitOnce();
}

// --- Frame Input ---------------------------------------------------------------------------------

CFrameInputDlg::CFrameInputDlg(wxWindow* parent, const CFrameSizeEntry* initial, const CString& caption,
                               UINT helpContext)
    : CContextHelpDialog(IDD, parent), m_start(FrameInputStart(initial)), m_strCaption(caption)
{
    m_nIDHelp = helpContext;
}

bool CFrameInputDlg::BuildWindow(wxWindow* parent)
{
    InitOnce();
    return LoadFromXrc(parent, "IDD_FRAME_INPUT");
}

BOOL CFrameInputDlg::OnInitDialog()
{
    if (auto* kinds = wxDynamicCast(FindWindow(IDC_KIND), wxChoice)) {
        kinds->Clear();
        // Item order is the entry kind: pixels 0, percent 1, relative 2.
        for (const char* text : {"Pixels", "Percent[%]", "Relative[*]"})
            kinds->Append(text);
        kinds->SetSelection(m_start.kind);
    }
    SetText(this, IDC_VALUE, m_start.text);
    if (!m_strCaption.IsEmpty()) SetTitle(ToWx(m_strCaption));
    if (wxWindow* value = FindWindow(IDC_VALUE)) value->SetFocus();
    return TRUE;
}

void CFrameInputDlg::OnOK()
{
    auto* kinds = wxDynamicCast(FindWindow(IDC_KIND), wxChoice);
    // GetSelection is negative when no item is chosen; that counts as Relative, the same kind a
    // new entry starts with.
    const int kind = kinds && kinds->GetSelection() >= 0 ? kinds->GetSelection() : CFrameSizeEntry::Relative;
    const CFrameInputResult result = ReadFrameInput(TextOf(this, IDC_VALUE), kind);
    if (!result.ok) {
        ShowMessageBox(result.message, LoadResString(kWarning), MB_OKCANCEL);
        if (wxWindow* value = FindWindow(IDC_VALUE)) value->SetFocus();
        return;
    }
    // Written only once the input has passed the check, so a rejected entry never reaches
    // GetResult.
    m_result = result.entry;
    EndDialog(IDOK);
}

// --- Insert New Frame Set ------------------------------------------------------------------------

CInsertFramesetDialog::CInsertFramesetDialog(wxWindow* parent) : CContextHelpDialog(IDD, parent) {}

bool CInsertFramesetDialog::BuildWindow(wxWindow* parent)
{
    InitOnce();
    if (!LoadFromXrc(parent, "IDD_INSERT_FRAMESET")) return false;
    // The layout only reserves a holder for the two buttons, found by its XRC name. Without it the
    // dialog cannot be built.
    wxWindow* holder = FindWindow(XRCID("IDC_ORIENTATION"));
    if (!holder) return false;
    // The image-button group: two toggle buttons of which exactly one is down.
    m_pRows = new wxToggleButton(holder, IDC_ROWS, "With &Rows");
    m_pColumns = new wxToggleButton(holder, IDC_COLUMNS, "With &Columns");
    m_pRows->SetBitmap(OrientationPicture(false));
    m_pColumns->SetBitmap(OrientationPicture(true));
    m_pRows->SetBitmapPosition(wxTOP);
    m_pColumns->SetBitmapPosition(wxTOP);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pRows, 1, wxRIGHT | wxEXPAND, 8);
    sizer->Add(m_pColumns, 1, wxEXPAND);
    holder->SetSizer(sizer);
    // A toggle button flips itself when clicked, so clicking the one already down would leave both
    // up. SelectOrientation sets both again, and SetValue sends no event, so the handlers do not
    // call each other.
    m_pRows->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { SelectOrientation(0); });
    m_pColumns->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { SelectOrientation(1); });
    // The buttons were added after the layout was loaded, so the dialog has to be measured again
    // to make room for them.
    Layout();
    GetSizer()->Fit(this);
    return true;
}

void CInsertFramesetDialog::SelectOrientation(int orientation)
{
    // Any value but 1 becomes rows. The buttons may not exist yet; OnInitDialog applies the stored
    // value once they do.
    m_nOrientation = orientation == 1 ? 1 : 0;
    if (m_pRows) m_pRows->SetValue(m_nOrientation == 0);
    if (m_pColumns) m_pColumns->SetValue(m_nOrientation == 1);
}

BOOL CInsertFramesetDialog::OnInitDialog()
{
    SelectOrientation(m_nOrientation);
    // A count of zero or less means none was given, and the field stays as the layout made it.
    if (m_nCount > 0) SetText(this, IDC_COUNT, CString(std::to_string(m_nCount).c_str()));
    if (wxWindow* count = FindWindow(IDC_COUNT)) count->SetFocus();
    return TRUE;
}

void CInsertFramesetDialog::OnOK()
{
    const CFramesetCountResult result = ReadFramesetCount(TextOf(this, IDC_COUNT), m_nOrientation);
    if (!result.ok) {
        // An empty count only needs the count; a wrong one may be given up.
        const bool empty = TextOf(this, IDC_COUNT).IsEmpty();
        ShowMessageBox(result.message, LoadResString(kWarning), empty ? MB_OK : MB_OKCANCEL);
        if (wxWindow* count = FindWindow(IDC_COUNT)) count->SetFocus();
        return;
    }
    // Only the count waits for OK; the orientation was already stored at the click. Callers should
    // look at DoModal's answer before using either.
    m_nCount = result.count;
    EndDialog(IDOK);
}

// --- Save Changes --------------------------------------------------------------------------------

CSaveChangesDlg::CSaveChangesDlg(wxWindow* parent, const CString& location)
    : CContextHelpDialog(IDD, parent), m_strLocation(location)
{
}

bool CSaveChangesDlg::BuildWindow(wxWindow* parent)
{
    InitOnce();
    if (!LoadFromXrc(parent, "IDD_SAVE_CHANGES")) return false;
    // The cancel button has its own id, not wxID_CANCEL, so wx must be told which button Escape
    // stands for.
    SetEscapeId(IDC_CANCEL);
    return true;
}

BOOL CSaveChangesDlg::OnInitDialog()
{
    if (auto* text = wxDynamicCast(FindWindow(IDC_LOCATION), wxStaticText))
        text->SetLabel(ToWx(SaveChangesLocationText(m_strLocation)));
    if (wxWindow* yes = FindWindow(IDC_YES)) yes->SetFocus();
    return TRUE;
}

// All four answers end the dialog with IDOK, so DoModal's result does not tell them apart;
// GetResult does. It starts at 3, so a dialog ended any other way counts as Cancel.
BOOL CSaveChangesDlg::OnCommand(int id)
{
    int result = -1;
    switch (id) {
    case IDC_YES: result = 0; break;
    case IDC_NO: result = 1; break;
    case IDC_YES_TO_ALL: result = 2; break;
    case IDC_CANCEL:
    case IDCANCEL: result = 3; break;
    default: return CContextHelpDialog::OnCommand(id);
    }
    m_nResult = result;
    EndDialog(IDOK);
    return TRUE;
}

// --- Frame Properties ----------------------------------------------------------------------------

FrameUrlPageMaker SetFrameUrlPageMaker(FrameUrlPageMaker maker)
{
    // The old maker is moved out before the new one goes in, so a caller can put it back later.
    // Installing an empty maker brings back the plain location box.
    FrameUrlPageMaker previous = std::move(UrlPageMaker());
    UrlPageMaker() = std::move(maker);
    return previous;
}

// The page keeps a reference, not a copy: the values must outlive it, and its edits show up in
// them directly.
CFrameAttributesPage::CFrameAttributesPage(CFrameDialogValues& values) : CPropertyPage(IDD), m_values(values)
{
    SetCaption("Properties");
}

bool CFrameAttributesPage::BuildPage(wxWindow* parent)
{
    InitOnce();
    return LoadFromXrc(parent, "IDD_FRAME_ATTRIBUTES");
}

BOOL CFrameAttributesPage::OnInitDialog()
{
    Show();
    return TRUE;
}

void CFrameAttributesPage::Show()
{
    wxWindow* page = GetWnd();
    SetText(page, IDC_NAME, m_values.name);
    // No radio of the group is set when none of the three values is.
    for (int id : {IDC_AUTO, IDC_ALWAYS, IDC_NEVER})
        Check(page, id, false);
    // The first set value wins: with both automatic and never set, only the automatic radio is
    // marked.
    if (m_values.automatic)
        Check(page, IDC_AUTO, true);
    else if (m_values.always)
        Check(page, IDC_ALWAYS, true);
    else if (m_values.never)
        Check(page, IDC_NEVER, true);
    Check(page, IDC_RESIZE, m_values.resizable);
}

BOOL CFrameAttributesPage::OnSetActive()
{
    // Refilling on activation shows values changed while another page was in front. It overwrites
    // the controls, so edits must have been stored by OnKillActive before.
    Show();
    return TRUE;
}

BOOL CFrameAttributesPage::OnKillActive()
{
    wxWindow* page = GetWnd();
    m_values.name = TextOf(page, IDC_NAME);
    // With no radio marked all three values become false, which Show displays again as an unmarked
    // group.
    m_values.automatic = Checked(page, IDC_AUTO);
    m_values.always = Checked(page, IDC_ALWAYS);
    m_values.never = Checked(page, IDC_NEVER);
    m_values.resizable = Checked(page, IDC_RESIZE);
    return TRUE;
}

// m_values is declared before m_attributesPage and so is constructed first, which the page's
// reference to it relies on.
CFrameDialog::CFrameDialog(wxWindow* parent, const CFrameAttributes* attributes, bool)
    : CNoApplyPropertySheet(kFrameProperties, parent), m_values(attributes), m_attributesPage(m_values)
{
    m_bOkOnly = 0;
    if (UrlPageMaker()) m_pUrlPage = UrlPageMaker()(m_values.location);
    // Covers both no maker and a maker that returned null, so m_pUrlPage is set from here on and
    // the later methods use it unchecked.
    if (!m_pUrlPage) m_pUrlPage = std::make_unique<CFrameLocationPage>(m_values.location);
    AddPage(&m_pUrlPage->Page());
    AddPage(&m_attributesPage);
}

CFrameDialog::~CFrameDialog() = default;

int CFrameDialog::DoModal()
{
    // Any result but IDOK is reported as IDCANCEL and leaves the stored location alone. Page edits
    // may already be in m_values by then, so a caller must not take them after a cancel.
    const int result = CNoApplyPropertySheet::DoModal();
    if (result != IDOK) return IDCANCEL;
    m_values.location = m_pUrlPage->GetLocation();
    return IDOK;
}

void CFrameDialog::GetFrameAttributes(CFrameAttributes& attributes) const
{
    // The source is converted by the URL page, whose conversion may import the page, so this can
    // do more than read although it is const. Call it after DoModal answered IDOK, when the
    // location has been taken over.
    attributes =
        m_values.GetFrameAttributes([this](const CString& source) { return m_pUrlPage->MakeSiteRelative(source); });
}
