/*
 * Decides which of the page view's commands are enabled and checked. Most rules start from
 * IsPageCommandAllowed and add conditions on the caret, the selection or the current character
 * format; undo, redo, the table commands and the order button go without it. What lies outside the
 * view is asked through a single static set of hooks, each tested for being empty before it is
 * called. The rules change nothing but the command state they are given.
 */
#include "view/commands/CommandRules.h"

#include "elements/Composite.h"
#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/table/TableCell.h"
#include "platform/core/Paths.h"
#include "view/PageView.h"
#include "view/commands/PageCommandDispatcher.h"

using namespace ElementType;

namespace {

// The hooks and the fallback format sit in one object so that a reset replaces both in one
// assignment.
struct HookState
{
    CPageCommandHooks hooks;
    CCharFormat kept;
};

// The state is built on the first call, so it exists however early a caller asks for the hooks.
HookState& State()
{
    static HookState state;
    return state;
}

// Null for a null page, for an ordinary page, and for a cell page that is not a CTableCellPage.
const CTableCell* CellOfPage(const CHTMLDoc* page)
{
    if (!page || !page->IsTableCellPage()) return nullptr;
    const auto* cellPage = dynamic_cast<const CTableCellPage*>(page);
    return cellPage ? cellPage->GetCell() : nullptr;
}

} // namespace

CPageCommandHooks& PageCommandHooks()
{
    return State().hooks;
}

void ResetPageCommandHooks()
{
    State() = HookState();
}

// Reading and writing each test their own hook, so the two must be connected together: with only
// the getter set, SetCurrentFormat would write the kept format, which is then never read.
CCharFormat GetCurrentFormat()
{
    const HookState& state = State();
    return state.hooks.getCurrentFormat ? state.hooks.getCurrentFormat() : state.kept;
}

void SetCurrentFormat(const CCharFormat& format)
{
    HookState& state = State();
    if (state.hooks.setCurrentFormat)
        state.hooks.setCurrentFormat(format);
    else
        state.kept = format;
}

bool IsRemoteCallBlocking()
{
    const auto& hook = State().hooks.isRemoteCallBlocking;
    return hook && hook();
}

bool IsPageCommandAllowed(const CPageView& view)
{
    // A cell's view is as editable as the page that shows its table, and the page's window is
    // the one whose embedded controls may hold the focus.
    if (!view.CanEdit()) return false;
    const auto& focused = State().hooks.isEmbeddedControlFocused;
    // The cast only satisfies OwningPageView's parameter; the hook itself receives a const view.
    if (focused && focused(OwningPageView(const_cast<CPageView&>(view)))) return false;
    return !IsRemoteCallBlocking();
}

const CTableCell* GetCurrentCell(const CPageView& view)
{
    // A cell view is answered from its own page, without needing a caret. Otherwise the caret's
    // element leads to its page and so to the cell; without an element there is none.
    if (view.GetKind() == CPageView::CellView)
        if (const CTableCell* cell = CellOfPage(&view.GetPage())) return cell;
    const CElementPos caret = view.GetCaretElementPos();
    return caret.m_pElement ? CellOfPage(caret.m_pElement->GetPage()) : nullptr;
}

bool IsInHeaderCell(const CPageView& view)
{
    const CTableCell* cell = GetCurrentCell(view);
    return cell && cell->m_nHeader != 0;
}

bool IsCaretInsideForm(const CPageView& view)
{
    const CElementPos caret = view.GetCaretElementPos();
    const CHtmlNode* element = caret.m_pElement;
    // Without a caret element the answer is false, so OutsideForm treats such a view as outside a
    // form.
    if (!element) return false;
    // The form's opening marker is its first child: a caret there stands in front of the form.
    const CComposite* parent = element->GetParent();
    if (parent && parent->IsType(Form) && parent->GetFirstChild() == element) return false;
    return element->GetEnclosingForm() != nullptr;
}

bool IsProductsFilePresent()
{
    const auto& hook = State().hooks.dataFolder;
    if (!hook) return false;
    // The file name is appended without a separator: "data/" gives "data/st_products.dbf", while
    // "data" would give "datast_products.dbf".
    const CString folder = hook();
    if (folder.IsEmpty()) return false;
    CString resolved;
    // Only the success of the lookup counts; the resolved path is dropped.
    return ResolvePath(folder + "st_products.dbf", resolved);
}

