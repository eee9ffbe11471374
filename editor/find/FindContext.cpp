#include "editor/find/FindContext.h"

#include <vector>

#include "editor/find/PageText.h"
#include "elements/Page.h"
#include "elements/TString.h"
#include "view/PageView.h"

namespace {

// The page's text is UTF-8: case is folded for ASCII letters only, so that no byte of a longer
// character is changed (and none matches a byte of another).
char FoldedByte(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

std::string Folded(const CString& text, bool matchCase)
{
    std::string out = text.str();
    if (!matchCase)
        for (char& ch : out)
            ch = FoldedByte(ch);
    return out;
}

// The prefix function of the pattern (Knuth, Morris, Pratt).
std::vector<int> Failure(const std::string& p)
{
    std::vector<int> fail(p.size(), 0);
    for (size_t i = 1, k = 0; i < p.size(); ++i) {
        while (k > 0 && p[i] != p[k])
            k = static_cast<size_t>(fail[k - 1]);
        if (p[i] == p[k]) ++k;
        fail[i] = static_cast<int>(k);
    }
    return fail;
}

} // namespace

int CFindContext::FindIn(const CString& text, const CString& pattern, bool matchCase, bool down, int from, int limit)
{
    const std::string p = Folded(pattern, matchCase);
    if (p.empty() || p.find(CPageText::Separator) != std::string::npos) return -1;
    const std::string& t = text.str();
    const int n = static_cast<int>(t.size());
    const int m = static_cast<int>(p.size());
    const int first = down ? std::max(0, from) : std::max(0, limit);
    const int last = down ? std::min(n, limit) : std::min(n, from); // matches lie in [first, last)
    const std::vector<int> fail = Failure(p);
    int found = -1;
    size_t k = 0;
    for (int i = first; i < last; ++i) {
        const char ch = matchCase ? t[static_cast<size_t>(i)] : FoldedByte(t[static_cast<size_t>(i)]);
        while (k > 0 && ch != p[k])
            k = static_cast<size_t>(fail[k - 1]);
        if (ch == p[k]) ++k;
        if (k == static_cast<size_t>(m)) {
            found = i + 1 - m;
            if (down) return found;
            k = static_cast<size_t>(fail[k - 1]);
        }
    }
    return found;
}

void CFindContext::SetView(CPageView& view)
{
    CPageView* before = &GetView();
    m_pView = &view;
    // Another page view's page: the next request starts again at its caret.
    if (&GetView() != before) m_bResetPending = true;
}

void CFindContext::Reset()
{
    m_bResetPending = true;
}

void CFindContext::ForgetMatch()
{
    m_matchStart.Clear();
    m_matchEnd.Clear();
}

void CFindContext::SetCursor(const CPageText& text, int offset)
{
    m_cursor = text.PlaceOf(offset);
}

CFindContext::Result CFindContext::FindNext(const Options& options)
{
    CPageView& view = GetView();
    const CPageText text(view.GetPage());
    if (m_bResetPending) {
        m_bResetPending = false;
        m_bWrapped = false;
        // The search starts at the caret of the view that has it, a table cell's view too.
        const CElementPos caret = GetOriginView().GetCaretElementPos();
        m_origin = text.PlaceOf(caret.IsSet() ? text.OffsetOf(caret) : 0);
        m_cursor = m_origin;
        ForgetMatch();
    }
    ClearSelections();
    const int length = text.GetLength();
    const int origin = text.OffsetOfPlace(m_origin);
    const int size = options.pattern.GetLength();
    for (;;) {
        int cursor = text.OffsetOfPlace(m_cursor);
        int match = -1;
        if (options.down) {
            if (!m_bWrapped) {
                match = FindIn(text.Text(), options.pattern, options.matchCase, true, cursor, length);
                if (match < 0) {
                    m_bWrapped = true;
                    cursor = 0;
                }
            }
            if (m_bWrapped) {
                match = FindIn(text.Text(), options.pattern, options.matchCase, true, cursor, length);
                if (match >= origin) match = -1;
            }
        } else {
            if (!m_bWrapped) {
                match = FindIn(text.Text(), options.pattern, options.matchCase, false, cursor, 0);
                if (match < 0) {
                    m_bWrapped = true;
                    cursor = length;
                }
            }
            if (m_bWrapped) {
                match = FindIn(text.Text(), options.pattern, options.matchCase, false, cursor, 0);
                if (match >= 0 && match + size <= origin) match = -1;
            }
        }
        if (match < 0) {
            ForgetMatch();
            m_bResetPending = true;
            return Complete;
        }
        m_matchStart = text.PosAt(match, false);
        m_matchEnd = text.PosAt(match + size, true);
        // The next step begins one character on, so overlapping matches are found too.
        SetCursor(text, options.down ? match + 1 : match + size - 1);
        // The selection runs from the match's right end to its left end, whichever way the
        // search goes, in the view that shows it (a table cell's view for text in a cell).
        if (SelectRange(m_matchEnd, m_matchStart)) return Found;
        // Text no view shows (a cell that is not laid out) is passed over, never reported as
        // found; the cursor moved on, so the loop ends.
    }
}

CFindContext::Result CFindContext::Replace(const Options& options, const CString& replacement)
{
    CPageView& view = GetView();
    CPageView* shown = m_matchStart.IsSet() ? view.ViewOfElement(m_matchStart.m_pElement) : nullptr;
    if (!m_bResetPending && shown && shown->GetSelection().IsNonEmpty() && m_matchEnd.IsSet()) {
        const CPageText text(view.GetPage());
        const int start = text.OffsetOf(m_matchStart);
        const int end = text.OffsetOf(m_matchEnd);
        if (end - start == options.pattern.GetLength()) {
            int origin = text.OffsetOfPlace(m_origin);
            const int next = ReplaceRange(text, start, end, replacement);
            // The place the search stops at moves with the text before it.
            if (origin >= end)
                origin += replacement.GetLength() - (end - start);
            else if (origin > start)
                origin = start;
            const CPageText after(view.GetPage());
            m_origin = after.PlaceOf(origin);
            // The search goes on after the replacement, never inside it.
            SetCursor(after, options.down ? next : start);
            ForgetMatch();
        }
    }
    return FindNext(options);
}

int CFindContext::ReplaceAll(const Options& options, const CString& replacement)
{
    CPageView& view = GetView();
    ClearSelections();
    int count = 0;
    // Each replacement moves the search past itself, so the loop ends; the bound only guards
    // against a page that changes under it.
    const int bound = CPageText(view.GetPage()).GetLength() + 1;
    Result result = FindNext(options);
    while (result == Found && count < bound) {
        ++count;
        result = Replace(options, replacement);
    }
    ClearSelections();
    return count;
}
