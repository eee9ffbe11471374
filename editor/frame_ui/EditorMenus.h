#pragma once
// The page editor's menu bar (the editor menu) and the button sets of its four tool bars.

#include <vector>

class wxMenu;
class wxMenuBar;

// The editor menu from res/xrc/editor.xrc (its items carry the command numbers of EditorIds.h).
wxMenuBar* CreateEditorMenuBar();
// The Insert Break menu: at a picture (Before Image, After Image), else before a list (Before
// List, New List Item).
wxMenu* CreateInsertBreakMenu(bool image);

// Tool bar buttons in order; 0 is a separator.
struct CToolSpec
{
    int id;
    const char* label;
    const char* tip;
    const char* bitmap; // the picture's name (EditorToolBitmap)
};
const std::vector<CToolSpec>& StandardBarButtons(bool rawMode);
const std::vector<CToolSpec>& InsertBarButtons();
const std::vector<CToolSpec>& FormatBarButtons();
const std::vector<CToolSpec>& FormsBarButtons();
