#pragma once
// What find and spelling share: the page they search (the whole page of the editor's page view,
// the pages of its table cells included), the view a step starts from (the one with the caret,
// a table cell's view while a cell has it), selecting a range of the page's text in the view
// that shows it and scrolling it into view, and replacing a range of that text as one undo step
// of the page.

#include "elements/ElementPos.h"
#include "platform/core/CString.h"

class CHtmlNode;
class CPageView;
class CPageText;

class CSearchContext
{
public:
    explicit CSearchContext(CPageView& view) : m_pView(&view) {}
    virtual ~CSearchContext() = default;
    CSearchContext(const CSearchContext&) = delete;
    CSearchContext& operator=(const CSearchContext&) = delete;

    // The page view the search works on: the view given, or the page view that hosts it when it
    // was given a table cell's view.
    CPageView& GetView() const;
    // The view whose caret a search starts from: the innermost active cell's view, else the page
    // view itself.
    CPageView& GetOriginView() const;

    // Makes the view that edits the page holding `element` the one with the caret (the cells
    // around it active, any cell inside it not); answers that view, or null when the element is
    // in no page the page view shows.
    CPageView* ActivateViewOf(const CHtmlNode* element);
    // No view of the page keeps a highlight.
    void ClearSelections();
    // Selects from `anchor` to `extent` in the view that shows them and scrolls the range into
    // view; false when no view shows the two places.
    bool SelectRange(const CElementPos& anchor, const CElementPos& extent);
    // Replaces the text between two offsets of the page's text (`text`, as it is now) with
    // `replacement` as one undo step: the runs that hold the range keep their formats, a run the
    // range covers whole goes. The caret ends just after the replacement. Answers that offset.
    int ReplaceRange(const CPageText& text, int start, int end, const CString& replacement);

protected:
    CPageView* m_pView;
};
