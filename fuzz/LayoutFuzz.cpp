// A page read into the element model, laid out at a width taken from the input, painted, and
// laid out again after a change to one of its text runs, as the page editor does while the user
// types. Looks for crashes, hangs, leaks and undefined behaviour, and checks that the relayout
// gives the lines a full layout gives.

#include <memory>
#include <string>

#include "elements/Composite.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "view/ElementLayout.h"
#include "view/LineList.h"
#include "view/Relayout.h"

namespace {

CTString* NthRun(CHtmlNode* node, int& n)
{
    if (node->IsType(ElementType::TString)) return n-- == 0 ? static_cast<CTString*>(node) : nullptr;
    if (!node->IsType(ElementType::Composite)) return nullptr;
    for (CHtmlNode* child : static_cast<CComposite*>(node)->GetChildren())
        if (CTString* run = NthRun(child, n)) return run;
    return nullptr;
}

// Lines as positions and sizes, for comparing two layouts.
std::string Shape(const CLineList& list)
{
    std::string out;
    for (const auto& line : list.GetLines()) {
        out +=
            std::to_string(line->m_x) + "," + std::to_string(line->GetY()) + "," + std::to_string(line->m_nHeight) + ":";
        for (const auto& box : line->GetBoxes())
            out += std::to_string(box->m_x) + "/" + std::to_string(box->m_nWidth) + " ";
        out += "\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    if (size < 2) return 0;
    // The first byte picks the width (1 to 1021 pixels), the second the run to change.
    const int width = 1 + data[0] * 4;
    int runIndex = data[1];
    const std::string html(reinterpret_cast<const char*>(data + 2), size - 2);

    auto page = std::make_unique<CHTMLDoc>();
    page->LoadBuffer(html);
    CCanvas canvas;
    CLineList list;
    LayoutInto(*page, list, canvas, width);
    if (list.m_nContentHeight < 0 || list.m_nContentWidth < 0) __builtin_trap();

    CRasterImage image(width, 64);
    CCanvas paint(image);
    PaintPageBackground(*page, paint, RECT{0, 0, width, 64});
    PaintLines(list, paint, RECT{0, 0, width, 64});

    if (CTString* run = NthRun(page.get(), runIndex)) {
        run->SetText(run->GetText() + "x");
        RelayoutElement(*page, list, canvas, run);
        CLineList full;
        LayoutInto(*page, full, canvas, width);
        if (Shape(list) != Shape(full)) __builtin_trap();
    }
    return 0;
}

// Fontconfig keeps its configuration and font patterns for the life of the process: not leaks of
// the layout.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
