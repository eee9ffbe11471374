// The editor frame's four tool bars: making and docking them, the Standard bar's buttons for
// the view mode, showing and hiding them as the user and the panes want, and their places and
// the frame's placement kept in the profile.

#include "editor/frame/EditorFrame.h"

#include <wx/splitter.h>
#include <wx/utils.h>

#include "editor/frame/EditorIds.h"
#include "editor/frame/EditorMenus.h"
#include "editor/frame/EditorPlacement.h"
#include "editor/frame/FormatBar.h"

namespace {

// The order matters beyond this list: BarIndex turns a bar's place here into its slot in
// m_bWanted, so Standard is slot 0, Insert 1, Format 2 and Forms 3.
constexpr int kBarIds[4] = {ID_EDITOR_STANDARD_BAR, ID_EDITOR_INSERT_BAR, ID_EDITOR_FORMAT_BAR, ID_EDITOR_FORMS_BAR};

int BarIndex(int id)
{
    for (int i = 0; i < 4; ++i)
        if (kBarIds[i] == id) return i;
    // IsBarWanted relies on -1 to answer false for an id that is not one of the four bars.
    return -1;
}

int BarOfToggle(int command)
{
    switch (command) {
    case ID_EDITOR_VIEW_STANDARD: return ID_EDITOR_STANDARD_BAR;
    case ID_EDITOR_VIEW_FORMAT: return ID_EDITOR_FORMAT_BAR;
    case ID_EDITOR_VIEW_FORMS: return ID_EDITOR_FORMS_BAR;
    case ID_EDITOR_VIEW_INSERT: return ID_EDITOR_INSERT_BAR;
    default: return 0;
    }
}

// Aui dock directions and the sides the bar state names (0 top, 1 right, 2 bottom, 3 left).
int SideOf(int direction)
{
    switch (direction) {
    case wxAUI_DOCK_RIGHT: return 1;
    case wxAUI_DOCK_BOTTOM: return 2;
    case wxAUI_DOCK_LEFT: return 3;
    default: return 0;
    }
}
int DirectionOf(int side)
{
    static const int directions[4] = {wxAUI_DOCK_TOP, wxAUI_DOCK_RIGHT, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT};
    // The mask keeps a side read from the profile inside the table: 5 becomes 1 (right), for
    // example.
    return directions[side & 3];
}

} // namespace

wxAuiToolBar* CEditorFrame::MakeToolBar(int id, const char* title, const std::vector<CToolSpec>& tools)
{
    auto* bar = new wxAuiToolBar(this, id, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE);
    bar->SetName(title);
    for (const CToolSpec& tool : tools) {
        // A tool id of 0 marks a separator in the button lists.
        if (!tool.id)
            bar->AddSeparator();
        else
            bar->AddTool(tool.id, tool.label, EditorToolBitmap(tool.bitmap), tool.tip);
    }
    // Realize lays out the tools just added; without it they would have no proper place or size.
    bar->Realize();
    return bar;
}

void CEditorFrame::CreateBars()
{
    m_pStandardBar = MakeToolBar(ID_EDITOR_STANDARD_BAR, "Standard", {});
    // The bar is made empty and filled here, so startup and later mode changes share the same
    // filling code.
    FillStandardBar(false);
    m_pInsertBar = MakeToolBar(ID_EDITOR_INSERT_BAR, "Insert", InsertBarButtons());
    m_pFormatBar = new CFormatBar(this);
    m_pFormsBar = MakeToolBar(ID_EDITOR_FORMS_BAR, "Forms", FormsBarButtons());
    auto bar = [](const char* name, const char* caption) {
        // The bars can be dragged between docks but not floated, so a side, row and position are
        // enough to describe where one is.
        return wxAuiPaneInfo().Name(name).Caption(caption).ToolbarPane().Gripper(true).Floatable(false);
    };
    m_aui.AddPane(m_pStandardBar, bar("Standard", "Standard").Top().Row(0).Position(0));
    m_aui.AddPane(m_pFormatBar, bar("Format", "Format").Top().Row(0).Position(1));
    m_aui.AddPane(m_pInsertBar, bar("Insert", "Insert").Top().Row(1).Position(0));
    m_aui.AddPane(m_pFormsBar, bar("Forms", "Forms").Top().Row(1).Position(1));
}

// The order counts: the panes must exist before LoadBars can move them, and the single Update at
// the end applies the defaults and the saved state together.
void CEditorFrame::DockBars()
{
    CreateBars();
    // The combos show the format the first typed characters take ("Normal", the default face).
    m_pFormatBar->RefreshControls();
    m_aui.AddPane(m_pOuter, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));
    LoadBars();
    m_aui.Update();
}

void CEditorFrame::FillStandardBar(bool rawMode)
{
    // The same bar object is emptied and refilled, so its Aui pane stays valid.
    m_pStandardBar->Clear();
    for (const CToolSpec& tool : StandardBarButtons(rawMode)) {
        if (!tool.id)
            m_pStandardBar->AddSeparator();
        else
            m_pStandardBar->AddTool(tool.id, tool.label, EditorToolBitmap(tool.bitmap), tool.tip);
    }
    m_pStandardBar->Realize();
}

void CEditorFrame::SetToolbarMode(int mode)
{
    FillStandardBar(mode == kRawMode);
    // The pane holds the size measured for the old buttons, so it must be given the new one before
    // the layout is redone.
    m_aui.GetPane(m_pStandardBar).BestSize(m_pStandardBar->GetBestSize());
    for (int id : {ID_EDITOR_INSERT_BAR, ID_EDITOR_FORMAT_BAR, ID_EDITOR_FORMS_BAR})
        ShowBar(id, mode == kWysiwygMode && IsBarWanted(id));
    RecalcLayout();
}

