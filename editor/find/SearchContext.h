#pragma once
// What find and spelling share: the page view they work on, selecting a range of the page's
// text and scrolling it into view, and replacing a range of that text as one undo step.

#include "elements/ElementPos.h"
#include "platform/core/CString.h"

class CPageView;
class CPageText;

class CSearchContext
{
public:
    explicit CSearchContext(CPageView& view) : m_pView(&view) {}
    virtual ~CSearchContext() = default;
    CSearchContext(const CSearchContext&) = delete;
    CSearchContext& operator=(const CSearchContext&) = delete;

    CPageView& GetView() const { return *m_pView; }

    // Selects from `anchor` to `extent` and scrolls the range into view.
    void SelectRange(const CElementPos& anchor, const CElementPos& extent);
    // Replaces the text between two offsets of the page's text (`text`, as it is now) with
    // `replacement` as one undo step: the runs that hold the range keep their formats, a run the
    // range covers whole goes. The caret ends just after the replacement. Answers that offset.
    int ReplaceRange(const CPageText& text, int start, int end, const CString& replacement);

protected:
    CPageView* m_pView;
};
