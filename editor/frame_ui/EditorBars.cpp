/*
 * Docks four tool bars around the frame's client and keeps two separate facts about each: whether
 * the user wants it, in m_bWanted, and whether its pane is shown at the moment. Preview and the
 * raw view hide panes without touching the wish, so the bars can come back and the profile stores
 * the user's choice. Create must run first, since the other methods work on the bars and panes it
 * makes. Changes to a pane take effect on screen at the next manager update, which RecalcLayout
 * does.
 */
#include "editor/frame_ui/EditorBars.h"

#include "editor/frame_ui/EditorFrame.h"
#include "editor/frame/EditorIds.h"
#include "editor/frame_ui/EditorMenus.h"
#include "editor/frame/EditorPlacement.h"
#include "editor/frame_ui/FormatBar.h"

namespace {

// The order matches m_bWanted, because BarIndex turns a position here into an index there.
// Reordering one without the other would swap the bars' wishes.
constexpr int kBarIds[4] = {ID_EDITOR_STANDARD_BAR, ID_EDITOR_INSERT_BAR, ID_EDITOR_FORMAT_BAR, ID_EDITOR_FORMS_BAR};

// Gives -1 for an id that is no bar, so a caller must check it or pass a known bar before indexing
// m_bWanted.
int BarIndex(int id)
{
    for (int i = 0; i < 4; ++i)
        if (kBarIds[i] == id) return i;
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
    // The mask keeps a side read from the profile inside the table: 5 becomes 1, the right side.
    return directions[side & 3];
}

} // namespace

wxAuiToolBar* CEditorBars::MakeToolBar(int id, const char* title, const std::vector<CToolSpec>& tools)
{
    auto* bar = new wxAuiToolBar(&m_frame, id, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE);
    bar->SetName(title);
    for (const CToolSpec& tool : tools) {
        if (!tool.id)
            bar->AddSeparator();
        else
            bar->AddTool(tool.id, tool.label, EditorToolBitmap(tool.bitmap), tool.tip);
    }
    // Tools added to an aui tool bar are laid out only by Realize, so it comes after the last one.
    bar->Realize();
    return bar;
}

void CEditorBars::Create(wxWindow* client)
{
    m_aui.SetManagedWindow(&m_frame);
    m_pStandardBar = MakeToolBar(ID_EDITOR_STANDARD_BAR, "Standard", {});
    // The bar is made empty and filled here because its buttons depend on the view mode, and
    // FillStandardBar is also what refills it later.
    FillStandardBar(false);
    m_pInsertBar = MakeToolBar(ID_EDITOR_INSERT_BAR, "Insert", InsertBarButtons());
    m_pFormatBar = new CFormatBar(&m_frame);
    m_pFormsBar = MakeToolBar(ID_EDITOR_FORMS_BAR, "Forms", FormsBarButtons());
    auto bar = [](const char* name, const char* caption) {
        return wxAuiPaneInfo().Name(name).Caption(caption).ToolbarPane().Gripper(true).Floatable(false);
    };
    m_aui.AddPane(m_pStandardBar, bar("Standard", "Standard").Top().Row(0).Position(0));
    m_aui.AddPane(m_pFormatBar, bar("Format", "Format").Top().Row(0).Position(1));
    m_aui.AddPane(m_pInsertBar, bar("Insert", "Insert").Top().Row(1).Position(0));
    m_aui.AddPane(m_pFormsBar, bar("Forms", "Forms").Top().Row(1).Position(1));
    // The combos show the format the first typed characters take ("Normal", the default face).
    m_pFormatBar->RefreshControls();
    m_aui.AddPane(client, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));
    // The profile's places override the defaults set above, so this runs after the panes exist and
    // before the first Update, which then lays out the final state once.
    Load();
    m_aui.Update();
    for (int id : {ID_EDITOR_VIEW_STANDARD, ID_EDITOR_VIEW_FORMAT, ID_EDITOR_VIEW_FORMS, ID_EDITOR_VIEW_INSERT}) {
        m_frame.Bind(wxEVT_MENU, &CEditorBars::OnToggleBar, this, id);
        m_frame.Bind(wxEVT_UPDATE_UI, &CEditorBars::OnUpdateToggleBar, this, id);
    }
}

void CEditorBars::Close(bool saveBars)
{
    // Saving reads each pane's dock place from the manager, so it has to come before UnInit.
    if (saveBars) Save();
    m_aui.UnInit();
}

void CEditorBars::FillStandardBar(bool rawMode)
{
    m_pStandardBar->Clear();
    for (const CToolSpec& tool : StandardBarButtons(rawMode)) {
        if (!tool.id)
            m_pStandardBar->AddSeparator();
        else
            m_pStandardBar->AddTool(tool.id, tool.label, EditorToolBitmap(tool.bitmap), tool.tip);
    }
    m_pStandardBar->Realize();
}

