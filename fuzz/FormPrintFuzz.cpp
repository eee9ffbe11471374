// A page read with its forms and form controls, laid out for the screen and for paper, and drawn
// both ways from the controls' state (no live controls: every control is drawn as a picture).
// Looks for crashes, hangs, leaks and undefined behaviour in the controls' sizes and pictures
// (negative rows and sizes, huge option lists, long values), and checks that every control box
// is laid out with a size that is not negative.

#include <memory>
#include <string>

#include "elements/HTMLDoc.h"
#include "elements/form/FormControl.h"
#include "elements/form/FormElementFactory.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "view/ElementLayout.h"
#include "view/FormControlPaint.h"
#include "view/LineList.h"

namespace {

void CheckBoxes(const CLineList& list)
{
    for (const auto& line : list.GetLines())
        for (const auto& box : line->GetBoxes())
            if (box->GetElement() && box->GetElement()->IsType(ElementType::FormControl) &&
                (box->m_nWidth < 0 || box->m_nHeight < 0))
                __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::SilenceMessageBoxes();
    if (size < 1) return 0;
    // The first byte picks the width (1 to 1021 pixels).
    const int width = 1 + data[0] * 4;
    const std::string html(reinterpret_cast<const char*>(data + 1), size - 1);

    CFormElementFactory forms;
    auto page = std::make_unique<CHTMLDoc>();
    page->m_pFactory = &forms;
    page->LoadBuffer(html);
    CCanvas canvas;
    for (const bool printing : {false, true}) {
        CLineList list;
        {
            std::unique_ptr<CPrintingControls> scope(printing ? new CPrintingControls : nullptr);
            LayoutInto(*page, list, canvas, width);
        }
        CheckBoxes(list);
        CRasterImage image(width, 96);
        CCanvas paint(image);
        std::unique_ptr<CPrintingControls> scope(printing ? new CPrintingControls : nullptr);
        PaintLines(list, paint, RECT{0, 0, width, 96}, printing);
    }
    return 0;
}

// Fontconfig keeps its configuration and font patterns for the life of the process: not leaks of
// the harness.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
