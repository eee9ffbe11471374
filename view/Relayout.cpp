#include "view/Relayout.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/HTMLDoc.h"
#include "view/ElementLayout.h"
#include "view/LayoutContext.h"
#include "view/LineList.h"

using namespace ElementType;

namespace {

bool IsInside(const CHtmlNode* node, const CHtmlNode* container)
{
    for (; node; node = node->GetParent())
        if (node == container) return true;
    return false;
}

struct LineRange
{
    int first = -1, last = -1;
};

// Nodes laid out again together: one container, or a run of siblings an edit made out of one
// (a paragraph split in two).
using NodeRun = std::vector<CHtmlNode*>;

bool InsideRun(const CHtmlNode* node, const NodeRun& run)
{
    for (const CHtmlNode* container : run)
        if (IsInside(node, container)) return true;
    return false;
}

// The lines that show anything of the run. They can be laid out on their own when they show
// nothing else, the line before them was closed for good (not broken because the run's first
// word did not fit: a shorter word might fit there now) and so was their last line (not broken
// because what follows did not fit on it). Whether the run closes its last line itself shows
// only when it is laid out again: what follows might join a line it leaves open.
LineRange LinesOf(const CLineList& list, const NodeRun& run, bool& selfContained)
{
    LineRange range;
    const auto& lines = list.GetLines();
    for (const CHtmlNode* node : run) {
        int first = -1, last = -1;
        if (!list.FindLinesInside(node, first, last)) continue;
        range.first = range.first < 0 ? first : std::min(range.first, first);
        range.last = std::max(range.last, last);
    }
    selfContained = range.first >= 0;
    if (!selfContained) return range;
    if (range.first > 0 && lines[static_cast<std::size_t>(range.first - 1)]->m_bSoftBreak) selfContained = false;
    if (lines[static_cast<std::size_t>(range.last)]->m_bSoftBreak) selfContained = false;
    for (int i = range.first; i <= range.last && selfContained; ++i)
        for (const auto& box : lines[static_cast<std::size_t>(i)]->GetBoxes())
            if (!InsideRun(box->GetElement(), run)) {
                selfContained = false;
                break;
            }
    return range;
}

// The siblings from `first` to `last`, in their order; empty when they are no such run.
NodeRun SiblingsFromTo(CHtmlNode* first, CHtmlNode* last)
{
    CComposite* parent = first ? first->GetParent() : nullptr;
    if (!parent || !last || last->GetParent() != parent) return {};
    const int from = parent->IndexOfChild(first), to = parent->IndexOfChild(last);
    if (from < 0 || to < from) return {};
    const auto& children = parent->GetChildren();
    return NodeRun(children.begin() + from, children.begin() + to + 1);
}

// Top of the first line to the lowest of the last line's advance and every line's tallest box.
int RunBottom(const std::vector<const CLayoutLine*>& lines)
{
    int bottom = INT_MIN;
    for (const CLayoutLine* line : lines)
        bottom = std::max(bottom, line->GetY() + std::max(line->m_nHeight, line->m_nBoxHeight));
    if (!lines.empty()) bottom = std::max(bottom, lines.back()->GetY() + lines.back()->GetAdvance());
    return bottom;
}

// What the ancestors of a container give its lines: their indents (a list item's is the width
// of its bullet, as the full layout measured it), the nearest alignment and whether they wrap.
struct Inherited
{
    int level = 0, indent = 0, alignment = 0;
    bool wrap = true;
};

Inherited InheritedFor(const CHtmlNode* container, const CLineList& list)
{
    Inherited in;
    bool alignmentFound = false;
    for (const CHtmlNode* a = container->GetParent(); a; a = a->GetParent()) {
        if (a->IsType(GenericList) || a->IsType(BlockQuote)) {
            ++in.level;
            in.indent += a->GetIndent();
        } else if (a->IsType(ListItem)) {
            ++in.level;
            const CHtmlNode* first = static_cast<const CComposite*>(a)->GetFirstChild();
            if (first && first->IsType(Bullet) && first != container)
                if (const CLayoutLine* line = list.FindLineOfElementBox(first))
                    for (const auto& box : line->GetBoxes())
                        if (box->GetElement() == first) in.indent += box->m_nWidth;
        } else if (a->IsType(TextBlock)) {
            const auto* block = static_cast<const CTextBlock*>(a);
            if (!alignmentFound && block->m_nAlignment != 0) {
                in.alignment = block->m_nAlignment;
                alignmentFound = true;
            }
            if (block->m_nParaFormat == 2 || block->m_nWrap == 0) in.wrap = false;
        }
    }
    return in;
}

// The paragraph with an alignment of its own, at or below the run's nodes, that holds a box of
// the line; null when the line's boxes take the alignment around the run. A line's alignment is
// the flow's when it began: without such a paragraph that is the alignment the run starts with
// (on a page where "center" tags set it, the one thing that tells it).
const CHtmlNode* OwnAlignmentOnLine(const CLayoutLine& line, const NodeRun& run)
{
    for (const auto& box : line.GetBoxes())
        for (const CHtmlNode* n = box->GetElement(); n; n = n->GetParent()) {
            if (n->IsType(TextBlock) && static_cast<const CTextBlock*>(n)->m_nAlignment != 0) return n;
            if (std::find(run.begin(), run.end(), n) != run.end()) break;
        }
    return nullptr;
}

bool HasOwnAlignment(const CHtmlNode* node)
{
    return node->IsType(TextBlock) && static_cast<const CTextBlock*>(node)->m_nAlignment != 0;
}

// Whether the node holds a tag kept as a tag that indents or centres the lines after it.
bool HoldsShapingTag(const CHtmlNode* node)
{
    std::vector<const CHtmlNode*> pending{node};
    while (!pending.empty()) {
        const CHtmlNode* n = pending.back();
        pending.pop_back();
        if (n->IsType(Element) && TagShapesFollowingLines(*static_cast<const CElement*>(n))) return true;
        if (n->IsType(Composite))
            for (const CHtmlNode* child : static_cast<const CComposite*>(n)->GetChildren())
                pending.push_back(child);
    }
    return false;
}

// Blocks an edit's run may hold: each starts its own lines and closes its last one.
bool IsRunBlock(const CHtmlNode* node)
{
    return node && (node->IsType(TextBlock) || node->IsType(GenericList) || node->IsType(BlockQuote)) &&
           !node->IsType(ListItem);
}

// Containers whose blocks are laid out one below the other, each as it would be on its own: the
// page, a block quote and a list item (not a list: its items are numbered in a row; not a
// paragraph: it lays out what it holds as its own lines).
bool IsRunParent(const CHTMLDoc& page, const CHtmlNode* node)
{
    return node == &page || (node && (node->IsType(BlockQuote) || node->IsType(ListItem)) && !node->IsType(TextBlock));
}

// The items of a list an edit inside them leaves numbered as they were: one item that stays one
// (its number and those after it stay), or any run of items of a list without numbers. The
// paragraphs of an item share its first line with its bullet, so without this an edit in a long
// list would lay out the whole list.
bool IsItemRun(const CHtmlNode* parent, const NodeRun& blocks)
{
    return parent && parent->IsType(GenericList) && !blocks.empty() &&
           std::all_of(blocks.begin(), blocks.end(),
                       [](const CHtmlNode* node) { return node->IsType(ListItem) && !node->IsType(TextBlock); }) &&
           (blocks.size() == 1 || parent->IsType(UnNumList));
}

// The child of `parent` that holds `node` (or is it).
CHtmlNode* ChildHolding(const CHtmlNode* parent, CHtmlNode* node)
{
    while (node && node->GetParent() != parent)
        node = node->GetParent();
    return node;
}

bool InPage(const CHTMLDoc& page, const CHtmlNode* node)
{
    while (node && node != &page)
        node = node->GetParent();
    return node == &page;
}

// The line before a run and the tags between what it shows and the run (in the page's order):
// from what that line began with and those tags, what is open where the run begins is read.
// Null line: the run begins the page.
struct StartState
{
    const CLayoutLine* line = nullptr;
    std::vector<CHtmlNode*> tags;
};

bool StartBeside(const CHtmlNode* top, const CLineList& list, const NodeRun& run, int first, StartState& start);

// The topmost node above the node (the page, for a node in it).
const CHtmlNode* TopOf(const CHtmlNode* node)
{
    while (node->GetParent())
        node = node->GetParent();
    return node;
}

CRelayoutResult WholePage(CHTMLDoc& page, CLineList& list, CCanvas& canvas)
{
    const int oldHeight = list.m_nContentHeight;
    const int width = list.GetMargins().m_nRightEdge;
    LayoutInto(page, list, canvas, width);
    CRelayoutResult result;
    result.m_bWholePage = true;
    result.m_changed = RECT{0, 0, width, std::max(oldHeight, list.m_nContentHeight)};
    result.m_nShift = list.m_nContentHeight - oldHeight;
    result.m_nLineCount = list.GetLineCount();
    return result;
}

} // namespace