void CEditorBars::FollowViewMode(int mode)
{
    FillStandardBar(mode == CEditorFrame::kRawMode);
    // The pane remembers the size from its earlier buttons, so it is given the refilled bar's size
    // before the layout.
    m_aui.GetPane(m_pStandardBar).BestSize(m_pStandardBar->GetBestSize());
    // These three bars serve the page view alone: any other mode hides them, and returning to it
    // shows just those the user wants.
    for (int id : {ID_EDITOR_INSERT_BAR, ID_EDITOR_FORMAT_BAR, ID_EDITOR_FORMS_BAR})
        ShowBar(id, mode == CEditorFrame::kWysiwygMode && IsBarWanted(id));
    RecalcLayout();
}

wxAuiToolBar* CEditorBars::GetBar(int id) const
{
    switch (id) {
    case ID_EDITOR_STANDARD_BAR: return m_pStandardBar;
    case ID_EDITOR_INSERT_BAR: return m_pInsertBar;
    case ID_EDITOR_FORMAT_BAR: return m_pFormatBar;
    case ID_EDITOR_FORMS_BAR: return m_pFormsBar;
    default: return nullptr;
    }
}

bool CEditorBars::IsBarWanted(int id) const
{
    const int index = BarIndex(id);
    return index >= 0 && m_bWanted[index];
}

void CEditorBars::ShowBar(int id, bool show)
{
    if (wxAuiToolBar* bar = GetBar(id)) m_aui.GetPane(bar).Show(show);
}

// Resets wishes and places but does not lay out; the caller follows with RecalcLayout.
void CEditorBars::ShowAll()
{
    for (int i = 0; i < 4; ++i)
        m_bWanted[i] = true;
    m_aui.GetPane(m_pStandardBar).Show().Top().Row(0).Position(0);
    m_aui.GetPane(m_pFormatBar).Show().Top().Row(0).Position(1);
    m_aui.GetPane(m_pInsertBar).Show().Top().Row(1).Position(0);
    m_aui.GetPane(m_pFormsBar).Show().Right().Row(0).Position(0);
}

// Leaves m_bWanted alone, which is what lets RestoreEditBars bring back the same set.
void CEditorBars::HideEditBars()
{
    for (int id : kBarIds)
        ShowBar(id, false);
    RecalcLayout();
}

void CEditorBars::RestoreEditBars()
{
    for (int id : kBarIds)
        ShowBar(id, IsBarWanted(id));
    RecalcLayout();
}

void CEditorBars::RecalcLayout()
{
    m_aui.Update();
    m_frame.Refresh();
}

void CEditorBars::OnToggleBar(wxCommandEvent& event)
{
    const int id = BarOfToggle(event.GetId());
    // Outside the page view only the Standard bar can be toggled, as FollowViewMode keeps the
    // others hidden there.
    if (id != ID_EDITOR_STANDARD_BAR && m_frame.GetViewMode() != CEditorFrame::kWysiwygMode) return;
    const int index = BarIndex(id);
    // The new wish is the opposite of what is on screen, not of the old wish. The index is valid
    // because Create binds this handler to just the four commands BarOfToggle knows.
    m_bWanted[index] = !m_aui.GetPane(GetBar(id)).IsShown();
    ShowBar(id, m_bWanted[index]);
    RecalcLayout();
}

void CEditorBars::OnUpdateToggleBar(wxUpdateUIEvent& event)
{
    const int id = BarOfToggle(event.GetId());
    if (id != ID_EDITOR_STANDARD_BAR && m_frame.GetViewMode() != CEditorFrame::kWysiwygMode) {
        event.Enable(false);
        return;
    }
    event.Enable(m_frame.Panes().GetCurrentPane() != kPanePreview);
    event.Check(m_aui.GetPane(GetBar(id)).IsShown());
}

void CEditorBars::Load()
{
    for (const CBarState& state : LoadBarState(AppProfileFile(), kEditorProfileName)) {
        wxAuiToolBar* bar = GetBar(state.barId);
        // A saved id that matches no bar is skipped, which also keeps BarIndex below from giving
        // -1.
        if (!bar) continue;
        wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        pane.Direction(DirectionOf(state.dock)).Row(state.row).Position(state.position).Show(state.visible);
        m_bWanted[BarIndex(state.barId)] = state.visible;
    }
}

void CEditorBars::Save()
{
    std::vector<CBarState> bars;
    for (int id : kBarIds) {
        wxAuiToolBar* bar = GetBar(id);
        if (!bar) continue;
        const wxAuiPaneInfo& pane = m_aui.GetPane(bar);
        CBarState state;
        state.barId = id;
        // Takes the wish and not the pane's visibility, so closing the frame in Preview or the raw
        // view does not store the bars as hidden.
        state.visible = IsBarWanted(id);
        state.dock = SideOf(pane.dock_direction);
        state.row = pane.dock_row;
        state.position = pane.dock_pos;
        bars.push_back(state);
    }
    SaveBarState(AppProfileFile(), kEditorProfileName, bars);
}
