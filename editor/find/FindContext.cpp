#include "editor/find/FindContext.h"

#include <string>
#include <string_view>
#include <vector>

#include "editor/find/PageText.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/core/CodePage.h"
#include "platform/htmlparse/Entities.h"
#include "view/PageView.h"

namespace {

// The page's text is UTF-8. Case is folded for the letters of ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic, each into a small letter of the same length in bytes, so that offsets into
// the folded text are offsets into the text; every other byte stays as it is.
char32_t FoldedCodePoint(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    if (c == 0x178) return 0xFF;
    if ((c == 0x179 || c == 0x17B || c == 0x17D)) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::string Folded(std::string_view text, bool matchCase)
{
    std::string out(text);
    if (matchCase) return out;
    for (size_t at = 0; at < out.size();) {
        const auto byte = static_cast<unsigned char>(out[at]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z') out[at] = static_cast<char>(byte + 0x20);
            ++at;
            continue;
        }
        char32_t code = 0;
        const size_t length = DecodeUtf8At(out, at, code);
        if (length == 0) {
            ++at;
            continue;
        }
        const char32_t folded = FoldedCodePoint(code);
        if (folded != code) {
            std::string bytes;
            AppendUtf8(bytes, folded);
            if (bytes.size() == length) out.replace(at, length, bytes);
        }
        at += length;
    }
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
    const std::string p = Folded(pattern.view(), matchCase);
    if (p.empty() || p.find(CPageText::Separator) != std::string::npos) return -1;
    const int n = text.GetLength();
    const int m = static_cast<int>(p.size());
    const int first = down ? std::max(0, from) : std::max(0, limit);
    const int last = down ? std::min(n, limit) : std::min(n, from); // matches lie in [first, last)
    if (first >= last) return -1;
    // Only the part searched is folded; folding keeps every character's length.
    const std::string t =
        Folded(text.view().substr(static_cast<size_t>(first), static_cast<size_t>(last - first)), matchCase);
    const std::vector<int> fail = Failure(p);
    int found = -1;
    size_t k = 0;
    for (int i = first; i < last; ++i) {
        const char ch = t[static_cast<size_t>(i - first)];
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
