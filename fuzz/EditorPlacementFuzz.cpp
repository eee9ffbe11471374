// The editor's saved placement and bar state from a profile file of any bytes: reading never
// fails, and what was read, written back and read again is the same.

#include <cstdlib>

#include "editor/frame/EditorPlacement.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        fuzz::WriteScratchFile("editor.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    const CFramePlacement placement = ReadFramePlacement(path.c_str());
    const bool usable = IsBarStateUsable(path.c_str(), kEditorProfileName);
    const std::vector<CBarState> bars = LoadBarState(path.c_str(), kEditorProfileName);
    if (!usable && !bars.empty()) std::abort();

    // A file the profile writer refuses (one it cannot read whole) stays as it is.
    if (!WriteFramePlacement(path.c_str(), placement)) return 0;
    const CFramePlacement again = ReadFramePlacement(path.c_str());
    // Numbers wider than the fixed fields do not come back; the writer's own widths do.
    const CFrameRect& r = placement.normal;
    const bool fits = r.left >= 0 && r.left < 10000 && r.top >= 0 && r.top < 10000 && r.right >= 0 && r.right < 10000 &&
                      r.bottom >= 0 && r.bottom < 10000;
    if (fits && !(again.normal == placement.normal)) std::abort();
    if (again.minimized != placement.minimized || again.maximized != placement.maximized) std::abort();
    return 0;
}
