#pragma once
// Copy, Cut, Paste and the two plain-text pastes of the page view, and the step that inserts
// HTML at the caret (shared by pastes, drops and generated content such as the order button).
// Copy answers the HTML source of exactly the selected characters; Paste parses HTML and inserts
// it at the caret as one undo step; the plain-text pastes build one paragraph of runs and line
// breaks. Nothing here touches a file: the text travels in memory.

#include <cstddef>
#include <string>

#include "view/commands/PageCommand.h"

class CComposite;
class CPageView;
class CUndoRecord;

// The system clipboard as the commands see it: UTF-8 bytes, as the element model's text; the
// toolkit's bridge converts at its border.
class IPageClipboard
{
public:
    virtual ~IPageClipboard() = default;
    // Puts the HTML source of a copy on the clipboard (as HTML and as plain text); false when the
    // clipboard cannot be opened.
    virtual bool PutHtml(const std::string& html) = 0;
    // The clipboard's HTML: its HTML flavour, else its plain text (taken as HTML source); false
    // when it holds neither.
    virtual bool GetHtml(std::string& html) = 0;
    // The clipboard's plain text; false when it holds none.
    virtual bool GetText(std::string& text) = 0;
};

// The program's clipboard (null: Copy does nothing and Paste beeps). Not owned.
IPageClipboard*& PageClipboardHook();

// Paste modes.
namespace PasteMode {
constexpr int Html = 0, PlainPreformatted = 1, PlainNormal = 2;
} // namespace PasteMode

// The bytes of a clipboard block: up to its first zero byte, never past its size (a block that
// carries no terminator is not read beyond its end).
std::string ClipboardBlockText(const void* block, std::size_t size);

// The HTML source of the selected characters (whole elements where an element cannot be cut,
// inside its form's tags when the range lies in a form); empty without a non-empty selection.
// The page is left as it was.
std::string CopySelectionHtml(CPageView& view);

// The paragraph the plain-text pastes insert: a preformatted block (mode 1) or a plain paragraph
// (mode 2) of text runs and line breaks; a tab becomes four spaces, a carriage return is
// skipped. Null for an empty text. Built outside any transaction.
CComposite* PlainTextToBlock(const std::string& text, int mode);

// Inserts the content at the caret (the selection is cleared first): mode 0 parses `text` as
// HTML, modes 1 and 2 take it as plain text. One undo step, filed into `outer` when given.
// Answers 1 when something was inserted, 0 when the content was empty.
int InsertHtmlText(CPageView& view, const std::string& text, int mode = PasteMode::Html, CUndoRecord* outer = nullptr);

// The commands.
bool CopyCommand(CPageView& view);
bool CutCommand(CPageView& view);
// A non-empty selection is deleted first (an undo step of its own); without text on the
// clipboard the view beeps and nothing more happens.
bool PasteCommand(CPageView& view, int mode);

// Edit > Undo, Redo, Cut, Copy, Paste and the two plain-text pastes, each with its update rule.
CPageCommandList GetEditCommands();
