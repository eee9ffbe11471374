// Naming, unlinking and property commands on single elements. Each change replaces the element
// by a changed clone (a container's children move into it) inside one view edit transaction, so
// that one Undo puts the old element back as it was.

#include "view/insert/ElementCommands.h"

#include <functional>
#include <memory>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "elements/UndoHistory.h"
#include "elements/form/Form.h"
#include "elements/table/Table1.h"
#include "elements/table/TableUndo.h"
#include "platform/core/UserPrompt.h"
#include "view/PageView.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/InsertCommands.h"
#include "view/insert/TableCommands.h"
#include "view/insert/ViewContext.h"
#include "view/insert/ViewDialogHooks.h"

using namespace ElementType;

// Commands here act on the node that a press or double click left in the one shared context,
// created on the first call and used by all views. GetElementCommands wraps each handler so that
// it runs on the view editing that node's page; the handler then checks that the node belongs
// there, asks a dialog hook for values and makes its change. A missing hook or a Cancel ends the
// command before the document is touched. Single elements are changed inside a view edit
// transaction, while names of cells and tables go through a table step record.
CViewContext& CViewContext::Get()
{
    static CViewContext context;
    return context;
}

// Climbs to the topmost parent and compares it with the view's page. A cell's page has no parent,
// so the climb ends there and starts again from the cell's table; a node in a table nested in
// another table's cell takes two such hops. Null, a detached node or a node of another page gives
// false.
bool IsInViewPage(CPageView& view, const CHtmlNode* node)
{
    if (!node) return false;
    const CHtmlNode* top = node;
    while (top->GetParent())
        top = top->GetParent();
    if (top == &view.GetPage()) return true;
    // In a table cell: the cell's table leads on towards the page.
    if (const auto* cellPage = dynamic_cast<const CTableCellPage*>(top))
        return cellPage->GetCell() && IsInViewPage(view, cellPage->GetCell()->GetTable());
    return false;
}

