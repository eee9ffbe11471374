/*
 * Places the boxes and words of a page on lines, or just measures how narrow and how wide they can
 * be. The base class keeps the indent and the stacks of open lists and centred parts; its tag
 * methods end the line before they change them. CLineFlow holds joined words back until a break is
 * possible, then puts them on the open line or a new one. FinishLine sets baselines and alignment,
 * hands the line to the list and moves m_y down. Finish comes last and lets go of the list.
 * CMeasureFlow adds up widths instead.
 */
#include "view/LayoutContext.h"

#include <algorithm>

#include "elements/HtmlNode.h"
#include "platform/gfx/Canvas.h"
#include "view/LayoutFonts.h"
#include "view/LineList.h"

// --- CLayoutContext --------------------------------------------------------------------------

void CLayoutContext::Indent(int width, bool keepX)
{
    ++m_nIndentLevel;
    m_nIndent += width;
    if (!keepX) m_x += width;
}

// Takes m_x back even after an Indent with keepX. For the description tags this does no harm in
// CLineFlow: they end the line first, and StartLine computes m_x afresh from m_nIndent.
void CLayoutContext::Outdent(int width)
{
    --m_nIndentLevel;
    m_nIndent -= width;
    m_x -= width;
}

void CLayoutContext::OpenDefinitionList()
{
    EndLine();
    // Bounded like the element tree's own nesting: deeper lists add no more levels.
    if (m_descriptionOpen.size() < 256) m_descriptionOpen.push_back(false);
    DefinitionListsChanged();
}

void CLayoutContext::CloseDefinitionList()
{
    // Must come before the pop: the flag that is popped is what tells that an indent is still to
    // be taken back.
    CloseDescription();
    if (!m_descriptionOpen.empty()) m_descriptionOpen.pop_back();
    DefinitionListsChanged();
}

void CLayoutContext::OpenCenter()
{
    // The line so far is finished under the old alignment, because FinishLine applies m_nAlignment
    // as it stands at that moment.
    EndLine();
    if (m_centerOuter.size() >= 256) return;
    // 3 is the value FinishLine centres for. In CLineFlow the call answers the alignment outside,
    // which CloseCenter puts back.
    m_centerOuter.push_back(SetAlignment(3));
    NoteTagIndent();
    NoteTagCentre();
}

void CLayoutContext::CloseCenter()
{
    EndLine();
    // A closing tag without an open one still ends the line but leaves the alignment alone.
    if (m_centerOuter.empty()) return;
    SetAlignment(m_centerOuter.back());
    m_centerOuter.pop_back();
}

void CLayoutContext::OpenDescription()
{
    // Closing first keeps each list to one indent: a second "dd" in the same list stays at 30,
    // while one in a list nested in a description brings the flow to 60.
    CloseDescription();
    // A description outside any list is still indented, as a browser indents it.
    if (m_descriptionOpen.empty()) m_descriptionOpen.push_back(false);
    Indent(kDescriptionIndent, true);
    m_descriptionOpen.back() = true;
    DefinitionListsChanged();
    NoteTagIndent();
}

void CLayoutContext::CloseDescription()
{
    EndLine();
    if (m_descriptionOpen.empty() || !m_descriptionOpen.back()) return;
    Outdent(kDescriptionIndent);
    m_descriptionOpen.back() = false;
    DefinitionListsChanged();
}

int CLayoutContext::GetDescriptionIndents() const
{
    return static_cast<int>(std::count(m_descriptionOpen.begin(), m_descriptionOpen.end(), true));
}

// Sets the flags and not the indent. The flow's indent must already hold 30 for each true entry,
// since closing such a description takes 30 off again.
void CLayoutContext::StartInsideDefinitionLists(const std::vector<bool>& lists)
{
    m_descriptionOpen = lists;
    DefinitionListsChanged();
}

// Unlike CLineFlow's version this does not ask for an open line first.
bool CLayoutContext::AddParagraphBreak(CHtmlNode* element, int w, int h, int ascent, int descent, int extra)
{
    AddBox(element, w, h, ascent, descent, extra);
    EndLine();
    return true;
}

bool CLayoutContext::AddBoxToOpenLine(CHtmlNode*, int, int, int, int, int)
{
    return false;
}

int CLayoutContext::GetParaBreakHeight()
{
    // Measured at the first call and kept from then on. A height of 18 and a leading of 1 give 19
    // / 2 = 9.
    static const int height = [] {
        CCanvas canvas;
        LOGFONT font;
        CLayoutFont::FillLogFont(MakeFontKey("Default", 3, TextFormat::Normal, 0), font, CCanvas::kPixelsPerInch);
        canvas.SelectFont(font);
        TEXTMETRIC metrics;
        canvas.GetTextMetrics(metrics);
        return (metrics.tmHeight + metrics.tmExternalLeading) / 2;
    }();
    return height;
}

