// A frameset page read with the frames factory, then designer steps taken from the input's last
// bytes (the first byte says how many), each step one entry in the history. Undoing every step
// must give the bytes the frameset wrote before the steps, redoing them the bytes it wrote after.
// The frames' sources resolve against no web folder here, so no page file is read or written.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FramesetFuzzing.h"
#include "fuzz/FuzzSupport.h"

namespace {

class CScript
{
public:
    CScript(const std::uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}
    bool More() const { return m_at < m_size; }
    int Next(int range) { return range <= 0 || m_at >= m_size ? 0 : m_bytes[m_at++] % range; }

private:
    const std::uint8_t* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

void Step(CFramesetElement& element, CScript& script)
{
    const std::vector<CFramesetNode*> framesets = fuzz::AllFramesets(element);
    CFramesetNode* frameset = framesets[static_cast<size_t>(script.Next(static_cast<int>(framesets.size())))];
    const int op = script.Next(8);
    if (frameset->GetPanes().empty()) return;
    CFramePane* pane =
        frameset->GetPanes()[static_cast<size_t>(script.Next(static_cast<int>(frameset->GetPanes().size())))];
    CFrameSizeEntry entry{script.Next(3), script.Next(256), 0};
    const auto kind = pane->GetContent()->GetKind();
    switch (op) {
    case 0: element.InsertNewPaneBefore(frameset, pane, entry); break;
    case 1: element.InsertNewPaneAfter(frameset, pane, entry); break;
    case 2: element.DeletePane(frameset, pane); break;
    case 3: element.SetPaneSize(pane, entry); break;
    case 4:
        if (kind == CFrameNode::EmptyKind) {
            CFrameAttributes attributes;
            attributes.name = script.Next(2) ? "a" : "b";
            attributes.scrolling = script.Next(3);
            element.ConvertToFrame(pane, attributes);
        }
        break;
    case 5:
        if (kind == CFrameNode::EmptyKind)
            element.ConvertToFrameset(pane, script.Next(2),
                                      std::vector<CFrameSizeEntry>(static_cast<size_t>(script.Next(3) + 1)));
        break;
    case 6:
        if (script.Next(2))
            element.AddNoFrames();
        else
            element.DeleteNoFrames();
        break;
    default:
        if (kind == CFrameNode::PageKind) {
            auto* frame = static_cast<CFramePageNode*>(pane->GetContent());
            CFrameAttributes attributes = frame->GetAttributes();
            attributes.name += "x";
            attributes.resizable = !attributes.resizable;
            if (script.Next(2)) attributes.source = "page.html";
            element.EditFrameProperties(frame, attributes);
        }
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    if (size == 0) return 0;
    const size_t scriptLength = std::min<size_t>(size - 1, data[0] % 48);
    const std::string html(reinterpret_cast<const char*>(data + 1), size - 1 - scriptLength);
    CScript script(data + size - scriptLength, scriptLength);

    fuzz::RunFramesetSteps(html, [&](CFramesetElement& element) {
        while (script.More())
            Step(element, script);
    });
    return 0;
}