namespace {

// Replaces the node by a clone that `change` adjusted, as one undo step; the caret follows.
CHtmlNode* ReplaceByClone(CPageView& view, CHtmlNode* node, const std::function<void(CHtmlNode&)>& change)
{
    // The transaction spans everything from here to EndStructuralEdit, which is what makes the
    // replacement a single undo step.
    CViewEditTransaction transaction(view, true);
    // The caret is read before the selection is cleared and the node replaced, while it still
    // refers to the old tree.
    CElementPos caret = view.GetCaretElementPos();
    view.ClearSelection();
    transaction.Flush();
    CHtmlNode* clone = node->Clone();
    // The clone is not in the document yet, so its changes need no undo record; the transaction
    // only has to record the swap.
    change(*clone);
    // A container needs the call that moves its children into the clone; a plain replacement
    // serves elements that are not composites.
    if (node->IsType(Composite))
        static_cast<CComposite*>(node)->ReplaceWithContainer(static_cast<CComposite*>(clone), &transaction);
    else
        node->ReplaceWith(clone, &transaction);
    // Only a caret on the node itself has to move to the clone, and it keeps its offset. A caret
    // in a child needs nothing, as the child moves along.
    if (caret.m_pElement == node) caret.m_pElement = clone;
    EndStructuralEdit(view, transaction, caret);
    return clone;
}

// The built-in text is used when the string resource cannot be loaded. Without a tell hook the
// refusal is silent.
void RefuseEmptyName()
{
    CString text;
    if (!text.LoadString(61344)) text = "Invalid Anchor name !";
    if (ViewDialogHooks().tell)
        ViewDialogHooks().tell(CUserResult().Tell(CUserNotice{NoticeKind::Warning, text, 0, "Stavemark"}));
}

// The anchor dialog for a name; false on Cancel or (with its message) on an empty name.
bool AskName(CString& name)
{
    // The name goes in as the dialog's starting value and comes back as the result. A missing hook
    // counts as Cancel.
    if (!ViewDialogHooks().anchor || !ViewDialogHooks().anchor(name)) return false;
    if (name.IsEmpty()) {
        RefuseEmptyName();
        return false;
    }
    return true;
}

// A target that is not in this view's page comes back as null, so callers need only a null test
// before using it.
CHtmlNode* ContextTarget(CPageView& view)
{
    CHtmlNode* target = CViewContext::Get().GetTarget();
    return IsInViewPage(view, target) ? target : nullptr;
}

// The same check for the element that was hit. It can differ from the target: for text inside a
// link, the element is the text and the target is the link.
CHtmlNode* ContextElement(CPageView& view)
{
    CHtmlNode* element = CViewContext::Get().GetElement();
    return IsInViewPage(view, element) ? element : nullptr;
}

// The view that edits the page holding the context target (else the context element): a table
// cell's view for a node inside a cell, so that the edit is laid out in the cell, filed with the
// page's undo history and the table re-checked afterwards, as typing there is; else the page view.
CPageView& ViewOfContext(CPageView& view)
{
    CPageView& page = OwningPageView(view);
    const CViewContext& context = CViewContext::Get();
    // The target is tried first. When it is null, as after a press on a cell's empty area or end
    // marker, the element decides; if neither lies in the page, the page view is used.
    for (const CHtmlNode* node : {context.GetTarget(), context.GetElement()})
        if (IsInViewPage(page, node))
            if (CPageView* shown = page.ViewOfElement(node)) return *shown;
    return page;
}

// The list of the context target (a list item).
CHtmlNode* ListOfTarget(CPageView& view)
{
    CHtmlNode* item = ContextTarget(view);
    CHtmlNode* list = item ? item->GetParent() : nullptr;
    // This also moves the shared target from the item to its list, so a second call would start
    // from the list instead of the item. A parent that is not a list leaves the target alone and
    // gives null, which the naming functions ignore.
    if (list && list->IsType(GenericList)) CViewContext::Get().SetTarget(list);
    return list && list->IsType(GenericList) ? list : nullptr;
}

// --- Table cells and tables ------------------------------------------------------------------

void NameCell(CPageView& view, int mode) // 0 insert, 1 rename, 2 delete
{
    CTable1* table = GetCurrentTable(view);
    // The cell is the table's current one, not the context target; the press that opened the menu
    // made it current.
    CTableCell* cell = table ? table->GetCurrentCell() : nullptr;
    if (!cell) return;
    CString name;
    if (mode == 1) name = cell->GetName();
    // Delete skips the dialog, and insert opens it with an empty name.
    if (mode != 2 && !AskName(name)) return;
    // The record is created only after the dialog was accepted, so Cancel files no undo step. It
    // must exist before the change, which writes into it, and is then handed over to
    // FileTableStep.
    auto record = NewTableStep(view, table);
    cell->SetAttributeFromView(mode == 2 ? CString() : name, record.get());
    FileTableStep(view, std::move(record));
}

// Uses the same mode numbers as NameCell. The name is one field of the table's attributes, so the
// whole set is read, this field changed and the set written back, leaving the other values as they
// were.
void NameTable(CPageView& view, int mode)
{
    CTable1* table = GetCurrentTable(view);
    if (!table) return;
    CTableAttributes attributes;
    table->GetProperties(attributes);
    CString name = mode == 1 ? attributes.m_strName : CString();
    if (mode != 2 && !AskName(name)) return;
    auto record = NewTableStep(view, table);
    attributes.m_strName = mode == 2 ? CString() : name;
    table->SetProperties(attributes, record.get());
    FileTableStep(view, std::move(record));
}

// The inverse of the text chosen in EditHorRuleProperties: 1 is left, 4 is right, and any other
// text, "Center" included, gives 3. Case does not matter.
int RuleAlignmentCode(const CString& text)
{
    if (text.CompareNoCase("Left") == 0) return 1;
    if (text.CompareNoCase("Right") == 0) return 4;
    return 3;
}

} // namespace

// Serves both inserting and renaming; they differ only in whether the dialog starts with the old
// name. A null node, or one outside the view's page, does nothing. The selection is cleared before
// the dialog, so it is gone even after Cancel.
void NameElement(CPageView& view, CHtmlNode* node, bool rename)
{
    if (!node || !IsInViewPage(view, node)) return;
    view.ClearSelection();
    CString name = rename ? node->GetName() : CString();
    if (!AskName(name)) return;
    ReplaceByClone(view, node, [&name](CHtmlNode& clone) { clone.SetName(name); });
}

