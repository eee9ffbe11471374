#include "view/ElementLayout.h"

#include <algorithm>
#include <cctype>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Lists.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "platform/gfx/Canvas.h"
#include "view/LayoutContext.h"
#include "view/LayoutFonts.h"
#include "view/LineList.h"

using namespace ElementType;

SIZE MeasureText(const CCanvas& canvas, const char* text, int length)
{
    return canvas.GetTextExtent(text, length);
}

CFontKey LeafFontKey(const CElement& leaf)
{
    const CComposite* text = leaf.FindAncestor(Text);
    int format = text ? text->GetParagraphStyle() : -1;
    if (format < 0 || format >= TextFormat::Count) format = TextFormat::Normal;
    CString face = "Default";
    if (leaf.IsType(TString)) face = static_cast<const CTString&>(leaf).GetFace();
    if (face.IsEmpty()) face = "Default";
    // The text format's own style (bold headings) comes with the run's attributes.
    const std::uint32_t style = leaf.m_nAttributes | CTextFormatFaces::Current().Style(format);
    return MakeFontKey(face, leaf.GetEffectiveSize(), format, style);
}

void SelectLeafFont(CCanvas& canvas, const CElement& leaf)
{
    const CFontKey key = LeafFontKey(leaf);
    CFontMap& map = CFontMap::Screen();
    const CLayoutFont* font = map.Lookup(key);
    if (!font) font = map.Acquire(key, &canvas); // the map keeps this first use for the session
    if (font) canvas.SelectFont(font->GetLogFont());
}

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// A run is cut into words, each with the one blank, tab or line feed that follows it; the
// context decides where lines break between them.
void LayoutTextRun(CTString& run, CLayoutContext& context)
{
    const CString& text = run.GetText();
    const int length = text.GetLength();
    if (length == 0 || !context.GetCanvas()) return;
    CCanvas& canvas = *context.GetCanvas();
    const LOGFONT previous = canvas.GetFont();
    SelectLeafFont(canvas, run);
    TEXTMETRIC metrics;
    canvas.GetTextMetrics(metrics);
    const char* bytes = text;
    const bool joinsBefore = !std::isspace(static_cast<unsigned char>(bytes[0]));
    const bool joinsAfter = !std::isspace(static_cast<unsigned char>(bytes[length - 1]));
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && !IsSeparator(bytes[end]))
            ++end;
        if (end < length) ++end; // the separator goes with the word before it
        const SIZE size = MeasureText(canvas, bytes + start, end - start);
        int flags = 0;
        if (start == 0 && joinsBefore) flags |= CLayoutContext::JoinPrevious;
        if (end == length && joinsAfter) flags |= CLayoutContext::JoinNext;
        context.AddText(&run, size.cx, size.cy, metrics.tmAscent, metrics.tmDescent, metrics.tmExternalLeading, start,
                        end, flags);
        start = end;
    }
    canvas.SelectFont(previous);
}

void LayoutChildren(CComposite& container, CLayoutContext& context)
{
    for (CHtmlNode* child : std::vector<CHtmlNode*>(container.GetChildren())) {
        if (!context.IsIncremental() || child->IsDirty()) child->Layout(context);
        child->SetDirty(false);
    }
    container.SetDirty(false);
}

void LayoutHorizontalRule(CElement& rule, CLayoutContext& context)
{
    int height = 2, ascent = 2, descent = 0, extra = 0;
    if (CCanvas* canvas = context.GetCanvas()) {
        const LOGFONT previous = canvas->GetFont();
        SelectLeafFont(*canvas, rule);
        TEXTMETRIC metrics;
        canvas->GetTextMetrics(metrics);
        height = MeasureText(*canvas, "_").cy;
        ascent = metrics.tmAscent;
        descent = metrics.tmDescent;
        extra = metrics.tmExternalLeading;
        canvas->SelectFont(previous);
    }
    // The rule takes what is left of the line; on a fresh line that is the whole line.
    const int x = context.HasOpenLine() ? context.GetX() : context.GetLineStartX();
    const int width = std::max(0, context.GetRightMargin() - x);
    context.AddBox(&rule, width, height, ascent, descent, extra);
    context.EndLine();
}

void LayoutFlowStart(CElement& start, CLayoutContext& context)
{
    if (context.AddBoxToOpenLine(&start, 0, 16, 16, 0, 0)) return;
    // A flow that begins right after a paragraph end (or another flow start) shows through it.
    bool passedFlowStart = false;
    CElement* leaf = start.GetPrevLeafInParent();
    while (leaf && leaf->IsType(FlowStart)) {
        passedFlowStart = true;
        leaf = leaf->GetPrevLeafInParent();
    }
    if ((leaf && leaf->IsType(ParaBrk)) || passedFlowStart) return;
    context.AddBox(&start, 0, 16, 16, 0, 0);
    context.AddLineSpacing(CLayoutContext::GetParaBreakHeight());
    context.EndLine();
}

