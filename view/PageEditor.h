#pragma once
// The edits of one page view: typing, Enter, Backspace and Delete, deleting the selection,
// handing the selection out as HTML or text and putting content in at the caret. It works on the
// view's page and lines through the view's calls and moves the caret through the view's caret
// part; each edit is one view edit transaction (one undo step) unless the caller hands one in.

#include <string>

#include "elements/CharFormat.h"
#include "elements/ElementPos.h"
#include "view/LayoutPosition.h"
#include "view/Relayout.h"

class CElement;
class CHTMLDoc;
class CHtmlNode;
class CPageCaret;
class CPageView;
class CTextBlock;
class CViewEditTransaction;

class CPageEditor
{
public:
    CPageEditor(CPageView& view, CPageCaret& caret) : m_view(view), m_caret(caret) {}
    CPageEditor(const CPageEditor&) = delete;
    CPageEditor& operator=(const CPageEditor&) = delete;

    // A typed character at the caret (replacing a selection); false when it could not go in.
    bool InsertChar(unsigned code);
    // Backspace and Delete without a selection; false when nothing was deleted.
    bool Backspace();
    bool DeleteForward();
    // Enter: 1 when the item at the caret is to leave its list next, 0 after a split, -1 when
    // nothing could be done.
    int OnEnter(bool shift, bool ctrl);
    bool LeaveList();

    // The selection: deleted (inside a transaction, or as a step of its own unless the view only
    // displays its page), and handed out as HTML and as plain text.
    bool DeleteSelection(CViewEditTransaction& transaction, CElementPos* keep = nullptr);
    bool DeleteSelectedRange();
    std::string GetSelectionHtml();
    std::string GetSelectionText();

    // Content in at the caret (see CPageView for what each does).
    bool InsertFragment(CHTMLDoc& fragment, CViewEditTransaction* outer);
    bool InsertHtml(const std::string& html, CViewEditTransaction* outer);
    bool InsertPlainText(const std::string& text, CViewEditTransaction* outer, int paragraphFormat);
    static CTextBlock* PlainTextBlock(const std::string& text, int paragraphFormat, bool merge);

    // An edit of the blocks from the one that holds `from` to the one that holds `to`: their lines
    // found before, and what stands in their place laid out after.
    CBlockRun BeginBlockEdit(CHtmlNode* from, CHtmlNode* to) const;
    void EndBlockEdit(CViewEditTransaction& transaction, const CBlockRun& run);
    // An edit from `from` to `to` inside preformatted text: the lines between the breaks around
    // it found before (unset in a cell's view, which lays its page out whole, and where the
    // places are not in such text), and those lines laid out after.
    CBreakWindow BeginLineEdit(const CElementPos& from, const CElementPos& to) const;
    void EndLineEdit(CViewEditTransaction& transaction, const CBreakWindow& window);

private:
    // The common step of Delete and Backspace: deletes at the first place from `place` on that
    // has something to delete.
    bool DeleteAt(CViewEditTransaction& transaction, CLayoutPosition place);
    bool GetSelectionRange(CElementPos& from, CElementPos& to);
    CCharFormat TypingFormat(const CElement& at) const;
    // Ends an edit that moved elements between containers: the page is laid out whole.
    void EndWhole(CViewEditTransaction& transaction);
    // Ends an edit that split one paragraph, whose own lines were [firstLine, lastLine], into the
    // two given siblings.
    void EndSplit(CViewEditTransaction& transaction, CHtmlNode* first, CHtmlNode* second, int firstLine, int lastLine);
    // Ends the transaction without laying out what it noted: the caller lays out what changed.
    void EndUnlaid(CViewEditTransaction& transaction);

    CPageView& m_view;
    CPageCaret& m_caret;
};