bool FindOwnLines(const CLineList& list, const CHtmlNode* container, int& first, int& last)
{
    bool selfContained = false;
    const NodeRun run{const_cast<CHtmlNode*>(container)};
    const LineRange range = LinesOf(list, run, selfContained);
    first = range.first;
    last = range.last;
    // On a page whose tags align lines, the first line tells the alignment around the container
    // unless a paragraph inside it set one of its own there; where "center" tags align them, the
    // container's own tags would take an alignment along that no line records.
    if (selfContained && list.m_bTagIndents) {
        // Where "center" tags align lines, a container whose tags open or close some starts with
        // what they left open before it, read from the line before it.
        StartState start;
        if (list.m_bTagCentres && HoldsShapingTag(container) && !StartBeside(TopOf(container), list, run, first, start))
            return false;
        const CHtmlNode* own = OwnAlignmentOnLine(*list.GetLines()[static_cast<std::size_t>(first)], run);
        if (own && own != container) return false;
    }
    return selfContained;
}

bool FindBlockRun(const CHTMLDoc& page, const CLineList& list, CHtmlNode* from, CHtmlNode* to, CBlockRun& run)
{
    run = CBlockRun();
    if (!from || !to || list.GetLineCount() == 0 || !InPage(page, from) || !InPage(page, to)) return false;
    CHtmlNode* common = CHtmlNode::FindCommonContainer(from, to);
    if (!common) return false;
    for (CComposite* parent = common->IsType(Composite) && common != from ? static_cast<CComposite*>(common)
                                                                          : common->GetParent();
         parent; parent = parent == &page ? nullptr : parent->GetParent()) {
        const bool items = parent->IsType(GenericList);
        if (!items && !IsRunParent(page, parent)) continue;
        const NodeRun blocks = SiblingsFromTo(ChildHolding(parent, from), ChildHolding(parent, to));
        // In a list, only the item the edit stays in (it may still split it, or join it to the
        // next: the items after the edit then tell whether the numbers stayed).
        if (items ? blocks.size() != 1 || !IsItemRun(parent, blocks)
                  : blocks.empty() || !std::all_of(blocks.begin(), blocks.end(), IsRunBlock))
            continue;
        bool selfContained = false;
        const LineRange range = LinesOf(list, blocks, selfContained);
        if (!selfContained) continue;
        // Where "center" tags align lines, blocks whose tags open or close some must read what is
        // open where they begin from the line before them: the edit may take their tags away, and
        // the blocks that stand there then read it from their first line only when these held
        // no tags either.
        StartState start;
        if (list.m_bTagCentres && std::any_of(blocks.begin(), blocks.end(), HoldsShapingTag) &&
            !StartBeside(&page, list, blocks, range.first, start))
            return run.IsSet();
        // On a page with such tags, the first line's alignment stands for the tags' only when no
        // block of the run gave it one of its own (what the edit puts first may have another).
        if (list.m_bTagIndents && OwnAlignmentOnLine(*list.GetLines()[static_cast<std::size_t>(range.first)], blocks))
            return run.IsSet();
        CBlockRun found;
        found.parent = parent;
        found.before = blocks.front()->GetPrevSibling();
        found.after = blocks.back()->GetNextSibling();
        found.first = range.first;
        found.last = range.last;
        if (run.IsSet()) {
            run.wider = std::make_shared<const CBlockRun>(found);
            return true;
        }
        run = found;
        // The edit may still take the item out of its list (Backspace at its start): the next
        // wider run then takes the lines.
        if (!items) return true;
    }
    return run.IsSet();
}

