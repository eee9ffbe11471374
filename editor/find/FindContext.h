#pragma once
// Find, Find Next and Replace over the page of a page view, as the reader sees its text: a match
// may run across text runs of different formats, never across a paragraph, a break, an image or
// a table cell boundary. The search starts at the caret, goes forward or backward, wraps once
// round the page and ends when it comes back to where it started. Replacing rewrites the runs
// that hold the match as one undo step.
//
// Without a window: the editor frame's find dialog calls these in answer to its notifications.

#include "editor/find/SearchContext.h"

class CFindContext : public CSearchContext
{
public:
    // What a search step answers.
    enum Result { Found = 0, Complete = 1 };

    struct Options
    {
        CString pattern;
        bool matchCase = false;
        bool down = true;
    };

    explicit CFindContext(CPageView& view) : CSearchContext(view) {}

    // The page view the next request works on (the editor's); a search starts at the caret of
    // the view that has it, a table cell's view while the caret is in a cell.
    void SetView(CPageView& view);
    // The next request starts again from the caret.
    void Reset();
    bool IsResetPending() const { return m_bResetPending; }

    // Find Next: selects the next match and answers Found, or answers Complete (the selection
    // cleared, the next request starting again from the caret).
    Result FindNext(const Options& options);
    // Replace: when the match found last is still selected, replaces it with `replacement`;
    // then looks for the next match. Answers what the search answered.
    Result Replace(const Options& options, const CString& replacement);
    // Replace All from the caret round the page; answers how many matches were replaced. Ends
    // also when the replacement contains the search text: the search goes on after each
    // replacement, never inside it.
    int ReplaceAll(const Options& options, const CString& replacement);

    // The last match (empty positions when none).
    const CElementPos& GetMatchStart() const { return m_matchStart; }
    const CElementPos& GetMatchEnd() const { return m_matchEnd; }

    // The offsets of the next match in `text`: forward the first starting at `from` or later
    // and ending by `limit`; backward the last ending at `from` or earlier and starting at
    // `limit` or later. -1 when there is none. Separators never match.
    static int FindIn(const CString& text, const CString& pattern, bool matchCase, bool down, int from, int limit);

private:
    void SetCursor(const CPageText& text, int offset);
    void ForgetMatch();

    bool m_bResetPending = true;
    bool m_bWrapped = false;
    // Where the search began (it ends there after wrapping) and where the next step begins,
    // kept as places in the tree so that edits and relayouts do not move them.
    CElementPos m_origin, m_cursor;
    CElementPos m_matchStart, m_matchEnd;
};
