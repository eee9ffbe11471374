// The Insert menu of the page view. Every insertion turns the caret into an element position,
// lets the element at the caret put the new node next to it (a text run is split there) inside
// one view edit transaction, and places the caret again from the new node.

#include "view/insert/InsertCommands.h"

#include <functional>
#include <memory>

#include "elements/Blocks.h"
#include "elements/Composite.h"
#include "elements/Element.h"
#include "elements/Image.h"
#include "elements/Inline.h"
#include "elements/Lists.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/form/Form.h"
#include "elements/form/FormControl.h"
#include "elements/table/Table1.h"
#include "elements/table/TableCell.h"
#include "view/PageView.h"
#include "view/commands/CommandRules.h"
#include "view/commands/PageCommandDispatcher.h"
#include "view/commands/RangeSplit.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/ViewContext.h"
#include "view/insert/ViewDialogHooks.h"

using namespace ElementType;

CViewDialogHooks& ViewDialogHooks()
{
    static CViewDialogHooks hooks;
    return hooks;
}

namespace {

// Frees a node the page never took.
void Discard(CHtmlNode* node)
{
    if (!node) return;
    if (node->IsType(Composite)) static_cast<CComposite*>(node)->DeleteAllChildren();
    delete node;
}

// The first place after a node that takes the caret.
CElementPos PlaceAfter(CHtmlNode* node)
{
    CElementPos last;
    if (!node->GetLastPosition(last)) return CElementPos();
    CElement* leaf = LeafAt(last);
    if (!leaf) return last;
    for (CElement* next = leaf->GetNextLeaf(); next; next = next->GetNextLeaf())
        if (next->TakesCaret()) return CElementPos(next, 0);
    return last;
}

// Opens the command's transaction on the view and answers the caret's element, with a non-empty
// selection deleted first in the same step.
CElement* PrepareInsert(CPageView& view, CViewEditTransaction& transaction, CElementPos& pos)
{
    view.PrepareInsert(transaction);
    pos = view.GetCaretElementPos();
    transaction.Flush();
    CElement* element = LeafAt(pos);
    // On a list item's bullet the caret means the start of the item's text.
    if (element && element->IsType(Bullet) && element->GetParent() && element->GetParent()->IsType(ListItem)) {
        CElementPos inside;
        if (static_cast<CListItem*>(element->GetParent())->GetFirstPositionAfterBullet(inside) && LeafAt(inside)) {
            pos = inside;
            element = LeafAt(inside);
        }
    }
    return element && element->GetParent() ? element : nullptr;
}

} // namespace

void EndStructuralEdit(CPageView& view, CViewEditTransaction& transaction, const CElementPos& caret)
{
    transaction.End();
    view.RelayoutKeepCaret();
    if (!caret.IsSet() || !view.PlaceCaret(caret)) view.PlaceCaret(CElementPos());
    view.ShowCaret();
    view.RequestRelayout();
}

namespace {

// Puts the node next to the caret's element in one step; `caretAfter` says where the caret goes
// from the position the insertion left, `inserted` runs in the same step once the node is in.
bool InsertAtCaret(CPageView& view, CHtmlNode* node,
                   const std::function<CElementPos(CHtmlNode&, const CElementPos&)>& caretAfter,
                   const std::function<void(CHtmlNode&, CViewEditTransaction&)>& inserted = {})
{
    if (!node) return false;
    CViewEditTransaction transaction(view, true);
    CElementPos pos;
    CElement* element = PrepareInsert(view, transaction, pos);
    if (!element) {
        Discard(node);
        view.PlaceCaret(pos);
        return false;
    }
    element->InsertNodeAtPosition(node, pos, &transaction);
    if (!IsInViewPage(view, node)) {
        // No container at the caret took the node: it goes, and what the attempt split stays
        // one step that Undo takes back.
        if (CComposite* holder = node->GetParent()) holder->RemoveChildAt(node, nullptr);
        EndStructuralEdit(view, transaction, view.GetCaretElementPos());
        Discard(node);
        return false;
    }
    node->RegisterNameUndoable(&transaction);
    if (inserted) inserted(*node, transaction);
    EndStructuralEdit(view, transaction, caretAfter(*node, pos));
    return true;
}

} // namespace

bool InsertInline(CPageView& view, CHtmlNode* node)
{
    return InsertAtCaret(view, node, [](CHtmlNode& inserted, const CElementPos&) { return PlaceAfter(&inserted); });
}

