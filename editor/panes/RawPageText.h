#pragma once
// The raw HTML view's work that needs no window: moving the page's text through the temporary
// page file, the page's loaded and changed flags, find and replace over the text, the line and
// column of the status pane and the line that Go To Line selects.
//
// Text is the page's Windows-1252 bytes with "\n" line ends; the temporary page file is a text
// file (CR LF), read accepting CR LF and LF.

#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/CString.h"

class CHTMLDoc;

// --- The temporary page file -----------------------------------------------------------------

enum class RawOpenResult {
    Loaded,  // the file existed and was read: the page's loaded flag is set
    Created, // there was no file: an empty one was made and the loaded flag cleared
    Failed   // the file could neither be read nor made: nothing changed
};
// The view's activation: reads the temporary page file into `text`, or makes it empty when it
// is missing; the page's loaded flag follows (untouched when `page` is null).
RawOpenResult OpenRawPageFile(const CString& tempFile, CHTMLDoc* page, std::string& text);

// The view's deactivation: writes `text` into the temporary page file (through a temporary file
// and a rename, so a failed write leaves the old file) and sets the page's loaded flag, so that
// the page view rebuilds the page from it. False, with `error` set, when the file could not be
// written; nothing is done (and true returned) without a page.
bool SaveRawPageFile(const CString& tempFile, CHTMLDoc* page, const std::string& text, CString* error = nullptr);

// An edit of the text: the page-changed flag of the page (its undo history's change counter; the
// program's history's without a page) is set.
void MarkRawTextChanged(CHTMLDoc* page = nullptr);

// --- Find and replace ------------------------------------------------------------------------

// The first occurrence of `what` in `text` starting at or after `from` and ending at or before
// `to` (npos: the end of the text); case is compared as Windows-1252 letters unless `matchCase`.
// npos when there is none or `what` is empty.
std::size_t FindRawText(std::string_view text, std::string_view what, std::size_t from, std::size_t to, bool matchCase);

// Replaces every occurrence of `what` in `text` by `with`, searching on after each replacement,
// so a replacement that holds the search text is not searched again. Returns the count.
int ReplaceAllRawText(std::string& text, std::string_view what, std::string_view with, bool matchCase);

// --- Status pane and Go To Line --------------------------------------------------------------

// The line and column (both 1-based) the status pane shows for a selection [min, max]: the
// caret's place for an empty selection, else the end that moved (a selection dragged upwards
// reports its start). Remembers the selection for the next call.
class CSelectionStatus
{
public:
    struct Place
    {
        int line = 1;
        int column = 1;
    };
    // `lineOf` gives a position's 0-based line, `lineStart` a line's first position; `caret`
    // is the position of the caret.
    Place Update(int min, int max, int caret, const std::function<int(int)>& lineOf,
                 const std::function<int(int)>& lineStart);
    // The same over plain text (lines end in "\n").
    Place Update(int min, int max, int caret, std::string_view text);

private:
    int m_prevEnd = 0;
    bool m_used = false;
};

// The 0-based line Go To Line selects for the 1-based line `n` in a text of `lineCount` lines.
int GoToLineIndex(int n, int lineCount);