void UnnameElement(CPageView& view, CHtmlNode* node)
{
    if (!node || !IsInViewPage(view, node)) return;
    view.ClearSelection();
    // Other elements stay and only lose their name, through a clone with an empty one. A Target is
    // removed from the document instead.
    if (!node->IsType(Target)) {
        ReplaceByClone(view, node, [](CHtmlNode& clone) { clone.SetName(CString()); });
        return;
    }
    CViewEditTransaction transaction(view, true);
    CElementPos caret = view.GetCaretElementPos();
    transaction.Flush();
    // The caret is passed by address so that the deletion can adjust it; the edit then ends with
    // whatever position it holds.
    node->DeleteSelf(&transaction, &caret, nullptr);
    EndStructuralEdit(view, transaction, caret);
}

// Works on the context target, which must be the link itself and not the text in it. Unlink
// records its changes in the transaction, so one Undo brings the link back.
void ClearContextHyperlink(CPageView& view)
{
    CHtmlNode* target = ContextTarget(view);
    if (!target || !target->IsType(Anchor)) return;
    view.ClearSelection();
    CViewEditTransaction transaction(view, true);
    const CElementPos caret = view.GetCaretElementPos();
    transaction.Flush();
    static_cast<CAnchor*>(target)->Unlink(&transaction);
    EndStructuralEdit(view, transaction, caret);
}

void EditFormProperties(CPageView& view)
{
    CHtmlNode* target = ContextTarget(view);
    if (!target || !target->IsType(Form)) return;
    auto* form = static_cast<CForm*>(target);
    // This hook takes over the whole command, including any change to the form, and gets the live
    // object. The simpler hook below it only edits a copy of the values.
    if (ViewDialogHooks().formProperties) {
        ViewDialogHooks().formProperties(view, *form);
        return;
    }
    if (!ViewDialogHooks().form) return;
    CFormAttributes attributes;
    attributes.m_strName = form->GetName();
    attributes.m_strAction = form->m_strAction;
    attributes.m_strMethod = form->m_strMethod;
    attributes.m_strTarget = form->m_strTarget;
    attributes.m_strExtra = form->m_strExtra;
    if (!ViewDialogHooks().form(attributes)) return;
    // The name is set separately from the attributes, after them, so that the clone ends up with
    // the name from the dialog.
    ReplaceByClone(view, form, [&attributes](CHtmlNode& clone) {
        static_cast<CForm&>(clone).SetAttributes(&attributes);
        clone.SetName(attributes.m_strName);
    });
}

// Both the comment and the tagname command lead here; the element's kind, not the command id,
// picks the hook and the field. Each way out clears the context element, so running the command
// again needs a new press.
void EditCommentProperties(CPageView& view)
{
    CHtmlNode* element = ContextElement(view);
    if (!element || !element->IsType(Comment)) {
        CViewContext::Get().SetElement(nullptr);
        return;
    }
    auto* comment = static_cast<CComment*>(element);
    const bool plain = comment->m_nKind == 98;
    const auto& hook = plain ? ViewDialogHooks().comment : ViewDialogHooks().tagname;
    CString text = plain ? comment->m_strText : comment->m_strTagName;
    if (hook && hook(text))
        ReplaceByClone(view, comment, [&text, plain](CHtmlNode& node) {
            auto& clone = static_cast<CComment&>(node);
            clone.m_strText = text;
            if (plain)
                clone.m_strTooltip = CString("Comment:") + text;
            else
                clone.m_strTagName = text;
        });
    CViewContext::Get().SetElement(nullptr);
}

void EditHorRuleProperties(CPageView& view)
{
    CHtmlNode* element = ContextElement(view);
    // A Border must be ruled out by name, as elsewhere a rule is taken to be a HorRule that is not
    // a Border.
    if (!element || !element->IsType(HorRule) || element->IsType(Border)) {
        CViewContext::Get().SetElement(nullptr);
        return;
    }
    auto* rule = static_cast<CHorRule*>(element);
    CHorRuleValues values;
    values.m_strAlign = rule->m_nAlign == 1 ? "Left" : rule->m_nAlign == 4 ? "Right" : "Center";
    values.m_nHeight = rule->m_nSize;
    values.m_nWidth = rule->m_nWidth;
    // Width kind 2 means percent, and 1 is written for anything else. The shading flag is the
    // reverse of m_nNoShade, here and when written back.
    values.m_bPercent = rule->m_nWidthKind == 2;
    values.m_bShading = rule->m_nNoShade == 0;
    if (ViewDialogHooks().horRule && ViewDialogHooks().horRule(values))
        ReplaceByClone(view, rule, [&values](CHtmlNode& node) {
            auto& clone = static_cast<CHorRule&>(node);
            clone.m_nAlign = RuleAlignmentCode(values.m_strAlign);
            clone.m_nSize = values.m_nHeight;
            clone.m_nWidth = values.m_nWidth;
            clone.m_nWidthKind = values.m_bPercent ? 2 : 1;
            clone.m_nNoShade = values.m_bShading ? 0 : 1;
        });
    CViewContext::Get().SetElement(nullptr);
}

