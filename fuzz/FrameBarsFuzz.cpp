// A frameset page read with the frames factory, then bars dragged as the designer drags them:
// which frameset, which bar, how far and in which window size come from the input's last bytes
// (the first byte says how many). Every pane keeps a place inside its frameset's extent, and
// undoing every drag gives the bytes the frameset wrote before them, redoing them the bytes after.

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "fuzz/FramesetFuzzing.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    if (size == 0) return 0;
    const size_t scriptLength = std::min<size_t>(size - 1, (data[0] % 16) * 6);
    const std::string html(reinterpret_cast<const char*>(data + 1), size - 1 - scriptLength);
    const std::uint8_t* script = data + size - scriptLength;

    fuzz::RunFramesetSteps(html, [&](CFramesetElement& element) {
        for (size_t at = 0; at + 6 <= scriptLength; at += 6) {
            const std::vector<CFramesetNode*> framesets = fuzz::AllFramesets(element);
            CFramesetNode* frameset = framesets[script[at] % framesets.size()];
            const int index = script[at + 1] % 8 - 1;
            const int delta = static_cast<std::int8_t>(script[at + 2]) * 16;
            const int width = (script[at + 3] << 4) | (script[at + 5] & 15);
            const int height = (script[at + 4] << 4) | (script[at + 5] >> 4);
            element.MoveBar(frameset, index, delta, width, height);
            const std::vector<int> extents = element.PaneExtents(frameset, width, height);
            if (extents.size() != frameset->GetPanes().size()) __builtin_trap();
            for (int extent : extents)
                if (extent < 0) __builtin_trap();
            if (frameset == element.GetRoot()->GetTop() && !extents.empty() &&
                std::accumulate(extents.begin(), extents.end(), 0) !=
                    (frameset->m_nOrientation == 1
                         ? width
                         : (element.GetRoot()->GetNoFrames() && element.GetRoot()->m_bNoFramesShown ? height * 2 / 3
                                                                                                    : height)))
                __builtin_trap();
        }
    });
    return 0;
}
