#pragma once
// What the page editor's frame keeps between sessions in the application profile: its window
// placement (section "Window Size") and the state of its four tool bars (sections
// "<profile name>-Bar<n>"). No window is needed to read or write either, so both are kept here
// apart from the frame.

#include <vector>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// The application profile: the INI file in the user's configuration folder that holds the
// settings the program keeps for itself.
CString AppProfileFile();
// The prefix of the editor's bar-state sections.
inline constexpr const char* kEditorProfileName = "Editor";

// A rectangle by its edges (right and bottom are coordinates, not a size).
struct CFrameRect
{
    int left, top, right, bottom;
    bool operator==(const CFrameRect&) const = default;
};

struct CFramePlacement
{
    CFrameRect normal{10, 10, 600, 400};
    bool minimized = false;
    bool maximized = false;
};

// The saved placement; the default rectangle (10, 10)-(600, 400), shown normally, when none
// was saved.
CFramePlacement ReadFramePlacement(const char* profileFile);
// Writes "Rectangle" ("%04d %04d %04d %04d"), "Minimized" and "Maximized". A minimised window
// remembers whether it goes back to maximised in "Maximized".
bool WriteFramePlacement(const char* profileFile, const CFramePlacement& placement);

// Where a bar sits and whether it shows.
struct CBarState
{
    int barId = 0;
    bool visible = true;
    int dock = 0;     // 0 top, 1 right, 2 bottom, 3 left (as the frame's docking names them)
    int row = 0;      // the row (layer) of its side, 0 nearest the edge
    int position = 0; // its place in the row
};

// The saved state is usable when the "BarID" of sections 2 to 5 is 0 (missing) or one of the
// editor's four bar ids; a foreign id means the sections belong to another bar layout.
bool IsBarStateUsable(const char* profileFile, const char* profileName);
// Writes one section per bar, numbered from 2 in the order given.
bool SaveBarState(const char* profileFile, const char* profileName, const std::vector<CBarState>& bars);
// The bars of a usable saved state (empty when none was saved or it is not usable).
std::vector<CBarState> LoadBarState(const char* profileFile, const char* profileName);