void LayoutLeaf(CElement& leaf, CLayoutContext& context)
{
    if (leaf.IsType(TString))
        LayoutTextRun(static_cast<CTString&>(leaf), context);
    else if (leaf.IsType(ParaBrk)) {
        context.AddBox(&leaf, 0, 16, 16, 0, 0);
        context.AddLineSpacing(CLayoutContext::GetParaBreakHeight());
        context.EndLine();
    } else if (leaf.IsType(FlowStart))
        LayoutFlowStart(leaf, context);
    else if (leaf.IsType(LineBrk) || leaf.IsType(EOD)) {
        context.AddBox(&leaf, 0, 16, 16, 0, 0);
        context.EndLine();
    } else if (leaf.IsType(HorRule) && !leaf.IsType(Border))
        LayoutHorizontalRule(leaf, context);
    // Images, bullets, form controls, applets and markers are laid out by their own code as it
    // comes; until then they take no room.
}

void LayoutNode(CHtmlNode& node, CLayoutContext& context)
{
    if (!node.IsType(Composite)) {
        LayoutLeaf(static_cast<CElement&>(node), context);
        return;
    }
    auto& container = static_cast<CComposite&>(node);
    if (node.IsType(GenericList) || node.IsType(BlockQuote)) {
        const int indent = node.GetIndent();
        context.Indent(indent);
        LayoutChildren(container, context);
        context.Outdent(indent);
    } else if (node.IsType(TextBlock)) {
        auto& block = static_cast<CTextBlock&>(node);
        int previous = 0;
        if (block.m_nAlignment != 0) previous = context.SetAlignment(block.m_nAlignment);
        const bool noWrap = block.m_nParaFormat == 2 || block.m_nWrap == 0;
        if (noWrap) context.SetWrap(false);
        LayoutChildren(container, context);
        if (noWrap) context.SetWrap(context.GetDefaultWrap());
        if (block.m_nAlignment != 0) context.SetAlignment(previous);
    } else
        LayoutChildren(container, context);
}

} // namespace

void InstallElementLayout()
{
    CHtmlNode::s_layoutRoutine = &LayoutNode;
}

void LayoutInto(CHTMLDoc& page, CLineList& list, CCanvas& canvas, int width)
{
    InstallElementLayout();
    list.RemoveAll();
    list.GetMargins().Clear();
    list.GetMargins().m_nLeftEdge = 0;
    list.GetMargins().m_nRightEdge = width;
    CLineFlow flow(list, list.GetMargins().m_nLeftEdge, 0, 0, 0, true, 0, false, &canvas);
    page.Layout(flow);
    flow.Finish();
    list.m_nContentHeight = std::max(list.m_nContentHeight, list.GetMargins().GetLowestBottom());
}

void PaintLines(const CLineList& list, CCanvas& canvas, const RECT& rect)
{
    const LOGFONT previous = canvas.GetFont();
    canvas.SetBkMode(TRANSPARENT);
    for (const auto& line : list.GetLines()) {
        const int top = line->GetTop();
        if (top + std::max(line->m_nHeight, line->m_nBoxHeight) < rect.top) continue;
        if (top >= rect.bottom) break;
        for (const auto& box : line->GetBoxes()) {
            const RECT r = box->GetRect();
            if (r.right < rect.left || r.left >= rect.right || r.bottom < rect.top || r.top >= rect.bottom) continue;
            CHtmlNode* node = box->GetElement();
            if (!node || node->IsType(Composite)) continue;
            auto& leaf = static_cast<CElement&>(*node);
            if (leaf.IsType(TString)) {
                const CString& text = static_cast<CTString&>(leaf).GetText();
                SelectLeafFont(canvas, leaf);
                canvas.SetTextColor(RGB(0, 0, 0));
                canvas.TextOut(r.left, r.top, static_cast<const char*>(text) + box->GetStart(),
                               box->GetEnd() - box->GetStart());
            } else if (leaf.IsType(HorRule) && !leaf.IsType(Border)) {
                const int y = (r.top + r.bottom) / 2;
                canvas.FillRect(RECT{r.left, y - 1, r.right, y + 1}, RGB(128, 128, 128));
            }
        }
    }
    canvas.SelectFont(previous);
}