namespace PageRule {

void Common(const CPageView& view, CCommandState& state)
{
    state.Enable(IsPageCommandAllowed(view));
}

void Bold(const CPageView& view, CCommandState& state)
{
    const bool allowed = IsPageCommandAllowed(view);
    state.Enable(allowed && !IsInHeaderCell(view));
    // The check mark depends on `allowed` alone, so bold text in a header cell shows checked
    // though disabled. When the command is not allowed, the check state is left untouched.
    if (allowed) state.SetCheck((GetCurrentFormat().m_nAttributes & (CElement::AttrBold | CElement::AttrStrong)) != 0);
}

void Italic(const CPageView& view, CCommandState& state)
{
    const bool allowed = IsPageCommandAllowed(view);
    state.Enable(allowed);
    if (allowed)
        state.SetCheck((GetCurrentFormat().m_nAttributes & (CElement::AttrItalic | CElement::AttrEmphasis)) != 0);
}

void Underline(const CPageView& view, CCommandState& state)
{
    const bool allowed = IsPageCommandAllowed(view);
    state.Enable(allowed);
    if (allowed) state.SetCheck((GetCurrentFormat().m_nAttributes & CElement::AttrUnderline) != 0);
}

void IncreaseSize(const CPageView& view, CCommandState& state)
{
    // The limits match those of StepFontSize: size 6 may still grow to 7, and at 7 the item is
    // disabled.
    state.Enable(IsPageCommandAllowed(view) && GetCurrentFormat().m_nSize < 7);
}

void DecreaseSize(const CPageView& view, CCommandState& state)
{
    state.Enable(IsPageCommandAllowed(view) && GetCurrentFormat().m_nSize > 1);
}

void CharacterDialog(const CPageView& view, CCommandState& state)
{
    state.Enable(IsPageCommandAllowed(view) && !IsInHeaderCell(view));
}

CUpdateRule Alignment(int alignment)
{
    // The alignment is captured by value, because the rule is kept and called after this function
    // has returned.
    return [alignment](const CPageView& view, CCommandState& state) {
        const bool allowed = IsPageCommandAllowed(view);
        const bool enabled = allowed && !IsInHeaderCell(view);
        state.Enable(enabled);
        if (enabled) state.SetCheck(GetCurrentFormat().m_nAlignment == alignment);
    };
}

void InsideForm(const CPageView& view, CCommandState& state)
{
    state.Enable(IsPageCommandAllowed(view) && IsCaretInsideForm(view));
}

void OutsideForm(const CPageView& view, CCommandState& state)
{
    // Under the common rule this is the exact opposite of InsideForm, so one of the two is enabled
    // at any caret position. On a form's opening marker it is this one.
    state.Enable(IsPageCommandAllowed(view) && !IsCaretInsideForm(view));
}

void List(const CPageView& view, CCommandState& state)
{
    state.Enable(IsPageCommandAllowed(view) && !view.GetSelection().IsNonEmpty());
}

void Hyperlink(const CPageView& view, CCommandState& state)
{
    if (!IsPageCommandAllowed(view)) {
        state.Enable(false);
        return;
    }
    const CPageSelection& selection = view.GetSelection();
    // Enable is not called on this path, and that is what leaves the item undecided; Enable(false)
    // would grey it.
    if (!selection.IsNonEmpty()) return;
    state.Enable(IsRangeLinkable(selection.GetStart().m_pos.GetElementPos(), selection.GetEnd().m_pos.GetElementPos()));
}

// The page's own history decides: another page's steps never enable them.
void Undo(const CPageView& view, CCommandState& state)
{
    state.Enable(!IsRemoteCallBlocking() && view.CanUndo());
}

void Redo(const CPageView& view, CCommandState& state)
{
    state.Enable(!IsRemoteCallBlocking() && view.CanRedo());
}

void TableCommand(const CPageView& view, CCommandState& state)
{
    // Only the cell is asked for; the common rule plays no part.
    state.Enable(GetCurrentCell(view) != nullptr);
}

void OrderButton(const CPageView&, CCommandState& state)
{
    // No answer is kept here, so each update asks for the folder and the file again.
    state.Enable(IsProductsFilePresent());
}

} // namespace PageRule
