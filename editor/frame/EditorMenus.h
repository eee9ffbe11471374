#pragma once
// The page editor's menu bar (the editor menu) and the button sets of its four tool bars.

#include <vector>

class wxMenuBar;

// One entry of a menu: an item (id, text with "\t" before its key), a separator (id 0, no
// text), the start of a sub-menu (id -1, text) or its end (id -2).
struct CMenuEntry
{
    int id;
    const char* text;
    const char* help = "";
    bool check = false;
};
struct CMenuSpec
{
    const char* title;
    std::vector<CMenuEntry> entries;
};
const std::vector<CMenuSpec>& EditorMenuSpec();
wxMenuBar* CreateEditorMenuBar();

// Tool bar buttons in order; 0 is a separator.
struct CToolSpec
{
    int id;
    const char* label;
    const char* tip;
    const char* bitmap; // file name in res/bitmaps (embedded)
};
const std::vector<CToolSpec>& StandardBarButtons(bool rawMode);
const std::vector<CToolSpec>& InsertBarButtons();
const std::vector<CToolSpec>& FormatBarButtons();
const std::vector<CToolSpec>& FormsBarButtons();
