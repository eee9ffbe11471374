#pragma once
// The Format bar: the style and font combos and the character and paragraph buttons, and the
// editor's current character format that the page view types with.

#include <wx/aui/auibar.h>

#include "editor/frame/FormatState.h"

class wxComboBox;

class CFormatBar : public wxAuiToolBar
{
public:
    explicit CFormatBar(wxWindow* parent);

    CFormatState& State() { return m_state; }
    // Copies the format and shows it in the combos.
    void SetFormat(const CCharFormat& format);
    // Back to the default format (a page was closed).
    void Reset();
    // Shows the current format's style and face in the combos.
    void RefreshControls();
    wxComboBox* StyleCombo() const { return m_pStyles; }
    wxComboBox* FontCombo() const { return m_pFonts; }

    // The combos' choices change the format (the page view then applies it).
    void OnStyleSelected();
    void OnFontSelected();

private:
    CFormatState m_state;
    wxComboBox* m_pStyles = nullptr;
    wxComboBox* m_pFonts = nullptr;
};

// A small tool-bar picture of the editor, drawn by the program (`name` as in EditorMenus).
wxBitmap EditorToolBitmap(const char* name);

// The active editor's current character format (the default format while no editor is open).
CCharFormat GetCurrentCharFormat();
void SetCurrentCharFormat(const CCharFormat& format);
