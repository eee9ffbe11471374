/*
 * Edits a page's title, background image and colours on a working copy that reaches the caller's
 * model only through OnOK. One index ties each colour together: its edit control, swatch button,
 * text, value and default all share position i in their arrays. Browsing and colour picking first
 * pull the typed texts into m_work, then change it and write the controls anew. Swatches are
 * redrawn when the dialog opens and after a pick, not while a colour is being typed.
 */
#include "editor/dialogs_ui/PagePropertiesDlg.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include "editor/dialogs_ui/DialogSupport.h"
#include "editor/dialogs_ui/EditorDialogs.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "ui/base/HelpRouting.h"

using namespace PagePropertiesControls;

namespace {
// A swatch button's face: the colour inside a thin black frame, inset from the button's edge
// by a sixth of its size.
wxBitmap SwatchBitmap(COLORREF colour, wxSize size)
{
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxTRANSPARENT_BRUSH);
    dc.SetBrush(wxBrush(ToWxColour(colour)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(wxPoint(0, 0), size);
    // The bitmap must be released from the DC before it is returned, as it cannot be used reliably
    // elsewhere while still selected.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
} // namespace

CPagePropertiesDlg::CPagePropertiesDlg(CPagePropertiesModel& model, wxWindow* parent, UINT templateId)
    : CContextHelpDialog(templateId, parent), m_model(model), m_work(model)
{
}

bool CPagePropertiesDlg::BuildWindow(wxWindow* parent)
{
    InitEditorDialogResources();
    return LoadFromXrc(parent, "IDD_PAGE_PROPERTIES");
}

BOOL CPagePropertiesDlg::OnInitDialog()
{
    for (int id : ColorEdits)
        if (auto* edit = wxDynamicCast(FindWindow(id), wxTextCtrl))
            edit->SetMaxLength(CPagePropertiesModel::MaxColorText);
    for (int id : {Title, Background})
        if (auto* edit = wxDynamicCast(FindWindow(id), wxTextCtrl)) edit->SetMaxLength(CPagePropertiesModel::MaxText);
    CContextHelpDialog::OnInitDialog();
    ShowSwatches();
    return TRUE;
}

void CPagePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, Title, m_work.m_strTitle);
    DDX_Text(pDX, Background, m_work.m_strBackground);
    for (int i = 0; i < CPagePropertiesModel::ColorCount; ++i)
        DDX_Text(pDX, ColorEdits[i], m_work.m_colorTexts[i]);
}

void CPagePropertiesDlg::ShowSwatches()
{
    for (int i = 0; i < CPagePropertiesModel::ColorCount; ++i)
        if (auto* button = wxDynamicCast(FindWindow(Swatches[i]), wxButton)) {
            const wxSize size = button->GetClientSize();
            // Takes a third and a fixed margin off each side length: a client area of 60 by 24
            // gives 60-20-8 = 32 by 24-8-4 = 12. The lower limits of 8 and 6 keep the bitmap size
            // positive even for a tiny button.
            const wxSize face(std::max(size.x - size.x / 3 - 8, 8), std::max(size.y - size.y / 3 - 4, 6));
            COLORREF colour = m_work.m_colors[i];
            // Only the drawing falls back to the default; m_colors[i] itself stays NotSet.
            if (colour == CPagePropertiesModel::NotSet) colour = CPagePropertiesModel::Defaults[i];
            button->SetBitmap(SwatchBitmap(colour, face));
        }
}

BOOL CPagePropertiesDlg::OnCommand(int id)
{
    if (id == Browse) {
        OnBrowse();
        return TRUE;
    }
    if (id == Help) {
        ShowTemplateHelp(GetHelpId());
        return TRUE;
    }
    for (int i = 0; i < CPagePropertiesModel::ColorCount; ++i)
        if (id == Swatches[i]) {
            OnPickColor(i);
            return TRUE;
        }
    return CContextHelpDialog::OnCommand(id);
}

void CPagePropertiesDlg::OnBrowse()
{
    // Browsing is an optional callback supplied with the model; without one the button does
    // nothing.
    if (!m_work.m_browseImage) return;
    UpdateData(TRUE);
    CString link;
    if (!m_work.m_browseImage(link)) return;
    // SetMaxLength limits what the user types, not text set by the program, so the link is cut to
    // the same length here.
    m_work.m_strBackground = link.Left(CPagePropertiesModel::MaxText);
    UpdateData(FALSE);
}

void CPagePropertiesDlg::OnPickColor(int index)
{
    // Keeps what was typed in the other fields, which UpdateData(FALSE) below would otherwise
    // overwrite with older values.
    UpdateData(TRUE);
    COLORREF colour = m_work.m_colors[index];
    // An unset colour opens the picker at its default, and cancelling leaves it unset.
    if (colour == CPagePropertiesModel::NotSet) colour = CPagePropertiesModel::Defaults[index];
    if (!g_chooseDialogColour(this, colour)) return;
    // Every colour of a true-colour display is shown as it is; the warning about dithered colours
    // has nothing to warn about here.
    m_work.ChooseColor(index, colour);
    UpdateData(FALSE);
    ShowSwatches();
}

void CPagePropertiesDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // A background that cannot be shown only brings up a warning, and OK goes on. Without the
    // m_canShowImage callback there is no check.
    if (!m_work.m_strBackground.IsEmpty() && m_work.m_canShowImage && !m_work.m_canShowImage(m_work.m_strBackground))
        AfxMessageBox(PagePropertiesText::CannotShowBackground, MB_OK | MB_ICONEXCLAMATION);
    // Unlike the background warning, a refused colour text keeps the dialog open, with the focus
    // on the faulty control.
    if (auto problem = m_work.ReadColors()) {
        ReportEntryProblem(this, *problem);
        return;
    }
    m_model = m_work;
    EndDialog(IDOK);
}

bool RunPagePropertiesDialog(wxWindow* parent, CPagePropertiesModel& model)
{
    CPagePropertiesDlg dialog(model, parent);
    return dialog.DoModal() == IDOK;
}