wxAuiToolBar* CEditorFrame::GetBar(int id) const
{
    switch (id) {
    case ID_EDITOR_STANDARD_BAR: return m_pStandardBar;
    case ID_EDITOR_INSERT_BAR: return m_pInsertBar;
    case ID_EDITOR_FORMAT_BAR: return m_pFormatBar;
    case ID_EDITOR_FORMS_BAR: return m_pFormsBar;
    default: return nullptr;
    }
}

bool CEditorFrame::IsBarWanted(int id) const
{
    const int index = BarIndex(id);
    return index >= 0 && m_bWanted[index];
}

// Changes only the pane's flag; nothing moves on screen until the caller runs RecalcLayout.
void CEditorFrame::ShowBar(int id, bool show)
{
    if (wxAuiToolBar* bar = GetBar(id)) m_aui.GetPane(bar).Show(show);
}

void CEditorFrame::ShowAllBars()
{
    for (int i = 0; i < 4; ++i)
        m_bWanted[i] = true;
    m_aui.GetPane(m_pStandardBar).Show().Top().Row(0).Position(0);
    m_aui.GetPane(m_pFormatBar).Show().Top().Row(0).Position(1);
    m_aui.GetPane(m_pInsertBar).Show().Top().Row(1).Position(0);
    // Forms goes to the right side here, whereas CreateBars starts it in the second top row.
    m_aui.GetPane(m_pFormsBar).Show().Right().Row(0).Position(0);
}

// Hides all four bars, Standard included, and leaves m_bWanted alone so that RestoreEditBars can
// tell which to show again.
void CEditorFrame::HideEditBars()
{
    for (int id : kBarIds)
        ShowBar(id, false);
    RecalcLayout();
}

void CEditorFrame::RestoreEditBars()
{
    for (int id : kBarIds)
        ShowBar(id, IsBarWanted(id));
    RecalcLayout();
}

void CEditorFrame::RecalcLayout()
{
    m_aui.Update();
    Refresh();
}

void CEditorFrame::OnToggleBar(wxCommandEvent& event)
{
    const int id = BarOfToggle(event.GetId());
    if (id != ID_EDITOR_STANDARD_BAR && m_nViewMode != kWysiwygMode) return;
    const int index = BarIndex(id);
    // The new wish is the opposite of what is on screen, not of the old flag.
    m_bWanted[index] = !m_aui.GetPane(GetBar(id)).IsShown();
    ShowBar(id, m_bWanted[index]);
    RecalcLayout();
}

void CEditorFrame::OnUpdateToggleBar(wxUpdateUIEvent& event)
{
    const int id = BarOfToggle(event.GetId());
    if (id != ID_EDITOR_STANDARD_BAR && m_nViewMode != kWysiwygMode) {
        event.Enable(false);
        return;
    }
    event.Enable(m_panes.GetCurrentPane() != kPanePreview);
    event.Check(m_aui.GetPane(GetBar(id)).IsShown());
}

// A param of 0 also replaces the page with a new one; other values only reset the bars. With no
// loaded session, 0 returns 0 before anything is changed.
int CEditorFrame::ClearDesktop(long param)
{
    wxBusyCursor busy;
    if (param == 0) {
        if (!m_session || !m_session->IsLoaded()) return 0;
        // The changes go without a question: the tutorial starts from an empty page.
        m_session->ClosePage();
        EnterRecordingFolder();
        m_session->NewPage();
    }
    ShowAllBars();
    RecalcLayout();
    return 1;
}

void CEditorFrame::RestorePlacement()
{
    const CFramePlacement placement = ReadFramePlacement(AppProfileFile());
    const CFrameRect& r = placement.normal;
    // The stored rectangle holds edges, not sizes: left 100 and right 900 give a width of 800. It
    // is applied before minimising or maximising so the frame has a normal size to return to.
    SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (placement.minimized)
        Iconize(true);
    else if (placement.maximized)
        Maximize(true);
}

void CEditorFrame::SavePlacement()
{
    CFramePlacement placement;
    const wxRect rect = GetRect();
    placement.normal = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    // A window shown normally is neither minimised nor maximised.
    placement.minimized = IsIconized();
    placement.maximized = IsMaximized();
    WriteFramePlacement(AppProfileFile(), placement);
}

// Bars missing from the profile keep their places from CreateBars, and saved ids that match no bar
// are skipped. The caller must update the layout afterwards.
void CEditorFrame::LoadBars()
{
    for (const CBarState& state : LoadBarState(AppProfileFile(), kEditorProfileName)) {
        wxAuiToolBar* bar = GetBar(state.barId);
        if (!bar) continue;
        wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        pane.Direction(DirectionOf(state.dock)).Row(state.row).Position(state.position).Show(state.visible);
        // The index cannot be -1 here, since GetBar accepts only the four ids in kBarIds.
        m_bWanted[BarIndex(state.barId)] = state.visible;
    }
}

void CEditorFrame::SaveBars()
{
    std::vector<CBarState> bars;
    for (int id : kBarIds) {
        wxAuiToolBar* bar = GetBar(id);
        if (!bar) continue;
        const wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        CBarState state;
        state.barId = id;
        // Saves the user's wish rather than what is shown, so closing while a mode or pane hides
        // the bars does not lose them for the next start.
        state.visible = IsBarWanted(id);
        state.dock = SideOf(pane.dock_direction);
        state.row = pane.dock_row;
        state.position = pane.dock_pos;
        bars.push_back(state);
    }
    SaveBarState(AppProfileFile(), kEditorProfileName, bars);
}
