/*
 * Moves page text between the temporary file and a string with "\n" line ends, searches and
 * replaces in that string, and works out line and column numbers for it. Opening and saving mirror
 * each other: both pass the bytes through WithLineEndsChanged, and both set the page's loaded flag
 * only once the file operation has succeeded. ReplaceAllRawText loops over FindRawText, so the two
 * share one rule for case. The text overload of Update merely supplies line lookups to the general
 * one, which remembers the previous selection end between calls.
 */
#include "editor/panes/RawPageText.h"

#include <algorithm>

#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/DeclaredEncoding.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

// --- The temporary page file -----------------------------------------------------------------

namespace {
// Line ends change in the page's characters: in UTF-16 and UTF-32 a CR or LF byte may be a part
// of another character, and the line end itself is more than one byte.
std::string WithLineEndsChanged(const std::string& bytes, std::string (*change)(std::string_view))
{
    // The encoding is worked out afresh from the bytes given, on saving as well as on opening, so
    // nothing has to be carried from one to the other.
    const PageEncoding encoding = DeclaredPageEncoding(bytes);
    if (IsAsciiCompatible(encoding.charset)) return change(bytes);
    // For example, U+010A in UTF-16 contains the byte 0A; the detour through UTF-8 keeps it whole
    // while real line ends change.
    return Utf8ToPageBytes(change(PageBytesToUtf8(bytes, encoding)), encoding);
}
} // namespace

RawOpenResult OpenRawPageFile(const CString& tempFile, CHTMLDoc* page, std::string& text)
{
    if (tempFile.IsEmpty()) return RawOpenResult::Failed;
    std::string bytes;
    if (ReadWholeFile(tempFile, bytes)) {
        text = WithLineEndsChanged(bytes, FromCrLf);
        if (page) page->m_bLoaded = true;
        return RawOpenResult::Loaded;
    }
    // Without this test, a file that exists but could not be read would be overwritten with an
    // empty one below.
    if (FileExists(tempFile)) return RawOpenResult::Failed; // there, but not readable
    if (!WriteWholeFile(tempFile, std::string_view())) return RawOpenResult::Failed;
    text.clear();
    if (page) page->m_bLoaded = false;
    return RawOpenResult::Created;
}

bool SaveRawPageFile(const CString& tempFile, CHTMLDoc* page, const std::string& text, CString* error)
{
    if (!page) return true;
    if (!WriteWholeFile(tempFile, WithLineEndsChanged(text, ToCrLf), error)) return false;
    page->m_bLoaded = true;
    return true;
}

void MarkRawTextChanged(CHTMLDoc* page)
{
    UndoHistoryOf(page).SetChangeCount(true);
}

// --- Find and replace ------------------------------------------------------------------------

std::size_t FindRawText(std::string_view text, std::string_view what, std::size_t from, std::size_t to, bool matchCase)
{
    if (what.empty()) return std::string_view::npos;
    to = std::min(to, text.size());
    // The order matters: the lengths are unsigned, so to - from would wrap to a huge value if from
    // > to were not ruled out first.
    if (from > to || to - from < what.size()) return std::string_view::npos;
    const std::string_view range = text.substr(from, to - from);
    std::size_t at = std::string_view::npos;
    if (matchCase) {
        at = range.find(what);
    } else {
        const auto same = [](char a, char b) { return ToLower1252(a) == ToLower1252(b); };
        const auto it = std::search(range.begin(), range.end(), what.begin(), what.end(), same);
        if (it != range.end()) at = static_cast<std::size_t>(it - range.begin());
    }
    // The hit is relative to the range: from 10 with a hit at 3 gives 13.
    return at == std::string_view::npos ? at : from + at;
}

int ReplaceAllRawText(std::string& text, std::string_view what, std::string_view with, bool matchCase)
{
    if (what.empty()) return 0;
    std::string out;
    int count = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = FindRawText(text, what, from, std::string::npos, matchCase);
        if (at == std::string::npos) break;
        out.append(text, from, at - from);
        out.append(with);
        // Continues behind the match in the old text, so matches never overlap: "aaa" with "aa"
        // replaced by "b" becomes "ba", count 1.
        from = at + what.size();
        ++count;
    }
    if (count == 0) return 0;
    out.append(text, from, std::string::npos);
    text.swap(out);
    return count;
}

// --- Status pane and Go To Line --------------------------------------------------------------

CSelectionStatus::Place CSelectionStatus::Update(int min, int max, int caret, const std::function<int(int)>& lineOf,
                                                 const std::function<int(int)>& lineStart)
{
    if (!m_used) {
        m_prevEnd = 0;
        m_used = true;
    }
    int line = lineOf(caret);
    int column = min - lineStart(line);
    // After a selection 5 to 10, a change to 3 to 10 leaves the end alone and reports 3; a change
    // to 5 to 12 reports 12.
    if (min != max) {
        // The end that moved: a selection dragged upwards keeps its end and moves its start.
        const int moved = max == m_prevEnd ? min : max;
        line = lineOf(moved);
        column = moved - lineStart(line);
    }
    // Stored for an empty selection too, so dragging up from a caret at 10 to 7 finds the end
    // still at 10 and reports 7.
    m_prevEnd = max;
    return {line + 1, column + 1};
}

CSelectionStatus::Place CSelectionStatus::Update(int min, int max, int caret, std::string_view text)
{
    const auto clamp = [&](int pos) { return std::clamp(pos, 0, static_cast<int>(text.size())); };
    const auto lineOf = [&](int pos) {
        return static_cast<int>(std::count(text.begin(), text.begin() + clamp(pos), '\n'));
    };
    const auto lineStart = [&](int line) {
        int start = 0;
        for (int i = 0; i < line; ++i) {
            const std::size_t nl = text.find('\n', static_cast<std::size_t>(start));
            if (nl == std::string_view::npos) break;
            start = static_cast<int>(nl) + 1;
        }
        return start;
    };
    return Update(min, max, caret, lineOf, lineStart);
}

int GoToLineIndex(int n, int lineCount)
{
    // The lower bound is applied last, so an empty text gives 0 rather than -1; with 10 lines, 0
    // gives 0 and 99 gives 9.
    return std::max(0, std::min(n - 1, lineCount - 1));
}