bool BlocksAfterEdit(const CHTMLDoc& page, const CBlockRun& run, CHtmlNode*& first, CHtmlNode*& last)
{
    first = last = nullptr;
    if (!run.IsSet() || !InPage(page, run.parent)) return false;
    if ((run.before && run.before->GetParent() != run.parent) || (run.after && run.after->GetParent() != run.parent))
        return false;
    first = run.before ? run.before->GetNextSibling() : run.parent->GetFirstChild();
    last = run.after ? run.after->GetPrevSibling() : run.parent->GetLastChild();
    if (!first || !last || first == run.after || last == run.before) return false;
    const NodeRun blocks = SiblingsFromTo(first, last);
    if (run.parent->IsType(GenericList)) return IsItemRun(run.parent, blocks);
    return !blocks.empty() && std::all_of(blocks.begin(), blocks.end(), IsRunBlock);
}

namespace {

// The nearest node beside a run, in the page's order, that the lines show, and the tags that
// open or close definition lists and descriptions on the way there (nearest first): with what
// the line of that node had open, they tell what is open where the run begins, or what the line
// after it must begin with. Refused when a "center" tag stands in between or more nodes lie in
// between than are worth a look.
struct Beside
{
    enum Kind { Shown, PageEdge, Refused } kind = Refused;
    const CHtmlNode* node = nullptr;
    std::vector<CHtmlNode*> tags;
};

constexpr int kBesideLook = 256;

// 1: found a shown node; 0: nothing in this subtree; -1: refused.
int LookInto(const CLineList& list, CHtmlNode* node, bool forward, int& budget, Beside& beside)
{
    if (--budget < 0) return -1;
    if (list.FindLineOfElementBox(node)) {
        beside.kind = Beside::Shown;
        beside.node = node;
        return 1;
    }
    if (!node->IsType(Composite)) {
        if (!node->IsType(Element) || !TagShapesFollowingLines(*static_cast<const CElement*>(node))) return 0;
        beside.tags.push_back(node);
        return 0;
    }
    // A paragraph of its own alignment sets it back when it ends, whatever the tags in it did.
    if (list.m_bTagCentres && HasOwnAlignment(node)) return -1;
    const auto& children = static_cast<const CComposite*>(node)->GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (const int found = LookInto(list, children[forward ? i : children.size() - 1 - i], forward, budget, beside))
            return found;
    return 0;
}

Beside ShownBeside(const CHtmlNode* top, const CLineList& list, const CHtmlNode* node, bool forward)
{
    int budget = kBesideLook;
    Beside beside;
    for (const CHtmlNode* at = node; at != top; at = at->GetParent()) {
        const CComposite* parent = at->GetParent();
        if (!parent) return Beside{};
        const auto& siblings = parent->GetChildren();
        const int found = parent->IndexOfChild(at);
        if (found < 0) return Beside{};
        const auto index = static_cast<std::size_t>(found);
        const std::size_t count = forward ? siblings.size() - index - 1 : index;
        for (std::size_t k = 1; k <= count; ++k) {
            const int found = LookInto(list, siblings[forward ? index + k : index - k], forward, budget, beside);
            if (found > 0) return beside;
            if (found < 0) return Beside{};
        }
    }
    beside.kind = Beside::PageEdge;
    return beside;
}

// What is open after the tags (in the page's order), from what was open before them: the tags
// are laid out as a flow lays them out, into one that only measures.
std::vector<bool> AfterTags(const std::vector<bool>& open, const std::vector<CHtmlNode*>& tags, CCanvas& canvas)
{
    if (tags.empty()) return open;
    CMeasureFlow flow(0, 0, true, false, &canvas);
    flow.StartInsideDefinitionLists(open);
    for (CHtmlNode* tag : tags)
        tag->Layout(flow);
    return flow.GetDefinitionLists();
}

// The alignment of a flow and the alignments outside the "center" tags open in it.
struct Centring
{
    int alignment = 0;
    std::vector<int> outer;
};

// What the "center" tags among the tags (in the page's order) leave, as a flow lays them out.
Centring CentringAfterTags(Centring state, const std::vector<CHtmlNode*>& tags)
{
    for (const CHtmlNode* tag : tags) {
        if (!tag->IsType(Element) || !TagCentresFollowingLines(*static_cast<const CElement*>(tag))) continue;
        if (static_cast<const CUnknown*>(tag)->m_bEndTag == 0) {
            if (state.outer.size() >= 256) continue;
            state.outer.push_back(state.alignment);
            state.alignment = 3;
        } else if (!state.outer.empty()) {
            state.alignment = state.outer.back();
            state.outer.pop_back();
        }
    }
    return state;
}

// The "center" tags a line records as open.
const std::vector<int>& CentresOf(const CLayoutLine& line)
{
    static const std::vector<int> none;
    return line.m_pCentres ? *line.m_pCentres : none;
}

// Whether a paragraph of its own alignment stands above the node, below `top` (the node itself
// counts when `self`): it sets the alignment when it begins and back when it ends.
bool AlignedBelow(const CHtmlNode* node, const CHtmlNode* top, bool self)
{
    for (const CHtmlNode* n = self ? node : node->GetParent(); n && n != top; n = n->GetParent())
        if (HasOwnAlignment(n)) return true;
    return false;
}

// The definition lists a line records as open.
const std::vector<bool>& ListsOf(const CLayoutLine& line)
{
    static const std::vector<bool> none;
    return line.m_pDefinitionLists ? *line.m_pDefinitionLists : none;
}

bool StartBeside(const CHtmlNode* top, const CLineList& list, const NodeRun& run, int first, StartState& start)
{
    Beside before = ShownBeside(top, list, run.front(), false);
    if (before.kind == Beside::Refused) return false;
    start = StartState();
    if (before.kind == Beside::Shown) {
        const CLayoutLine* line = list.FindLastLineOfElementBox(before.node);
        if (!line || line->IsEmpty() || list.IndexOf(line) != first - 1) return false;
        // A line's alignment holds from its start to the run only when no paragraph of its own
        // alignment began or ended on the way (one around both began before the line).
        if (list.m_bTagCentres) {
            CHtmlNode* lead = line->FirstBox()->GetElement();
            const CHtmlNode* common = lead ? CHtmlNode::FindCommonContainer(lead, run.front()) : nullptr;
            if (!common || AlignedBelow(lead, common, true) || AlignedBelow(before.node, common, true) ||
                AlignedBelow(run.front(), common, false))
                return false;
        }
        start.line = line;
    } else if (first != 0 || (list.m_bTagCentres && AlignedBelow(run.front(), top, false)))
        return false;
    start.tags.assign(before.tags.rbegin(), before.tags.rend());
    return true;
}

// Whether what a run left open where it ended (the flow's alignment, its "center" tags and
// definition lists) is what the lines after it began with, read from the line after it and the
// tags on the way there; true also when nothing follows.
bool EndMatchesNext(const CHtmlNode* top, const CLineList& list, const NodeRun& run, int last,
                    const std::vector<bool>& listsAfter, const Centring& centring, CCanvas& canvas)
{
    const Beside after = ShownBeside(top, list, run.back(), true);
    if (after.kind == Beside::Refused) return false;
    if (after.kind == Beside::PageEdge) return last + 1 == list.GetLineCount();
    const CLayoutLine* line = list.FindLineOfElementBox(after.node);
    if (!line || list.IndexOf(line) != last + 1 || ListsOf(*line) != AfterTags(listsAfter, after.tags, canvas))
        return false;
    if (!list.m_bTagCentres) return true;
    const CHtmlNode* common = CHtmlNode::FindCommonContainer(run.back(), const_cast<CHtmlNode*>(after.node));
    if (!common || AlignedBelow(run.back(), common, false) || AlignedBelow(after.node, common, true)) return false;
    const Centring next = CentringAfterTags(centring, after.tags);
    return next.alignment == line->m_nAlignment && next.outer == CentresOf(*line);
}

// The rectangle that looks different once the new lines take the old ones' place: from the
// first pair of lines that differs to the last (counted from the end), or down to the lower of
// the two page ends when what follows moves; empty when nothing differs. After an edit that
// replaced blocks, the old lines may show elements that are gone (and whose place in memory a
// new element took): all of their lines are painted anew.
RECT ChangedRect(const std::vector<const CLayoutLine*>& oldRun, const std::vector<const CLayoutLine*>& newRun,
                 bool split, int shift, int top, int contentHeight, int width)
{
    std::size_t head = 0;
    while (!split && head < oldRun.size() && head < newRun.size() && oldRun[head]->SameBoxes(*newRun[head]) &&
           oldRun[head]->m_nHeight == newRun[head]->m_nHeight)
        ++head;
    std::size_t tail = 0;
    while (!split && tail < oldRun.size() - head && tail < newRun.size() - head &&
           oldRun[oldRun.size() - 1 - tail]->m_nHeight == newRun[newRun.size() - 1 - tail]->m_nHeight && shift == 0 &&
           oldRun[oldRun.size() - 1 - tail]->SameBoxes(*newRun[newRun.size() - 1 - tail]))
        ++tail;
    if (head >= newRun.size() && head >= oldRun.size()) return RECT{};
    const std::size_t lastNew = newRun.size() - tail; // one past the last differing new line
    const std::size_t lastOld = oldRun.size() - tail;
    const int changedTop =
        head < newRun.size() ? newRun[head]->GetY() : (head < oldRun.size() ? oldRun[head]->GetY() : top);
    int changedBottom = std::max(
        lastNew > head
            ? RunBottom({newRun.begin() + static_cast<long>(head), newRun.begin() + static_cast<long>(lastNew)})
            : changedTop,
        lastOld > head
            ? RunBottom({oldRun.begin() + static_cast<long>(head), oldRun.begin() + static_cast<long>(lastOld)})
            : changedTop);
    int left = 0;
    if (shift != 0)
        // What follows moved: everything from the change down to the lower of the two page ends.
        changedBottom = std::max(contentHeight, contentHeight + shift);
    else if (lastNew == head + 1 && lastOld == head + 1 && newRun[head]->m_nAlignment <= 1 &&
             newRun[head]->m_nHeight == oldRun[head]->m_nHeight)
        // One left-aligned line of the same height: from the first box that differs.
        left = newRun[head]->FirstDifferentX(*oldRun[head]);
    return RECT{left, changedTop, width, changedBottom};
}

// Lays the run out again in place of the lines [range.first, range.last] and splices the new
// lines in; false, with nothing changed, when the run cannot be laid out on its own after all.
// With `repaintAll` every new line is painted: the old lines may show elements an edit took
// away, which are not to be compared.
bool SpliceRun(const CHTMLDoc& page, CLineList& list, CCanvas& canvas, const NodeRun& run, LineRange range, bool split,
               CRelayoutResult& result, bool repaintAll = false)
{
    const auto& lines = list.GetLines();
    const CLayoutLine& firstOld = *lines[static_cast<std::size_t>(range.first)];
    const CLayoutLine& lastOld = *lines[static_cast<std::size_t>(range.last)];
    CFloatMargins& margins = list.GetMargins();

    Inherited in = InheritedFor(run.front(), list);
    const bool holdsTags = std::any_of(run.begin(), run.end(), HoldsShapingTag);
    // A run whose tags open and close them, or that took the place of blocks (whose tags went
    // with them), starts with what the line before it had and must leave what the line after it
    // began with: a tag an edit took away or brought in reaches beyond the run when it changes
    // that. The lines around the run show elements the edit left as they were.
    StartState start;
    const bool byNeighbours = (holdsTags || split) && StartBeside(&page, list, run, range.first, start);
    // On a page with "center" tags, blocks that replaced blocks without tags may read the
    // alignment from the old first line (the edit's start made sure that blocks holding tags
    // could read theirs from the line before).
    if ((holdsTags || split) && !byNeighbours && !(split && list.m_bTagCentres && !holdsTags)) return false;
    // The definition lists and "center" tags open where the run begins.
    std::vector<bool> definitionLists;
    Centring centring{in.alignment, CentresOf(firstOld)};
    if (byNeighbours) {
        definitionLists = AfterTags(start.line ? ListsOf(*start.line) : std::vector<bool>(), start.tags, canvas);
        if (list.m_bTagCentres) {
            centring = start.line ? Centring{start.line->m_nAlignment, CentresOf(*start.line)} : Centring{0, {}};
            centring = CentringAfterTags(centring, start.tags);
            in.alignment = centring.alignment;
        }
    } else {
        // Nothing in the run opens or closes one: its first line tells what is open all through it.
        definitionLists = ListsOf(firstOld);
    }
    if (!byNeighbours && list.m_bTagIndents) {
        if (split) {
            // The old lines showed the paragraph the run was made of, with the same alignment as
            // the run's first paragraph: without one of its own, the first line shows the tags'.
            if (!HasOwnAlignment(run.front()))
                in.alignment = firstOld.m_nAlignment;
            else if (run.size() > 1)
                return false;
        } else if (const CHtmlNode* own = OwnAlignmentOnLine(firstOld, run); !own)
            in.alignment = firstOld.m_nAlignment;
        else if (own != run.front())
            return false; // the alignment around the run is nowhere to be read
    }
    const int open = static_cast<int>(std::count(definitionLists.begin(), definitionLists.end(), true));
    in.level += open;
    in.indent += open * CLayoutContext::kDescriptionIndent;

    // The range is laid out beside the floats placed above it; its own floats are made anew.
    CLineList fresh;
    fresh.GetMargins().m_nLeftEdge = margins.m_nLeftEdge;
    fresh.GetMargins().m_nRightEdge = margins.m_nRightEdge;
    const int rangeTop = firstOld.GetY();
    const auto placedAbove = [rangeTop](const CFloatMargins::Float& f) { return f.placementY < rangeTop; };
    fresh.GetMargins().AddFloatsFrom(margins, placedAbove);
    bool intrudes = false;
    for (const auto* floats : {&fresh.GetMargins().GetLeftFloats(), &fresh.GetMargins().GetRightFloats()})
        for (const auto& f : *floats)
            intrudes = intrudes || f->Bottom() > rangeTop;

    fresh.m_yOrigin = list.m_yOrigin;
    bool openAtEnd = false;
    std::vector<bool> listsAfter;
    {
        CLineFlow flow(fresh, margins.m_nLeftEdge, firstOld.GetCreationY(), in.level, in.indent, in.wrap, in.alignment,
                       false, &canvas);
        if (!definitionLists.empty()) flow.StartInsideDefinitionLists(definitionLists);
        // A run without tags of its own cannot close them, but its lines record them.
        if (!centring.outer.empty()) flow.StartInsideCentres(centring.outer);
        for (CHtmlNode* node : run)
            node->Layout(flow);
        openAtEnd = flow.HasOpenLine();
        listsAfter = flow.GetDefinitionLists();
        centring = Centring{flow.GetAlignment(), flow.GetCentres()};
        flow.Finish();
    }
    fresh.m_yOrigin = list.m_yOrigin;
    // A run that leaves its last line open (an edit took away what closed it, or it never
    // closed it itself) lets the following content join that line. "center" tags new to the
    // page leave an alignment that nothing read before.
    if (openAtEnd || (fresh.m_bTagCentres && !list.m_bTagCentres)) return false;
    if (byNeighbours && !EndMatchesNext(&page, list, run, range.last, listsAfter, centring, canvas)) return false;

    std::vector<const CLayoutLine*> oldRun, newRun;
    for (int i = range.first; i <= range.last; ++i)
        oldRun.push_back(lines[static_cast<std::size_t>(i)].get());
    for (const auto& line : fresh.GetLines())
        if (!line->IsEmpty()) newRun.push_back(line.get());
    const int top = firstOld.GetY();
    // The lines after the range start where its last line's advance ends: they move by the
    // change of that end (the bottoms above also take in the tallest boxes, for repainting).
    const int oldNext = lastOld.GetY() + lastOld.GetAdvance();
    const int newNext = newRun.empty() ? top : newRun.back()->GetY() + newRun.back()->GetAdvance();
    const int shift = newNext - oldNext;

    // Floats of the range that reach below it, or a float from above that reaches into a range
    // whose height changed, move the lines that follow against their floats.
    for (const auto* floats : {&margins.GetLeftFloats(), &margins.GetRightFloats()})
        for (const auto& f : *floats)
            if (f->placementY >= firstOld.GetY() && f->placementY <= lastOld.GetY() && f->Bottom() > oldNext)
                return false;
    for (const auto* floats : {&fresh.GetMargins().GetLeftFloats(), &fresh.GetMargins().GetRightFloats()})
        for (const auto& f : *floats)
            if (!placedAbove(*f) && f->Bottom() > newNext) return false;
    if (intrudes && shift != 0) return false;

    result = CRelayoutResult();
    result.m_nShift = shift;
    result.m_nFirstLine = range.first;
    result.m_nLineCount = static_cast<int>(newRun.size());
    result.m_changed =
        ChangedRect(oldRun, newRun, split || repaintAll, shift, top, list.m_nContentHeight, margins.m_nRightEdge);

    margins.RemoveFloatsPlacedIn(firstOld.GetY(), lastOld.GetY());
    margins.ShiftFloatsPlacedFrom(lastOld.GetY() + 1, shift);
    margins.AddFloatsFrom(fresh.GetMargins(), [&](const CFloatMargins::Float& f) { return !placedAbove(f); });
    list.m_bTagIndents = list.m_bTagIndents || fresh.m_bTagIndents;
    list.m_bTagCentres = list.m_bTagCentres || fresh.m_bTagCentres;
    list.SpliceLines(range.first, range.last, fresh, shift);
    return true;
}

// A paragraph whose lines end only at its line breaks (preformatted text, or one that does not
// wrap), laying out its children in a row.
bool IsUnwrappedBlock(const CHtmlNode* node)
{
    if (!node || !node->IsType(TextBlock) || node->IsType(ListItem)) return false;
    const auto* block = static_cast<const CTextBlock*>(node);
    return block->m_nParaFormat == 2 || block->m_nWrap == 0;
}

// In a paragraph that does not wrap (preformatted text), lines end only at its line breaks: the
// children from the break before the change up to the break after it are laid out on lines of
// their own, and an edit in a long code sample lays out its line rather than the whole sample.
// The breaks are ones the lines show (a break the edit brought in lies inside the run). Empty
// when the change is no child of such a paragraph or lies on its first or last line, which the
// paragraph's own start or end shapes.
NodeRun UnwrappedLineRun(const CLineList& list, CHtmlNode* changed)
{
    CComposite* block = changed->GetParent();
    if (!IsUnwrappedBlock(block)) return {};
    const auto& children = block->GetChildren();
    const int at = block->IndexOfChild(changed);
    if (at < 0) return {};
    const auto shownBreak = [&list](const CHtmlNode* node) {
        return node->IsType(LineBrk) && list.FindLineOfElementBox(node) != nullptr;
    };
    int from = at - 1;
    while (from >= 0 && !shownBreak(children[static_cast<std::size_t>(from)]))
        --from;
    auto to = static_cast<std::size_t>(at);
    while (to < children.size() && !shownBreak(children[to]))
        ++to;
    if (from < 0 || to >= children.size()) return {};
    return NodeRun(children.begin() + from + 1, children.begin() + static_cast<long>(to) + 1);
}

} // namespace