bool InsertBlock(CPageView& view, CHtmlNode* node, bool stepAfter)
{
    return InsertAtCaret(view, node, [stepAfter](CHtmlNode& inserted, const CElementPos& pos) {
        CElementPos caret = pos;
        if (inserted.IsType(GenericList))
            static_cast<CGenericList&>(inserted).GetFirstPositionInItem(caret);
        else if (stepAfter)
            caret = PlaceAfter(&inserted);
        else
            inserted.GetFirstPosition(caret);
        return caret;
    });
}

bool InsertImage(CPageView& view, const CImageAttributes& attributes, const CString& link, const CString& target)
{
    auto* image = new CImage(attributes);
    CHtmlNode* node = image;
    CComposite* anchor = nullptr;
    const CElementPos caret = view.GetCaretElementPos();
    const bool inSameLink = caret.m_pElement && caret.m_pElement->GetEnclosingAnchor(anchor) && anchor &&
                            static_cast<CAnchor*>(anchor)->GetLink().m_strHref == link &&
                            static_cast<CAnchor*>(anchor)->GetLink().m_strTarget == target;
    if (!inSameLink && !link.IsEmpty()) {
        auto* wrapper = new CAnchor(link, target);
        wrapper->AppendChild(image, nullptr);
        node = wrapper;
    }
    return InsertInline(view, node);
}

// The first and last leaf of a range that one new link can hold (both in one container).
static bool LinkRangeEnds(const CElementPos& start, const CElementPos& end, CElement** first, CElement** last)
{
    CElement* from = LeafAt(start);
    CElement* to = LeafAt(end);
    if (!from || !to) return false;
    // The end position names the first leaf after the range when it stands at a leaf's start.
    if (end.m_nOffset <= 0 && to != from) to = to->GetPrevLeaf();
    if (!to || !from->GetParent() || to->GetParent() != from->GetParent()) return false;
    if (first) *first = from;
    if (last) *last = to;
    return true;
}

