#pragma once
// The update rules of the page view's commands: the common rule every edit item obeys (U0) and
// the rules built on it that enable, disable and check the items of the Edit, Character, Format,
// Insert and Table menus. Each rule is a function of the view alone; what the view cannot know
// itself (a blocking call into the local server, a focus held by an embedded control, the Format
// bar's current character format, the folder the store's products file lives in) comes through
// the hooks below, which the program connects and tests fill with fakes.

#include <functional>

#include "elements/CharFormat.h"
#include "platform/core/CString.h"
#include "view/commands/PageCommand.h"

class CPageView;
class CTableCell;

// What the view's commands ask of the world around the view. An empty hook gives the answer
// written beside it.
struct CPageCommandHooks
{
    // True while a call into the local server blocks (empty: no call blocks).
    std::function<bool()> isRemoteCallBlocking;
    // True while the keyboard focus is in a window whose parent chain reaches the view's window:
    // an in-place form control (empty: never).
    std::function<bool(const CPageView&)> isEmbeddedControlFocused;
    // The Format bar's current character format, read and replaced. Empty: the hooks keep a
    // format of their own (reset at start), so the commands work without a bar.
    std::function<CCharFormat()> getCurrentFormat;
    std::function<void(const CCharFormat&)> setCurrentFormat;
    // The folder that holds the store's tables, ending in "/" (empty hook or text: none).
    std::function<CString()> dataFolder;
};

// The one set of hooks of the program.
CPageCommandHooks& PageCommandHooks();
// Empties every hook and resets the kept format (tests start from here).
void ResetPageCommandHooks();

// The Format bar's current character format, through the hooks.
CCharFormat GetCurrentFormat();
void SetCurrentFormat(const CCharFormat& format);

// U0: false while the view only displays its page, while an embedded control of the view has
// the keyboard focus, or while a call into the local server blocks.
bool IsPageCommandAllowed(const CPageView& view);
bool IsRemoteCallBlocking();

// The table cell the view edits: the cell of a table-cell view, or the cell whose page holds
// the caret; null outside any cell.
const CTableCell* GetCurrentCell(const CPageView& view);
// The view edits a table cell written as a header cell.
bool IsInHeaderCell(const CPageView& view);
// The caret lies inside a form: never on a form's opening marker, otherwise whenever its element
// has an enclosing form (also through the table that holds a cell).
bool IsCaretInsideForm(const CPageView& view);
// The store's products file ("st_products.dbf") is in the data folder.
bool IsProductsFilePresent();

using CUpdateRule = std::function<void(const CPageView&, CCommandState&)>;

namespace PageRule {
// U0.
void Common(const CPageView& view, CCommandState& state);
// UB: U0 and not in a header cell; checked for bold or strong (also where disabled by the cell).
void Bold(const CPageView& view, CCommandState& state);
// UI: U0; checked for italic or emphasis.
void Italic(const CPageView& view, CCommandState& state);
// UU: U0; checked for underline.
void Underline(const CPageView& view, CCommandState& state);
// US+ / US-: U0 and the current size not yet 7 / 1.
void IncreaseSize(const CPageView& view, CCommandState& state);
void DecreaseSize(const CPageView& view, CCommandState& state);
// UC: U0 and not in a header cell (Character > Font..., the fonts combo).
void CharacterDialog(const CPageView& view, CCommandState& state);
// UA for one alignment (1 left, 3 center, 2 right): U0 and not in a header cell; checked when the
// current alignment is this one, whenever U0 holds. A disabled item keeps its check mark.
CUpdateRule Alignment(int alignment);
// UFF / UFO: U0 and the caret inside / outside a form.
void InsideForm(const CPageView& view, CCommandState& state);
void OutsideForm(const CPageView& view, CCommandState& state);
// UL: U0 and no non-empty selection.
void List(const CPageView& view, CCommandState& state);
// UH: U0; with a non-empty selection enabled when every element of the range can lie in a link;
// with none, left undecided (an item with a command is then enabled).
void Hyperlink(const CPageView& view, CCommandState& state);
// UZ / UY: the history can undo / redo and no call into the local server blocks (neither the
// display-only flag nor the focus counts).
void Undo(const CPageView& view, CCommandState& state);
void Redo(const CPageView& view, CCommandState& state);
// The table commands of the view: enabled exactly while the view edits a table cell.
void TableCommand(const CPageView& view, CCommandState& state);
// Insert Order Button: enabled only while the store's products file exists.
void OrderButton(const CPageView& view, CCommandState& state);
} // namespace PageRule