CRelayoutResult RelayoutElement(CHTMLDoc& page, CLineList& list, CCanvas& canvas, CHtmlNode* changed,
                                const CSplitLines* split)
{
    if (!changed || list.GetLineCount() == 0) return WholePage(page, list, canvas);
    CRelayoutResult result;
    if (split) {
        // The lines are those the paragraph showed before the split: what the split took out of
        // it still stands on them.
        const NodeRun run = SiblingsFromTo(changed, split->runEnd);
        if (run.empty() || split->first < 0 || split->last < split->first || split->last >= list.GetLineCount())
            return WholePage(page, list, canvas);
        if (SpliceRun(page, list, canvas, run, LineRange{split->first, split->last}, true, result)) return result;
        return WholePage(page, list, canvas);
    }
    if (const NodeRun line = UnwrappedLineRun(list, changed); !line.empty()) {
        bool selfContained = false;
        const LineRange range = LinesOf(list, line, selfContained);
        if (selfContained && SpliceRun(page, list, canvas, line, range, false, result)) return result;
    }
    // The smallest container around the change that can be laid out on its own, else the next
    // larger one.
    for (CHtmlNode* container = changed->IsType(Composite) ? changed : changed->GetParent();
         container && container != &page; container = container->GetParent()) {
        bool selfContained = false;
        const NodeRun run{container};
        const LineRange range = LinesOf(list, run, selfContained);
        if (selfContained && SpliceRun(page, list, canvas, run, range, false, result)) return result;
    }
    return WholePage(page, list, canvas);
}