// --- CLineFlow -------------------------------------------------------------------------------

CLineFlow::CLineFlow(CLineList& target, int x, int y, int indentLevel, int indent, bool wrap, int defaultAlignment,
                     bool incremental, CCanvas* canvas)
    : CLayoutContext(indentLevel, indent, x, y, wrap, incremental, canvas), m_pList(&target),
      m_nAlignment(defaultAlignment), m_nDefaultAlignment(defaultAlignment)
{
}

CLineFlow::~CLineFlow() = default;

void CLineFlow::Indent(int width, bool keepX)
{
    CLayoutContext::Indent(width, keepX);
}
void CLineFlow::Outdent(int width)
{
    CLayoutContext::Outdent(width);
}

void CLineFlow::NoteTagIndent()
{
    if (m_pList) m_pList->m_bTagIndents = true;
}

void CLineFlow::NoteTagCentre()
{
    if (m_pList) m_pList->m_bTagCentres = true;
}

// Without an open line the space is dropped, so it has to be added before EndLine.
void CLineFlow::AddLineSpacing(int height)
{
    if (m_pLine) m_pLine->m_nSpacingBelow += height;
}

int CLineFlow::SetAlignment(int alignment)
{
    const int old = m_nAlignment;
    m_nAlignment = alignment;
    // Remembers the last box placed under the old alignment: FinishLine shifts what follows it.
    // Words in m_pending are not on the line yet and so fall under the new alignment.
    m_pAnchor = m_pLine ? m_pLine->LastBox() : nullptr;
    return old;
}

// Both margins are read at the current m_y, and are 0 once Finish has let go of the list.
int CLineFlow::GetRightMargin() const
{
    return m_pList ? m_pList->GetMargins().GetRightMargin(m_y) : 0;
}
int CLineFlow::GetLeftMargin() const
{
    return m_pList ? m_pList->GetMargins().GetLeftMargin(m_y) : 0;
}
int CLineFlow::GetLineStartX() const
{
    return GetLeftMargin() + m_nIndent;
}

void CLineFlow::StartLine(int width)
{
    // The line goes down to where it fits first: its start is the left margin there, not where
    // the search began (a float that ended in between no longer pushes it in).
    m_y = m_pList->GetMargins().FindYForWidth(m_y, width);
    m_x = GetLineStartX();
    m_pLine = m_pList->NewLine(m_nAlignment, m_x, m_y);
    // The line records the lists and centres open at its start. Lines share one constant copy
    // while the state stays the same, and a change makes a new copy, so earlier lines keep theirs.
    m_pLine->m_nDescriptionIndents = GetDescriptionIndents();
    if (!m_pDefinitionLists && !GetDefinitionLists().empty())
        m_pDefinitionLists = std::make_shared<const std::vector<bool>>(GetDefinitionLists());
    m_pLine->m_pDefinitionLists = m_pDefinitionLists;
    // Changes of the centres are not announced as those of the lists are, so the contents are
    // compared.
    if (!GetCentres().empty() && (!m_pCentres || *m_pCentres != GetCentres()))
        m_pCentres = std::make_shared<const std::vector<int>>(GetCentres());
    m_pLine->m_pCentres = GetCentres().empty() ? nullptr : m_pCentres;
}

// Ending exactly at the margin still fits: with m_x at 90 and a margin of 100, a width of 10 stays
// and 11 breaks. Waiting words are not counted in m_x.
bool CLineFlow::NeedsBreak(int width) const
{
    if (!m_bWrap) return false;
    if (m_x + width <= GetRightMargin()) return false;
    if (!m_pLine || m_pLine->IsEmpty()) return false;
    // An item wider than the whole line stays where it is rather than leave an empty line.
    if (m_x == GetLineStartX()) return false;
    return true;
}

// Needs an open line, since FinishLine uses m_pLine unchecked.
void CLineFlow::BreakLine(int width)
{
    FinishLine(true);
    StartLine(width);
}

// Puts the waiting pieces down as one group, so no break falls between them. Pieces at 90 and 110,
// 20 and 15 wide, need 35; with a margin of 120 they go to a new line. If that starts at 0, they
// move by 0 - 90 to 0 and 20, and m_x ends at 35.
void CLineFlow::FlushPending()
{
    bool moved = false;
    if (NeedsBreak(m_nPendingWidth)) {
        BreakLine(m_nPendingWidth);
        moved = true;
    }
    for (auto& box : m_pending) {
        if (moved) {
            box->m_x += m_x - m_nPendingStartX;
            box->m_y = m_pLine->GetY();
        }
        m_pLine->AppendBox(std::move(box));
    }
    m_x += m_nPendingWidth;
    m_pending.clear();
    m_nPendingWidth = 0;
}