namespace {

CControlAttributes Named(const CString& name)
{
    CControlAttributes attributes;
    attributes.m_strName = name;
    attributes.m_bHasName = !name.IsEmpty();
    return attributes;
}

void InsertTextBox(CPageView& view)
{
    CTextBoxValues values;
    if (!ViewDialogHooks().textBox || !ViewDialogHooks().textBox(values)) return;
    CControlAttributes attributes = Named(values.m_strName);
    if (!values.m_strValue.IsEmpty()) {
        attributes.m_strValue = values.m_strValue;
        attributes.m_bHasValue = true;
    }
    CHTMLDoc* page = &view.GetPage();
    CHtmlNode* field;
    if (values.m_nType == CTextBoxValues::MultipleLine) {
        attributes.m_nRows = values.m_nLines;
        attributes.m_nCols = values.m_nWidth;
        field = new CFormMultiEdit(nullptr, page, attributes);
    } else {
        attributes.m_nSize = values.m_nWidth;
        attributes.m_nMaxLength = values.m_nMaxLength;
        attributes.m_nInputType = values.m_nType == CTextBoxValues::Password ? CFormEditBox::TypePassword
                                  : values.m_nType == CTextBoxValues::File   ? CFormEditBox::TypeFile
                                                                             : CFormEditBox::TypeText;
        field = new CFormEditBox(nullptr, page, attributes);
    }
    InsertInline(view, field);
    view.SetFocus(true);
}

CControlAttributes ToggleAttributes(const CToggleValues& values)
{
    CControlAttributes attributes = Named(values.m_strName);
    attributes.m_strValue = values.m_strValue;
    attributes.m_bHasValue = !values.m_strValue.IsEmpty();
    attributes.m_bChecked = values.m_bChecked ? 1 : 0;
    return attributes;
}

void InsertCheckBox(CPageView& view)
{
    CToggleValues values;
    if (!ViewDialogHooks().checkBox || !ViewDialogHooks().checkBox(values)) return;
    InsertInline(view, new CFormCheckBox(nullptr, &view.GetPage(), ToggleAttributes(values)));
    view.SetFocus(true);
}

void InsertRadioButton(CPageView& view)
{
    CToggleValues values;
    if (!ViewDialogHooks().radioButton || !ViewDialogHooks().radioButton(values)) return;
    auto* radio = new CFormRadioButton(nullptr, &view.GetPage(), ToggleAttributes(values));
    InsertAtCaret(
        view, radio, [](CHtmlNode& node, const CElementPos&) { return PlaceAfter(&node); },
        [](CHtmlNode& node, CViewEditTransaction& transaction) {
            // A checked button unchecks the other buttons of its group in the same step.
            auto& button = static_cast<CFormRadioButton&>(node);
            if (button.m_bChecked)
                if (CForm* form = GetParentForm(&button))
                    form->NotifyFormControlChanged(&button, nullptr, &transaction);
        });
}

void InsertSelect(CPageView& view, bool listBox)
{
    CListBoxValues values;
    values.m_bListBox = listBox;
    values.m_nHeight = listBox ? 4 : 1;
    values.m_bMultiple = listBox;
    if (!ViewDialogHooks().listBox || !ViewDialogHooks().listBox(values)) return;
    CControlAttributes attributes = Named(values.m_strName);
    attributes.m_nSize = values.m_nHeight;
    attributes.m_bMultiple = values.m_bMultiple ? 1 : 0;
    attributes.m_options = values.m_items;
    CHTMLDoc* page = &view.GetPage();
    if (listBox)
        InsertInline(view, new CFormListBox(nullptr, page, attributes));
    else
        InsertInline(view, new CFormComboBox(nullptr, page, attributes));
}

void InsertPushButton(CPageView& view)
{
    CButtonValues values;
    if (!ViewDialogHooks().button || !ViewDialogHooks().button(values)) return;
    CControlAttributes attributes = Named(values.m_strName);
    attributes.m_strValue = values.m_strLabel;
    attributes.m_bHasValue = !values.m_strLabel.IsEmpty();
    InsertInline(view, CFormPushButton::CreateInserted(nullptr, &view.GetPage(), attributes,
                                                       values.m_bSubmit ? CFormPushButton::CodeSubmit
                                                                        : CFormPushButton::CodeReset));
}

// Comment (98) and tag-name marker (99): only with an empty selection and a text.
void InsertCommentKind(CPageView& view, int kind)
{
    const auto& hook = kind == 98 ? ViewDialogHooks().comment : ViewDialogHooks().tagname;
    CString text;
    if (!hook || !hook(text)) return;
    if (text.IsEmpty() || view.GetSelection().IsNonEmpty()) return;
    auto* comment = new CComment(kind);
    if (kind == 98) {
        comment->m_strText = text;
        comment->m_strTooltip = CString("Comment:") + text;
    } else {
        comment->m_strTagName = text;
        comment->m_strText = text;
        // A tag-name marker starts a line of its own.
        view.OnEnter(false, false);
    }
    InsertInline(view, comment);
}

void InsertHyperlink(CPageView& view)
{
    CHyperlinkValues values;
    values.m_bSelectionEmpty = !view.GetSelection().IsNonEmpty();
    if (!ViewDialogHooks().hyperlink || !ViewDialogHooks().hyperlink(values)) return;
    if (values.m_bSelectionEmpty) {
        if (values.m_strAnchorText.IsEmpty()) return;
        auto* anchor = new CAnchor();
        anchor->SetLink(values.m_link);
        anchor->AppendChild(new CTString(values.m_strAnchorText), nullptr);
        InsertInline(view, anchor);
        return;
    }
    // The selected range goes into one new link, as one step; a range whose ends lie in
    // different containers is left alone.
    const CPageSelection& selection = view.GetSelection();
    CElementPos start = selection.GetStart().m_pos.GetElementPos();
    CElementPos end = selection.GetEnd().m_pos.GetElementPos();
    CElement* first = nullptr;
    CElement* last = nullptr;
    if (!IsRangeLinkable(start, end) || !LinkRangeEnds(start, end, &first, &last)) return;
    CViewEditTransaction transaction(view, true);
    view.ClearSelection();
    transaction.Flush();
    const CLeafRange range = SplitRange(start, end, transaction);
    if (!range.IsValid()) {
        EndStructuralEdit(view, transaction, start);
        return;
    }
    first = range.first;
    last = range.last;
    CComposite* parent = first->GetParent();
    auto* anchor = new CAnchor();
    anchor->SetLink(values.m_link);
    parent->InsertChildBefore(first, anchor, &transaction);
    for (CHtmlNode* node = first; node;) {
        CHtmlNode* next = node == last ? nullptr : node->GetNextSibling();
        parent->RemoveChildAt(node, &transaction);
        anchor->AppendChild(node, &transaction);
        node = next;
    }
    EndStructuralEdit(view, transaction, PlaceAfter(anchor));
}

void InsertForm(CPageView& view)
{
    CFormAttributes attributes;
    CForm* form = nullptr;
    if (ViewDialogHooks().newForm) {
        form = new CForm(&view.GetPage(), &attributes);
        if (!ViewDialogHooks().newForm(*form)) {
            delete form;
            return;
        }
    } else {
        if (!ViewDialogHooks().form || !ViewDialogHooks().form(attributes)) return;
        form = new CForm(&view.GetPage(), &attributes);
    }
    // An empty paragraph between the form's markers gives its fields a place to go.
    auto* paragraph = new CTextBlock(10);
    paragraph->AppendChild(new CParaBrk(), nullptr);
    form->InsertChildAfter(form->GetFirstChild(), paragraph, nullptr);
    if (InsertBlock(view, form, true)) view.OnEnter(false, false);
}

void InsertTableCommand(CPageView& view)
{
    view.SetFocus(true);
    CTableAttributes attributes;
    attributes.m_nRows = 2;
    attributes.m_nColumns = 2;
    if (!ViewDialogHooks().insertTable || !ViewDialogHooks().insertTable(attributes)) return;
    if (attributes.m_nRows < 1 || attributes.m_nColumns < 1) return;
    auto* table = new CTable1();
    table->CreateGrid(attributes.m_nRows, attributes.m_nColumns);
    table->SetProperties(attributes, nullptr);
    // A table never stands inside a paragraph: it goes in as a block of its own, as the page
    // builder puts a table it reads, and the paragraph at the caret is split around it. The
    // block of the table is one step; the paragraph that follows it is the next.
    CHTMLDoc fragment;
    fragment.m_pFactory = view.GetPage().m_pFactory;
    auto* block = new CTextBlock(10);
    block->AppendChild(table, nullptr);
    block->AppendChild(new CParaBrk(), nullptr);
    fragment.AppendChild(block, nullptr);
    // The table stays whole until the caret is in it, also when the page did not take it.
    const CRefPtr<CTable1> held(table);
    const bool inserted = view.InsertFragment(fragment, nullptr) && IsInViewPage(view, table);
    if (inserted) {
        view.PlaceCaret(PlaceAfter(table));
        view.OnEnter(false, false);
    }
    // The caret goes into the first cell, where what is typed next fills the table.
    CPageView* shown = inserted ? OwningPageView(view).ViewOfElement(table) : nullptr;
    CTableCell* first = nullptr;
    for (int row = 0; shown && !first && row < table->GetRowCount(); ++row)
        for (int column = 0; !first && column < table->GetColumnCount(); ++column) {
            CTableCell* cell = table->GetCell(row, column);
            if (cell && !cell->IsPlaceholder() && cell->IsInService()) first = cell;
        }
    if (shown && first) {
        shown->ActivateCell(first, false);
        if (CPageView* top = shown->GetTopLevelView()) top->ShowCaret();
    }
}

int RuleAlignment(const CString& text)
{
    if (text.CompareNoCase("Left") == 0) return 1;
    if (text.CompareNoCase("Right") == 0) return 4;
    return 3;
}

void InsertHorRule(CPageView& view)
{
    CHorRuleValues values;
    if (!ViewDialogHooks().horRule || !ViewDialogHooks().horRule(values)) return;
    auto* rule = new CHorRule();
    rule->m_nAlign = RuleAlignment(values.m_strAlign);
    rule->m_nWidthKind = values.m_bPercent ? 2 : 1;
    rule->m_nSize = values.m_nHeight;
    rule->m_nWidth = values.m_nWidth;
    rule->m_nNoShade = values.m_bShading ? 0 : 1;
    InsertBlock(view, rule, true);
}

void InsertImageCommand(CPageView& view)
{
    CImageValues values;
    CComposite* anchor = nullptr;
    const CElementPos caret = view.GetCaretElementPos();
    if (caret.m_pElement && caret.m_pElement->GetEnclosingAnchor(anchor) && anchor) {
        values.m_strLink = static_cast<CAnchor*>(anchor)->GetLink().m_strHref;
        values.m_strTarget = static_cast<CAnchor*>(anchor)->GetLink().m_strTarget;
    }
    if (!ViewDialogHooks().image || !ViewDialogHooks().image(values)) return;
    InsertImage(view, values.m_attributes, values.m_strLink, values.m_strTarget);
}

// Default Ruler and Default Bullet: a plain image of the shipped picture, without alignment and
// with no spacing or border.
void InsertDefaultImage(CPageView& view, const char* source)
{
    CImageAttributes attributes;
    attributes.m_strSrc = source;
    attributes.m_nAlign = 0;
    attributes.m_nHSpace = attributes.m_nVSpace = attributes.m_nBorder = 0;
    InsertImage(view, attributes, CString(), CString());
}

void InsertNamedTarget(CPageView& view)
{
    CString name;
    if (!ViewDialogHooks().anchor || !ViewDialogHooks().anchor(name)) return;
    if (name.IsEmpty()) return;
    InsertInline(view, new CTarget(name));
}

void InsertOrderButton(CPageView& view)
{
    COrderButtonValues values;
    // The page file is the page view's, also while the caret is in a table cell.
    if (ViewDialogHooks().pagePath) values.m_strPagePath = ViewDialogHooks().pagePath(OwningPageView(view));
    if (!ViewDialogHooks().orderButton || !ViewDialogHooks().orderButton(values)) return;
    if (values.m_strHtml.IsEmpty()) return;
    // The generated HTML goes in as a parsed fragment at the caret, as one step.
    CHTMLDoc fragment;
    const bool loaded = fragment.LoadBuffer(std::string(values.m_strHtml.c_str(), values.m_strHtml.GetLength()));
    // What its build kept to tell goes to the page on screen, whose window tells it.
    OwningPageView(view).GetPage().KeepBuildMessages(fragment.TakeBuildMessages());
    if (!loaded) return;
    CViewEditTransaction transaction(view, true);
    CElementPos pos;
    CElement* element = PrepareInsert(view, transaction, pos);
    CComposite* body = &fragment;
    if (!element) return;
    CHtmlNode* lastInserted = nullptr;
    std::vector<CHtmlNode*> nodes;
    for (CHtmlNode* child : body->GetChildren())
        if (!child->IsType(EOD)) nodes.push_back(child);
    for (CHtmlNode* child : nodes) {
        body->RemoveChildAt(child, nullptr);
        if (!lastInserted)
            element->InsertNodeAtPosition(child, pos, &transaction);
        else if (CComposite* parent = lastInserted->GetParent())
            parent->InsertChildAfter(lastInserted, child, &transaction);
        child->RegisterNameUndoable(&transaction);
        lastInserted = child;
    }
    EndStructuralEdit(view, transaction, lastInserted ? PlaceAfter(lastInserted) : pos);
}

} // namespace

