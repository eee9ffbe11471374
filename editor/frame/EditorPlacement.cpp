/*
 * Turns the frame placement and the tool bar states into text entries of an INI file and back, one
 * key per value. Nothing is cached here, so each call reads or writes the file it is given. The
 * bar functions share one numbering of sections, which has to stay the same for saving, checking
 * and loading. Loading runs the check first and gives back either the recorded bars or an empty
 * list.
 */
#include "editor/frame/EditorPlacement.h"

#include <cstdio>
#include <cstdlib>

#include "editor/frame/EditorIds.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"

namespace {

constexpr const char* kSection = "Window Size";
constexpr int kFirstBarSection = 2;
constexpr int kBarSections = 4;

CString BarSection(const char* profileName, int n)
{
    CString section;
    section.Format("%s-Bar%d", profileName, n);
    return section;
}

// A range test, so it relies on the editor's bar ids being consecutive, from the standard bar to
// the forms bar.
bool IsEditorBar(int id)
{
    return id >= ID_EDITOR_STANDARD_BAR && id <= ID_EDITOR_FORMS_BAR;
}

bool WriteInt(const CString& section, const char* key, int value, const char* file)
{
    CString text;
    text.Format("%d", value);
    return WritePrivateProfileString(section, key, text, file) != FALSE;
}

} // namespace

CString AppProfileFile()
{
    return UserConfigFolder() + "tradewyn.ini";
}

CFramePlacement ReadFramePlacement(const char* profileFile)
{
    CFramePlacement placement;
    const CString rect = GetPrivateProfileCString(kSection, "Rectangle", "", profileFile);
    // The writer's format puts the four numbers at fixed places; a shorter text keeps the default
    // for what it lacks.
    if (!rect.IsEmpty()) {
        int* fields[4] = {&placement.normal.left, &placement.normal.top, &placement.normal.right,
                          &placement.normal.bottom};
        // Each number takes four characters and a space, so they start at 0, 5, 10 and 15. With
        // "0010 0020" (length 9) left and top are read, while right and bottom stay 600 and 400.
        for (int i = 0; i < 4; ++i)
            if (rect.GetLength() > i * 5) *fields[i] = std::atoi(rect.c_str() + i * 5);
    }
    placement.minimized = GetPrivateProfileInt(kSection, "Minimized", 0, profileFile) != 0;
    placement.maximized = GetPrivateProfileInt(kSection, "Maximized", 0, profileFile) != 0;
    return placement;
}

bool WriteFramePlacement(const char* profileFile, const CFramePlacement& placement)
{
    CString rect;
    rect.Format("%04d %04d %04d %04d", placement.normal.left, placement.normal.top, placement.normal.right,
                placement.normal.bottom);
    bool ok = WritePrivateProfileString(kSection, "Rectangle", rect, profileFile) != FALSE;
    // The write stands before "&& ok" so that it still runs after an earlier failure; swapped, one
    // failed key would skip the rest.
    ok = WriteInt(kSection, "Minimized", placement.minimized ? 1 : 0, profileFile) && ok;
    ok = WriteInt(kSection, "Maximized", placement.maximized ? 1 : 0, profileFile) && ok;
    return ok;
}

bool IsBarStateUsable(const char* profileFile, const char* profileName)
{
    for (int n = kFirstBarSection; n < kFirstBarSection + kBarSections; ++n) {
        const int id = static_cast<int>(GetPrivateProfileInt(BarSection(profileName, n), "BarID", 0, profileFile));
        // Id 0 passes, as a section that was never written reads as 0.
        if (id != 0 && !IsEditorBar(id)) return false;
    }
    return true;
}

bool SaveBarState(const char* profileFile, const char* profileName, const std::vector<CBarState>& bars)
{
    bool ok = true;
    int n = kFirstBarSection;
    for (const CBarState& bar : bars) {
        // The number follows the place in the list, not the bar id: the first bar goes to "-Bar2".
        // Loading stops at "-Bar5", so only the first four bars can come back.
        const CString section = BarSection(profileName, n++);
        ok = WriteInt(section, "BarID", bar.barId, profileFile) && ok;
        ok = WriteInt(section, "Visible", bar.visible ? 1 : 0, profileFile) && ok;
        ok = WriteInt(section, "Docking", bar.dock, profileFile) && ok;
        ok = WriteInt(section, "Row", bar.row, profileFile) && ok;
        ok = WriteInt(section, "Position", bar.position, profileFile) && ok;
    }
    return ok;
}

std::vector<CBarState> LoadBarState(const char* profileFile, const char* profileName)
{
    std::vector<CBarState> bars;
    if (!IsBarStateUsable(profileFile, profileName)) return bars;
    for (int n = kFirstBarSection; n < kFirstBarSection + kBarSections; ++n) {
        const CString section = BarSection(profileName, n);
        CBarState bar;
        bar.barId = static_cast<int>(GetPrivateProfileInt(section, "BarID", 0, profileFile));
        // A missing section is skipped, not taken as the end, so later bars still load.
        if (bar.barId == 0) continue;
        bar.visible = GetPrivateProfileInt(section, "Visible", 1, profileFile) != 0;
        // The mask keeps the side within 0 to 3 whatever the file holds; 5, for example, becomes
        // 1.
        bar.dock = static_cast<int>(GetPrivateProfileInt(section, "Docking", 0, profileFile)) & 3;
        bar.row = static_cast<int>(GetPrivateProfileInt(section, "Row", 0, profileFile));
        bar.position = static_cast<int>(GetPrivateProfileInt(section, "Position", 0, profileFile));
        bars.push_back(bar);
    }
    return bars;
}
