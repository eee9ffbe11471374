#pragma once
// Laying out again after an edit: only the lines that show the changed part of the page are
// built anew and spliced into the page's line list; the lines below move by the change in
// height. The answer says which rectangle of the page now looks different, so the view repaints
// only that (and scrolls what moved).

#include <memory>
#include <vector>

#include "elements/ElementPos.h"
#include "platform/gfx/GdiTypes.h"

class CCanvas;
class CComposite;
class CHTMLDoc;
class CHtmlNode;
class CLayoutLine;
class CLineList;

struct CRelayoutResult
{
    // Page coordinates; empty when nothing looks different.
    RECT m_changed;
    // How far the lines after the range moved down (negative: up).
    int m_nShift = 0;
    // The lines replaced, as indexes into the list after the splice: [first, first + count).
    int m_nFirstLine = 0;
    int m_nLineCount = 0;
    // The whole page was laid out again (floats near the change or a change that reaches the
    // page itself leave no smaller range that can be laid out on its own).
    bool m_bWholePage = false;
};

// The lines of a container that can be laid out again on their own (they show nothing else and
// begin and end with lines closed for good); false when there are none such.
bool FindOwnLines(const CLineList& list, const CHtmlNode* container, int& first, int& last);

// The lines [first, last] that showed the paragraph an edit split into the siblings from
// `changed` to `runEnd`, found with FindOwnLines before the edit.
struct CSplitLines
{
    CHtmlNode* runEnd = nullptr;
    int first = -1, last = -1;
};

// Lays out again the lines of the smallest container around `changed` whose lines show nothing
// else and that can be laid out on its own (it closes its last line, and what tags kept as tags
// open around it is known from the lines before and after it), at the list's width, and splices
// them in. With `split` the siblings from `changed` to its run end take the place of the lines
// the split paragraph showed instead.
CRelayoutResult RelayoutElement(CHTMLDoc& page, CLineList& list, CCanvas& canvas, CHtmlNode* changed,
                                const CSplitLines* split = nullptr);

// The blocks an edit is about to change (joining, splitting, adding or re-formatting paragraphs),
// found before the edit: a run of sibling blocks whose lines [first, last] show nothing else,
// and the siblings around it, which the edit leaves as they are. A run of list items holds the
// next wider run too, for an edit that takes its item out of the list.
struct CBlockRun
{
    CComposite* parent = nullptr;
    CHtmlNode* before = nullptr; // null: the run starts its parent
    CHtmlNode* after = nullptr;  // null: the run ends its parent
    int first = -1, last = -1;
    std::shared_ptr<const CBlockRun> wider;
    bool IsSet() const { return parent && first >= 0; }
};

// The smallest run of sibling blocks from the one that holds `from` to the one that holds `to`
// whose lines can be laid out again on their own (in a list, the one item that holds both);
// false when there is none (the edit then lays out the whole page).
bool FindBlockRun(const CHTMLDoc& page, const CLineList& list, CHtmlNode* from, CHtmlNode* to, CBlockRun& run);

// After the edit: the blocks that now stand between the run's two neighbours, which take the
// run's lines. False when the neighbours left their place or something other than blocks stands
// between them (in a list, other than items numbered as before).
bool BlocksAfterEdit(const CHTMLDoc& page, const CBlockRun& run, CHtmlNode*& first, CHtmlNode*& last);

// An edit inside preformatted text (paragraphs that do not wrap, whose lines end only at their
// line breaks), found before the edit: the lines between the break shown just before the edit
// and the break shown just after it are all it changes, however long the text. Enter splits the
// paragraph and joining two lines merges two: the new paragraphs end with breaks of their own,
// so the last line of the one that holds the trailing break is laid out again too.
struct CBreakWindow
{
    // The line break ending the line before the edit; null when the edit begins on its
    // paragraph's first line, which then follows `before` (null: the first child of `parent`).
    CHtmlNode* lead = nullptr;
    CHtmlNode* before = nullptr;
    CComposite* parent = nullptr;
    // The line or paragraph break ending the edit's last line.
    CHtmlNode* trail = nullptr;
    int alignment = 0; // of the paragraphs the window crosses
    // The lines from the one after the lead's to the trail's.
    int first = -1, last = -1;
    // The last line of the trailing break's paragraph, when it lies below the window, and the
    // paragraph break it shows.
    const CLayoutLine* tailLine = nullptr;
    CHtmlNode* tailBreak = nullptr;
    bool IsSet() const { return trail && first >= 0; }
};

// The window of an edit from `from` to `to` (a break at `to` with an offset past its start is
// part of the edit); false when the places lie outside preformatted text, in paragraphs of
// different alignments, or the lines around them show anything else.
bool FindBreakWindow(const CLineList& list, const CElementPos& from, const CElementPos& to, CBreakWindow& window);

// After the edit: what now stands between the window's breaks is laid out in place of its lines
// (and the trailing paragraph's last line when that paragraph is new). The answers of the
// splices in their order; one answer for the whole page when the window cannot be laid out on
// its own after all.
std::vector<CRelayoutResult> RelayoutBreakWindow(CHTMLDoc& page, CLineList& list, CCanvas& canvas,
                                                 const CBreakWindow& window);