CPageCommandList GetInsertCommands()
{
    const CUpdateRule u0 = PageRule::Common, inForm = PageRule::InsideForm, outsideForm = PageRule::OutsideForm,
                      noSelection = PageRule::List, link = PageRule::Hyperlink, order = PageRule::OrderButton;
    using namespace InsertCmd;
    return {
        {Hyperlink, InsertHyperlink, link},
        {InsertCmd::Image, InsertImageCommand, u0},
        {InsertCmd::HorRule, InsertHorRule, u0},
        {NamedAnchor, InsertNamedTarget, u0},
        {OrderedList, [](CPageView& v) { InsertBlock(v, new COrderList(), false); }, noSelection},
        {UnnumberedList, [](CPageView& v) { InsertBlock(v, new CUnNumList(), false); }, noSelection},
        {InsertCmd::Form, InsertForm, outsideForm},
        {CheckBox, InsertCheckBox, inForm},
        {ComboBox, [](CPageView& v) { InsertSelect(v, false); }, inForm},
        {TextBox, InsertTextBox, inForm},
        {ListBox, [](CPageView& v) { InsertSelect(v, true); }, inForm},
        {RadioButton, InsertRadioButton, inForm},
        {PushButton, InsertPushButton, inForm},
        {HiddenField, [](CPageView&) {}, inForm},
        {InsertCmd::Comment, [](CPageView& v) { InsertCommentKind(v, 98); }, u0},
        {Tagname, [](CPageView& v) { InsertCommentKind(v, 99); }, u0},
        {JavaApplet,
         [](CPageView& v) {
             if (ViewDialogHooks().insertApplet) ViewDialogHooks().insertApplet(v);
         },
         u0},
        {DefaultRuler, [](CPageView& v) { InsertDefaultImage(v, "default_ruler.gif"); }, u0},
        {DefaultBullet, [](CPageView& v) { InsertDefaultImage(v, "default_bullet.gif"); }, u0},
        {OrderButton, InsertOrderButton, order},
        {InsertCmd::InsertTable, InsertTableCommand, u0},
        // The Insert Break menus: a line break before the list or the image at the caret; their
        // second items have no effect.
        {InsertCmd::BreakBeforeList, [](CPageView& v) { InsertInline(v, new CLineBrk()); }, nullptr},
        {InsertCmd::BreakBeforeImage, [](CPageView& v) { InsertInline(v, new CLineBrk()); }, nullptr},
        {InsertCmd::NewListItem, [](CPageView&) {}, nullptr},
        {InsertCmd::BreakAfterImage, [](CPageView&) {}, nullptr},
    };
}
