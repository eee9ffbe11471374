#pragma once
// Command and control ids of the editor's Code and Preview panes and of the Browse URL dialog.
// The edit commands keep the class library's numbers, which the editor's menus send.

namespace EditorPaneIds {

enum : int {
    // Edit menu
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_SELECT_ALL = 32864,
    // The raw HTML view's own search commands and its way back to the page view
    ID_RAW_FIND = 32890,
    ID_RAW_FIND_AGAIN = 32891,
    ID_RAW_REPLACE = 32892,
    ID_VIEW_WYSIWYG = 32772,
    // The browser panes: the status line and the button row come and go
    ID_VIEW_BUTTON_ROW = 32826,
    ID_VIEW_STATUS_LINE = 32827,
    // Enter in the Browse URL dialog's address box
    ID_BROWSE_GO = 32858,

    // Controls of the browser panes
    IDC_BACK = 1055,
    IDC_FORWARD = 1082,
    IDC_STOP = 1083,
    IDC_RELOAD = 1084,
    IDC_BROWSER = 1085,
    IDC_STATUS = 1086,
    IDC_ADDRESS = 1087,
    IDC_HOME = 1088,
    // The raw HTML view's text control
    IDC_RAW_TEXT = 11999
};

// Editor view modes the raw view asks the frame's tool bars for.
inline constexpr int kRawToolbarMode = 1;

} // namespace EditorPaneIds

// Loads the panes' layouts (once); the panes and the dialog call it themselves.
void InitEditorPanesResources();