void CLineFlow::AddBox(CHtmlNode* element, int w, int h, int ascent, int, int extra)
{
    if (!m_pLine) StartLine(w);
    // A line's end mark takes no room: it stays on the line it ends even when that line
    // overflows (a word or a row of pictures wider than the page), as in a browser, rather than
    // leave an empty line below it.
    const bool endMark = w == 0 && element &&
                         (element->IsType(ElementType::Break) || element->IsType(ElementType::LineBrk) ||
                          element->IsType(ElementType::EOD));
    // Even with nothing waiting, FlushPending tests for a break at width 0 and would wrap an
    // overfull line, so an end mark calls it just for waiting words.
    if (!endMark || !m_pending.empty()) FlushPending();
    if (endMark)
        ;
    else if (NeedsBreak(w))
        BreakLine(w);
    else if (element && element->IsType(ElementType::Table1) && !m_pLine->IsEmpty())
        BreakLine(w); // a table never shares a line with what stands before it
    // Built after the breaks above, which may have changed m_pLine, m_x and m_y.
    m_pLine->AppendBox(m_pList->NewBox(element, 0, 1, RECT{m_x, m_y, m_x + w, m_y + h}, ascent, extra));
    m_x += w;
}

// Collects pieces until a break is allowed: "foo" with JoinNext and "bar" with JoinPrevious reach
// the line together.
void CLineFlow::AddText(CHtmlNode* element, int w, int h, int ascent, int, int extra, int start, int end, int flags)
{
    if (!m_pLine) StartLine(w);
    if (!(flags & JoinPrevious)) FlushPending();
    // Read after the flush, which moves m_x and may have started a new line.
    if (m_pending.empty()) m_nPendingStartX = m_x;
    const int x = m_x + m_nPendingWidth;
    m_pending.push_back(m_pList->NewBox(element, start, end, RECT{x, m_y, x + w, m_y + h}, ascent, extra));
    m_nPendingWidth += w;
    if (!(flags & JoinNext)) FlushPending();
}

void CLineFlow::AddLeftFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra)
{
    if (!m_pLine) StartLine(w);
    FlushPending();
    const CLayoutBox* last = m_pLine->LastBox();
    // A left float follows nothing but other left floats on its line; after any other box the line
    // is finished and the float opens the next one.
    if (last && last->m_nKind != BoxKind::LeftFloat) {
        FinishLine(false);
        StartLine(w);
    } else if (NeedsBreak(w))
        BreakLine(w);
    m_pList->GetMargins().AddLeftFloat(m_y, m_x, w, h, 16, 16);
    m_pLine->AddLeftFloatBox(element, RECT{m_x, m_y, m_x + w, m_y + h}, ascent, descent, extra);
    // What follows on this line starts to the right of the float; later lines ask the margins,
    // where it was registered above.
    m_x += w;
}

void CLineFlow::AddRightFloat(CHtmlNode* element, int w, int h, int ascent, int descent, int extra)
{
    if (!m_pLine) StartLine(w);
    FlushPending();
    if (NeedsBreak(w)) BreakLine(w);
    // Taken after a possible break and before the float is registered, so that the margins and the
    // box use the same edge: 500 and a width of 120 give 380. m_x stays, as the room is taken from
    // the right.
    const int r = GetRightMargin();
    m_pList->GetMargins().AddRightFloat(m_y, r - w, w, h, 16, 16);
    const int x = r < 0 ? m_x : r - w;
    m_pLine->AddRightFloatBox(element, RECT{x, m_y, x + w, m_y + h}, ascent, descent, extra);
}

bool CLineFlow::AddParagraphBreak(CHtmlNode* element, int w, int h, int ascent, int descent, int extra)
{
    if (!m_pLine) return false;
    AddBox(element, w, h, ascent, descent, extra);
    // Has to come before EndLine, which clears the open line that carries the spacing.
    AddLineSpacing(GetParaBreakHeight());
    EndLine();
    return true;
}

bool CLineFlow::AddBoxToOpenLine(CHtmlNode* element, int w, int h, int ascent, int descent, int extra)
{
    if (!m_pLine) return false;
    AddBox(element, w, h, ascent, descent, extra);
    return true;
}

// Does nothing without an open line, so the tag methods can call it repeatedly without adding
// empty lines.
void CLineFlow::EndLine()
{
    if (m_pLine) {
        // With nothing waiting, a line filled past the margin (a band wider than the page) ends
        // as it is: breaking it first would leave an empty line behind.
        if (!m_pending.empty()) FlushPending();
        FinishLine(false);
    }
}