namespace {

// Paragraphs a window may cross (an edit joining or splitting preformatted paragraphs crosses two).
constexpr int kWindowParagraphs = 64;

// A line break, or with `paragraphEnd` also a paragraph break, that the lines show.
bool IsShownBreak(const CLineList& list, const CHtmlNode* node, bool paragraphEnd)
{
    return (node->IsType(LineBrk) || (paragraphEnd && node->IsType(ParaBrk))) && list.FindLineOfElementBox(node);
}

CTextBlock* UnwrappedBlockOf(const CHtmlNode* node)
{
    CComposite* block = node ? node->FindAncestor(TextBlock) : nullptr;
    return IsUnwrappedBlock(block) ? static_cast<CTextBlock*>(block) : nullptr;
}

bool AlikeUnwrapped(const CHtmlNode* node, const CComposite* parent, int alignment)
{
    return IsUnwrappedBlock(node) && node->GetParent() == parent &&
           static_cast<const CTextBlock*>(node)->m_nAlignment == alignment;
}

// What now stands between the window's breaks, in the page's order, through paragraphs alike
// (a run laid out as one flow); false when the breaks left such a row of paragraphs.
bool WindowRun(const CHTMLDoc& page, const CBreakWindow& window, NodeRun& run)
{
    if (!InPage(page, window.trail) || !InPage(page, window.lead ? window.lead : window.parent)) return false;
    if (!window.lead && window.before && window.before->GetParent() != window.parent) return false;
    CHtmlNode* block = window.lead     ? window.lead->GetParent()
                       : window.before ? window.before->GetNextSibling()
                                       : window.parent->GetFirstChild();
    CHtmlNode* node = window.lead ? window.lead->GetNextSibling() : nullptr;
    bool started = window.lead != nullptr;
    for (int crossed = 0; crossed < kWindowParagraphs && block; ++crossed) {
        if (!AlikeUnwrapped(block, window.parent, window.alignment)) return false;
        if (!started) node = static_cast<CComposite*>(block)->GetFirstChild();
        started = false;
        for (; node; node = node->GetNextSibling()) {
            run.push_back(node);
            if (node == window.trail) return true;
        }
        block = block->GetNextSibling();
    }
    return false;
}

// The last line of the paragraph that holds the trailing break, when its paragraph break is no
// longer the one the line shows (the paragraph is new): it shows what followed the old
// paragraph's last line break, which the new one holds after its own, and the new break is laid
// out as the old one was. The box takes the new break; laying the line out again would settle
// every line between it and the window, in a long sample most of its lines. False when the line
// shows anything else.
bool RebindTail(CLineList& list, const CBreakWindow& window, CRelayoutResult& result)
{
    const CComposite* block = window.trail->GetParent();
    const auto& children = block->GetChildren();
    std::size_t from = children.size();
    while (from > 0 && !children[from - 1]->IsType(LineBrk))
        --from;
    const int line = list.IndexOf(window.tailLine);
    if (from == 0 || from == children.size() || !children.back()->IsType(ParaBrk) || line < 1 ||
        list.FindLastLineOfElementBox(children[from - 1]) != list.GetLines()[static_cast<std::size_t>(line - 1)].get())
        return false;
    const NodeRun run(children.begin() + static_cast<long>(from), children.end() - 1);
    CLayoutBox* end = window.tailLine->LastBox();
    if (!end || end->GetElement() != window.tailBreak) return false;
    // The old break is compared, not looked into: its paragraph left the page.
    for (const auto& box : window.tailLine->GetBoxes())
        if (box.get() != end && !InsideRun(box->GetElement(), run)) return false;
    list.ReplaceBoxElement(*end, children.back());
    result = CRelayoutResult();
    result.m_nFirstLine = line;
    result.m_nLineCount = 1;
    const int top = window.tailLine->GetTop();
    result.m_changed = RECT{0, top, list.GetMargins().m_nRightEdge,
                            top + std::max(window.tailLine->m_nHeight, window.tailLine->m_nBoxHeight)};
    return true;
}

} // namespace