// Edits the picture and its link together as one undo step. The dialog's link is compared with the
// enclosing one: a new link wraps the image, a changed one splits the old link around it, an
// emptied one takes the image out, and an unchanged one leaves the link alone.
void EditImageProperties(CPageView& view)
{
    CHtmlNode* element = ContextElement(view);
    CViewContext::Get().SetElement(nullptr);
    if (!element || !element->IsType(Image) || !ViewDialogHooks().image) return;
    auto* image = static_cast<CImage*>(element);
    CComposite* found = nullptr;
    // Null when the image is not inside a link; the link branches below depend on this.
    auto* anchor = image->GetEnclosingAnchor(found) ? static_cast<CAnchor*>(found) : nullptr;
    CImageValues values;
    values.m_attributes = image->GetAttributes();
    if (anchor) {
        values.m_strLink = anchor->GetLink().m_strHref;
        values.m_strTarget = anchor->GetLink().m_strTarget;
    }
    if (!ViewDialogHooks().image(values)) return;

    CViewEditTransaction transaction(view, true);
    CElementPos caret = view.GetCaretElementPos();
    view.ClearSelection();
    transaction.Flush();
    auto* clone = static_cast<CImage*>(image->Clone());
    clone->SetAttributes(values.m_attributes);
    // The clone takes the image's place first, so the link steps below work on the clone, which is
    // already in the document.
    image->ReplaceWith(clone, &transaction);
    if (caret.m_pElement == image) caret.m_pElement = clone;
    const CString& link = values.m_strLink;
    if (!anchor && !link.IsEmpty())
        clone->ReplaceInParent(new CAnchor(link, values.m_strTarget), &transaction);
    else if (anchor && !link.IsEmpty() &&
             (link != anchor->GetLink().m_strHref || values.m_strTarget != anchor->GetLink().m_strTarget)) {
        // The image gets a link of its own between what stands before and after it.
        anchor->SplitAround(clone, clone, &transaction);
        // The parent is looked up again because the split may have put the clone in a different
        // link object. With text, image, text in one link, only the middle part gets the new
        // address.
        auto* own = static_cast<CAnchor*>(clone->GetParent());
        // Cloning keeps the link's other settings; only the address and target are then changed.
        auto* relinked = static_cast<CAnchor*>(own->Clone());
        relinked->SetHrefAndTarget(link, values.m_strTarget);
        own->ReplaceWithContainer(relinked, &transaction);
    } else if (anchor && link.IsEmpty()) {
        // Unlinked: the image leaves its link right after the part of it that stood before.
        CComposite* rest = nullptr;
        // With "a", image, "b" in the link, first ends with the image and rest takes "b". Removing
        // the last child of first and inserting it after first gives the link on "a", the bare
        // image, then the link on "b".
        CComposite* first = anchor->SplitAfterChild(clone, rest, &transaction);
        CComposite* parent = first->GetParent();
        first->RemoveLastChild(&transaction);
        parent->InsertChildAfter(first, clone, &transaction);
        // When nothing stood before the image, first is now empty and would remain as a link
        // without content. It is taken out of the parent before being released.
        if (first->IsEmpty()) {
            parent->RemoveChildAt(first, &transaction);
            first->FreeIfDropped(&transaction);
        }
    }
    EndStructuralEdit(view, transaction, caret);
}