void CLineFlow::FinishLine(bool softBreak)
{
    CLayoutLine* line = m_pLine;
    // Boxes share one baseline.
    const int baseline = line->m_nAscent + line->m_nExtra;
    // Here m_y changes from the flow's position to an offset within the line: with a baseline of
    // 14, a box with an ascent of 10 gets 4.
    for (const auto& box : line->GetBoxes())
        box->m_y = baseline - box->m_nAscent;

    if (m_nAlignment != 0 && m_nAlignment != 1) {
        const auto& boxes = line->GetBoxes();
        std::size_t from = 0;
        if (m_pAnchor) from = static_cast<std::size_t>(line->IndexOf(m_pAnchor) + 1);
        if (from < boxes.size()) {
            // Must run before m_y advances, because the right margin is read there. With 41 free,
            // alignment 2 shifts by 41 and 3 by 20; floats keep their place.
            const int free = line->GetFreeWidth(GetRightMargin());
            const int shift = m_nAlignment == 2 ? free : m_nAlignment == 3 ? free / 2 : 0;
            if (shift != 0) {
                line->m_x += shift;
                for (std::size_t i = from; i < boxes.size(); ++i)
                    if (!boxes[i]->IsFloat()) boxes[i]->m_x += shift;
            }
        }
    }
    // The list has to keep the line alive, since its advance is still read below.
    m_pList->AddFinishedLine(line, softBreak, 0);
    m_pLine = nullptr;
    m_pAnchor = nullptr;
    m_y += line->GetAdvance();
}

// Works once: m_pList is null afterwards, so a second call returns at once, and no more content
// may be added to the flow.
void CLineFlow::Finish()
{
    if (!m_pList) return;
    // Words still waiting for the word that was to follow them are placed, not dropped.
    if (m_pLine && !m_pending.empty()) FlushPending();
    if (m_pLine && m_pLine->IsEmpty()) {
        m_pList->DropEmptyTail();
        m_pLine = nullptr;
    } else if (m_pLine)
        EndLine();
    const CLayoutLine* last = m_pList->LastLine();
    m_pList->m_nContentHeight = last ? last->GetY() + last->m_nHeight : 0;
    m_pList->m_yOrigin = 0;
    m_pList = nullptr;
}

// --- CMeasureFlow ----------------------------------------------------------------------------

CMeasureFlow::CMeasureFlow(int indentLevel, int indent, bool wrap, bool incremental, CCanvas* canvas)
    : CLayoutContext(indentLevel, indent, 0, 0, wrap, incremental, canvas), m_nMaxWidth(indent), m_nLineWidth(indent)
{
}

void CMeasureFlow::Indent(int width, bool keepX)
{
    ++m_nIndentLevel;
    m_nIndent += width;
    if (!keepX) m_nLineWidth += width;
}

void CMeasureFlow::Outdent(int width)
{
    --m_nIndentLevel;
    m_nIndent -= width;
    m_x -= width;
}

// A run is content without a break opportunity, and the widest run is the minimum width. Words of
// 30, 50 and 20 on one line without indent give a minimum of 50 and a maximum of 100.
void CMeasureFlow::EndRun()
{
    m_nMinWidth = std::max(m_nMinWidth, m_nRunWidth);
    m_nRunWidth = 0;
}

void CMeasureFlow::Add(int w)
{
    m_nRunWidth += w;
    m_nLineWidth += w;
}

// Ends the run before the box but not after it: a picture of 40 with a joined comma of 5 makes a
// run of 45.
void CMeasureFlow::AddBox(CHtmlNode*, int w, int, int, int, int)
{
    EndRun();
    Add(w);
}

void CMeasureFlow::AddText(CHtmlNode*, int w, int, int, int, int, int, int, int flags)
{
    // Without wrapping, text does not end a run, so a whole line of words counts towards the
    // minimum.
    if (m_bWrap && !(flags & JoinPrevious)) EndRun();
    Add(w);
    if (m_bWrap && !(flags & JoinNext)) EndRun();
}

void CMeasureFlow::AddLeftFloat(CHtmlNode*, int w, int, int, int, int)
{
    EndRun();
    Add(w);
}

void CMeasureFlow::AddRightFloat(CHtmlNode*, int w, int, int, int, int)
{
    EndRun();
    Add(w);
}

// The current line enters the maximum here, so the widths are complete only after this or Finish.
void CMeasureFlow::EndLine()
{
    EndRun();
    m_nMaxWidth = std::max(m_nMaxWidth, m_nLineWidth);
    m_nLineWidth = m_nIndent;
}
