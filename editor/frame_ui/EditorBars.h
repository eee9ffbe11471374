#pragma once
// The editor frame's four tool bars (Standard, Insert, Format, Forms): made and docked around the
// frame's client, the Standard bar's buttons for the view mode, shown and hidden as the user and
// the panes want, the View menu's bar commands, and their places kept in the profile. The frame
// owns them; they dock in the frame through their own manager.

#include <vector>

#include <wx/aui/aui.h>

class CEditorFrame;
class CFormatBar;
class wxAuiToolBar;
class wxCommandEvent;
class wxUpdateUIEvent;
class wxWindow;
struct CToolSpec;

class CEditorBars
{
public:
    explicit CEditorBars(CEditorFrame& frame) : m_frame(frame) {}

    // Makes the bars and docks them, with `client` in the middle, where the profile left them.
    void Create(wxWindow* client);
    // What the user wants shown is saved, then the bars stop docking (the frame is going).
    void Close(bool saveBars);

    wxAuiToolBar* GetBar(int id) const;
    CFormatBar* GetFormatBar() const { return m_pFormatBar; }
    bool IsBarWanted(int id) const;
    void ShowBar(int id, bool show);
    // Every bar shown again, in its default place.
    void ShowAll();
    // The four bars go (Preview) and come back as the user left them.
    void HideEditBars();
    void RestoreEditBars();
    // The Standard bar's buttons and the other bars follow the view mode.
    void FollowViewMode(int mode);
    // Lays the bars out again after one was shown or hidden.
    void RecalcLayout();
    // Their places and what the user wants shown, into the profile.
    void Save();

private:
    wxAuiToolBar* MakeToolBar(int id, const char* title, const std::vector<CToolSpec>& tools);
    void FillStandardBar(bool rawMode);
    void Load();
    // View > Standard, Format, Forms and Insert.
    void OnToggleBar(wxCommandEvent& event);
    void OnUpdateToggleBar(wxUpdateUIEvent& event);

    CEditorFrame& m_frame;
    wxAuiManager m_aui;
    wxAuiToolBar* m_pStandardBar = nullptr;
    wxAuiToolBar* m_pInsertBar = nullptr;
    CFormatBar* m_pFormatBar = nullptr;
    wxAuiToolBar* m_pFormsBar = nullptr;
    bool m_bWanted[4] = {true, true, true, true}; // Standard, Insert, Format, Forms
};