bool FindBreakWindow(const CLineList& list, const CElementPos& from, const CElementPos& to, CBreakWindow& window)
{
    window = CBreakWindow();
    CTextBlock* first = UnwrappedBlockOf(from.m_pElement);
    CTextBlock* last = UnwrappedBlockOf(to.m_pElement);
    if (!first || !last || list.GetLineCount() == 0 || !first->GetParent()) return false;
    // The paragraphs from the place's to the end's, alike.
    std::vector<CComposite*> blocks;
    for (CHtmlNode* block = first;; block = block->GetNextSibling()) {
        if (blocks.size() >= kWindowParagraphs || !AlikeUnwrapped(block, first->GetParent(), first->m_nAlignment))
            return false;
        blocks.push_back(static_cast<CComposite*>(block));
        if (block == last) break;
    }
    const auto& head = first->GetChildren();
    int lead = first->IndexOfChild(ChildHolding(first, from.m_pElement)) - 1;
    if (lead < -1) return false;
    while (lead >= 0 && !IsShownBreak(list, head[static_cast<std::size_t>(lead)], false))
        --lead;
    const auto& tail = last->GetChildren();
    CHtmlNode* toChild = ChildHolding(last, to.m_pElement);
    int trail = last->IndexOfChild(toChild);
    if (trail < 0) return false;
    if (toChild == to.m_pElement && (toChild->IsType(LineBrk) || toChild->IsType(ParaBrk)) && to.m_nOffset > 0) ++trail;
    while (trail < static_cast<int>(tail.size()) && !IsShownBreak(list, tail[static_cast<std::size_t>(trail)], true))
        ++trail;
    if (trail >= static_cast<int>(tail.size())) return false;
    NodeRun nodes;
    for (CComposite* block : blocks) {
        const auto& children = block->GetChildren();
        const auto begin = children.begin() + (block == first ? lead + 1 : 0);
        const auto end = block == last ? children.begin() + trail + 1 : children.end();
        if (begin < end) nodes.insert(nodes.end(), begin, end);
    }
    bool selfContained = false;
    const LineRange range = LinesOf(list, nodes, selfContained);
    CHtmlNode* const trailNode = tail[static_cast<std::size_t>(trail)];
    CHtmlNode* const leadNode = lead >= 0 ? head[static_cast<std::size_t>(lead)] : nullptr;
    if (!selfContained || list.IndexOf(list.FindLineOfElementBox(trailNode)) != range.last ||
        (leadNode && list.IndexOf(list.FindLastLineOfElementBox(leadNode)) + 1 != range.first))
        return false;
    window.lead = leadNode;
    window.before = first->GetPrevSibling();
    window.parent = first->GetParent();
    window.trail = trailNode;
    window.alignment = first->m_nAlignment;
    window.first = range.first;
    window.last = range.last;
    if (CHtmlNode* end = last->GetLastChild(); end && end != trailNode && end->IsType(ParaBrk)) {
        const CLayoutLine* line = list.FindLastLineOfElementBox(end);
        if (!line) return false;
        if (list.IndexOf(line) > range.last) {
            window.tailLine = line;
            window.tailBreak = end;
        }
    }
    return true;
}

std::vector<CRelayoutResult> RelayoutBreakWindow(CHTMLDoc& page, CLineList& list, CCanvas& canvas,
                                                 const CBreakWindow& window)
{
    CRelayoutResult lines;
    NodeRun run;
    if (!window.IsSet() || !WindowRun(page, window, run) ||
        !SpliceRun(page, list, canvas, run, LineRange{window.first, window.last}, false, lines, true))
        return {WholePage(page, list, canvas)};
    std::vector<CRelayoutResult> results{lines};
    if (window.tailLine && window.trail->GetParent()->GetLastChild() != window.tailBreak) {
        CRelayoutResult tail;
        if (!RebindTail(list, window, tail)) return {WholePage(page, list, canvas)};
        results.push_back(tail);
    }
    return results;
}