// Serves the menu items for linked text and linked images. It starts from the element that was hit
// and takes the enclosing link; an element outside any link ends the command.
void EditHyperlinkProperties(CPageView& view)
{
    CHtmlNode* element = ContextElement(view);
    CViewContext::Get().SetElement(nullptr);
    if (!element) return;
    view.ClearSelection();
    CComposite* found = nullptr;
    if (element->IsType(Anchor))
        found = static_cast<CComposite*>(element);
    else if (!element->GetEnclosingAnchor(found) || !found)
        return;
    auto* anchor = static_cast<CAnchor*>(found);
    CHyperlinkValues values;
    values.m_bSelectionEmpty = true;
    values.m_link = anchor->GetLink();
    if (!ViewDialogHooks().hyperlink || !ViewDialogHooks().hyperlink(values)) return;
    // The link is replaced as a container, so the text and images in it move into the clone
    // unchanged.
    ReplaceByClone(view, anchor, [&values](CHtmlNode& clone) { static_cast<CAnchor&>(clone).SetLink(values.m_link); });
}

CPageCommandList GetElementCommands()
{
    using namespace InsertCmd;
    // Builds a handler that looks the target up when the command runs, not when the list is built.
    // The function pointer and the flag are captured by value because the handler outlives this
    // call.
    auto onTarget = [](void (*op)(CPageView&, CHtmlNode*, bool), bool rename) {
        return [op, rename](CPageView& v) { op(v, ContextTarget(v), rename); };
    };
    auto hyperlink = [](CPageView& v) { EditHyperlinkProperties(v); };
    CPageCommandList commands = {
        {InsertAnchor, onTarget(NameElement, false), nullptr},
        {RenameAnchor, onTarget(NameElement, true), nullptr},
        {DeleteAnchor, [](CPageView& v) { UnnameElement(v, ContextTarget(v)); }, nullptr},
        {InsertAnchorOnItem, onTarget(NameElement, false), nullptr},
        {RenameAnchorOnItem, onTarget(NameElement, true), nullptr},
        {DeleteAnchorOnItem, [](CPageView& v) { UnnameElement(v, ContextTarget(v)); }, nullptr},
        {InsertAnchorOnList, [](CPageView& v) { NameElement(v, ListOfTarget(v), false); }, nullptr},
        {RenameAnchorOnList, [](CPageView& v) { NameElement(v, ListOfTarget(v), true); }, nullptr},
        {DeleteAnchorOnList, [](CPageView& v) { UnnameElement(v, ListOfTarget(v)); }, nullptr},
        {InsertCellAnchor, [](CPageView& v) { NameCell(v, 0); }, nullptr},
        {RenameCellAnchor, [](CPageView& v) { NameCell(v, 1); }, nullptr},
        {DeleteCellAnchor, [](CPageView& v) { NameCell(v, 2); }, nullptr},
        {InsertTableNameAnchor, [](CPageView& v) { NameTable(v, 0); }, nullptr},
        {RenameTableNameAnchor, [](CPageView& v) { NameTable(v, 1); }, nullptr},
        {DeleteTableNameAnchor, [](CPageView& v) { NameTable(v, 2); }, nullptr},
        {InsertCmd::ClearHyperlink, [](CPageView& v) { ClearContextHyperlink(v); }, nullptr},
        {FormProperties, EditFormProperties, nullptr},
        {CommentProperties, EditCommentProperties, nullptr},
        {TagnameProperties, EditCommentProperties, nullptr},
        {HorRuleProperties, EditHorRuleProperties, nullptr},
        {ImageProperties, EditImageProperties, nullptr},
        {HyperlinkProperties, hyperlink, nullptr},
        {AnchorHyperlinkProperties, hyperlink, nullptr},
        {AppletProperties,
         [](CPageView& v) {
             CHtmlNode* target = ContextTarget(v);
             // The target is checked before the cast, and the hook gets the live applet; no
             // transaction is opened here.
             if (target && target->IsType(Applet) && ViewDialogHooks().appletProperties)
                 ViewDialogHooks().appletProperties(v, *static_cast<CApplet*>(target));
         },
         nullptr},
    };
    // These act on what the last right press or double click in the page view found (the
    // element, its table and the table's current cell), not at the caret: they run on the view
    // that edits the page holding that node, wherever the caret is.
    for (CPageCommand& command : commands)
        command.run = [op = std::move(command.run)](CPageView& v) { op(ViewOfContext(v)); };
    // Each handler has been moved into its wrapper, so callers can pass any view and the wrapper
    // finds the right one at the time of the call.
    return commands;
}
