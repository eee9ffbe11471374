/*
 * Keeps a form's content between two border nodes, mode 1 at the head and mode 2 at the tail, and
 * writes the form back as HTML. The constructors place the markers first; adding and detaching
 * children then work around them, and an insert on the outer side of a marker is passed to the
 * parent with the form itself as the reference. Hidden fields live in a list apart from the child
 * nodes, so the writers emit them separately, between the start tag and the content.
 */
#include "elements/form/Form.h"

#include "elements/Blocks.h"
#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "elements/form/FormControl.h"
#include "platform/html/HtmlFormatter.h"
#include "platform/htmlparse/ParseNode.h"

using namespace ElementType;

namespace {
// Every control below the container, the container's own order first.
void CollectControls(CComposite* container, std::vector<CFormControl*>& controls)
{
    // A control is collected but not searched for further controls; other composites are walked in
    // place, which keeps the list in document order.
    for (CHtmlNode* child : container->GetChildren()) {
        if (child->IsType(FormControl))
            controls.push_back(static_cast<CFormControl*>(child));
        else if (child->IsType(Composite))
            CollectControls(static_cast<CComposite*>(child), controls);
    }
}
} // namespace

// --- Construction ---------------------------------------------------------------------------------

CForm::CForm()
{
    InitMarkers();
}

CForm::CForm(CHTMLDoc* page, const ParseNode& node) : CForm()
{
    (void)page;
    CFormAttributes attributes;
    bool emptyAction = false;
    if (auto* record = dynamic_cast<const FormRecord*>(node.record)) {
        attributes.m_strName = CString(record->name);
        attributes.m_strAction = CString(record->action);
        // As a CString, a missing action and an empty one look the same, so the difference is kept
        // in a flag: action="" gives true, a tag without an action gives false.
        emptyAction = record->action && !*record->action;
        attributes.m_strMethod = CString(record->method);
        attributes.m_strTarget = CString(record->target);
        attributes.m_strExtra = CString(record->extraAttributes);
    }
    SetAttributes(&attributes);
    // SetAttributes does not take the name, so it is set separately.
    SetName(attributes.m_strName);
    m_bEmptyAction = emptyAction;
}

CForm::CForm(CHTMLDoc* page, const CFormAttributes* attributes) : CForm()
{
    (void)page;
    SetAttributes(attributes);
    if (attributes) SetName(attributes->m_strName);
}

CForm::CForm(const CForm& other)
    : CComposite(other), m_strAction(other.m_strAction), m_strMethod(other.m_strMethod), m_strTarget(other.m_strTarget),
      m_strExtra(other.m_strExtra), m_bEmptyAction(other.m_bEmptyAction)
{
    InitMarkers();
    // Each form owns its fields through unique pointers, so the clone needs new objects; clearing
    // the fields of one form then leaves the other's intact.
    for (const auto& field : other.m_hiddenFields)
        m_hiddenFields.push_back(std::make_unique<CFormHiddenField>(field->GetFieldName(), field->GetFieldValue()));
}

CForm::~CForm()
{
    RemoveAllHiddenFields();
    DeleteAllChildren();
}

void CForm::InitMarkers()
{
    SetType(Form);
    // The modes are what IsBeginMarker and IsEndMarker test for. AppendRaw takes no transaction,
    // so building a form records no edit for its markers.
    AppendRaw(new CBorder(1));
    AppendRaw(new CBorder(2));
}

void CForm::RemoveMarkers()
{
    // Each end is tested first, so a form that lacks one marker loses only the other and no
    // content.
    if (IsBeginMarker(GetFirstChild())) {
        CHtmlNode* marker = TakeFirstRaw();
        marker->FreeIfUnreferenced();
    }
    if (IsEndMarker(GetLastChild())) {
        CHtmlNode* marker = TakeLastRaw();
        marker->FreeIfUnreferenced();
    }
}

void CForm::SetAttributes(const CFormAttributes* attributes)
{
    if (!attributes) {
        m_strAction.Empty();
        m_strMethod.Empty();
        m_strTarget.Empty();
        return;
    }
    // The empty action flag is left alone here. It matters only while the action is empty, because
    // StartTag looks at the action first.
    m_strAction = attributes->m_strAction;
    m_strMethod = attributes->m_strMethod;
    m_strTarget = attributes->m_strTarget;
    m_strExtra = attributes->m_strExtra;
}

bool CForm::IsBeginMarker(const CHtmlNode* node) const
{
    return node && node->IsType(Border) && static_cast<const CBorder*>(node)->m_nMode == 1;
}

bool CForm::IsEndMarker(const CHtmlNode* node) const
{
    return node && node->IsType(Border) && static_cast<const CBorder*>(node)->m_nMode == 2;
}

// --- Container behaviour ------------------------------------------------------------------------

bool CForm::CanContain(const CHtmlNode* node) const
{
    return node && !node->IsInlineContent();
}

bool CForm::DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2)
{
    return DecreaseIndentAt(this, transaction, pos1, pos2);
}

void CForm::AddChild(CHtmlNode* node, CEditTransaction* transaction)
{
    // A refused node is neither added nor freed, and the caller is not told; check CanContain
    // first when the node must not get lost.
    if (!node || !CanContain(node)) return;
    // A border goes straight to the end, as does any node while the form has no end marker.
    // Otherwise the end marker is lifted off and put back: [Begin, P, End] plus Q becomes [Begin,
    // P, Q, End]. All three steps use the caller's transaction, so they are undone together.
    if (node->IsType(Border) || !IsEndMarker(GetLastChild())) {
        AppendChild(node, transaction);
        return;
    }
    // New content goes before "Form End".
    CHtmlNode* end = RemoveLastChild(transaction);
    AppendChild(node, transaction);
    AppendChild(end, transaction);
}

void CForm::AddFirstChild(CHtmlNode* node, CEditTransaction* transaction)
{
    if (node && CanContain(node)) InsertFirstChild(node, transaction);
}

CHtmlNode* CForm::DetachLastChild(CEditTransaction* transaction)
{
    int count = GetChildCount();
    // With [Begin, P, End] the count is 3 and the index 1, which is P. With the markers alone the
    // index is 0, the begin marker, which the structural marker check below is there to hold back.
    // Null therefore tells the caller that no content is left to take.
    int index = IsEndMarker(GetLastChild()) ? count - 2 : count - 1;
    if (index < 0) return nullptr;
    CHtmlNode* child = GetChildAt(index);
    if (!child || child->IsStructuralMarker()) return nullptr;
    RemoveChildAtIndex(index, transaction);
    return child;
}

CHtmlNode* CForm::DetachFirstChild(CEditTransaction* transaction)
{
    int index = IsBeginMarker(GetFirstChild()) ? 1 : 0;
    CHtmlNode* child = GetChildAt(index);
    if (!child || child->IsStructuralMarker()) return nullptr;
    RemoveChildAtIndex(index, transaction);
    return child;
}

void CForm::InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                                  CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    // Only the outer sides leave the form: after the begin marker or before the end marker is
    // still inside. A form without a parent has nowhere to pass the node and uses the general
    // container handling.
    if (parent && ((after && IsEndMarker(child)) || (!after && IsBeginMarker(child)))) {
        parent->InsertTextBlockNextTo(node, this, after, paraFormat, pos, transaction);
        return;
    }
    CComposite::InsertTextBlockNextTo(node, child, after, paraFormat, pos, transaction);
}

void CForm::InsertNodeNextTo(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                             CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    if (parent && ((after && IsEndMarker(child)) || (!after && IsBeginMarker(child)))) {
        parent->InsertNodeNextTo(node, this, after, pos, transaction);
        return;
    }
    CComposite::InsertNodeNextTo(node, child, after, pos, transaction);
}

void CForm::InsertNodeList(CComposite* source, CHtmlNode* child, bool after, CElementPos* pos,
                           CEditTransaction* transaction)
{
    CComposite* parent = GetParent();
    // This comes before the unwrapping below, because content that lands outside this form may
    // keep its own forms.
    if (parent && ((after && IsEndMarker(child)) || (!after && IsBeginMarker(child)))) {
        parent->InsertNodeList(source, this, after, pos, transaction);
        return;
    }
    // Forms never nest: a pasted form gives up its content here.
    if (source) {
        // The index stays put after an unwrap, since the form's first child now stands there and
        // must be looked at too. With [P, Form(A, B), Q] the step at index 1 gives [P, A, B, Q]
        // and goes on with A.
        for (int i = 0; i < source->GetChildCount();) {
            CHtmlNode* node = source->GetChildAt(i);
            if (node->IsType(Form))
                static_cast<CForm*>(node)->ReplaceByChildren(source);
            else
                ++i;
        }
    }
    CComposite::InsertNodeList(source, child, after, pos, transaction);
}

CHtmlNode* CForm::ReplaceByChildren(CComposite* fragment)
{
    // Checked before anything is changed, so a form that is not a direct child of the fragment
    // keeps its markers and content.
    if (!fragment || fragment->IndexOfChild(this) < 0) return nullptr;
    RemoveMarkers();
    CHtmlNode* first = nullptr;
    // Starting from the form itself keeps the order: Form(A, B) becomes Form(B), A and then Form,
    // A, B. Once the form is removed, A stands at its old index, which the loop in InsertNodeList
    // relies on.
    CHtmlNode* previous = this;
    while (!IsEmpty()) {
        CHtmlNode* child = RemoveFirstChild(nullptr);
        fragment->InsertChildAfter(previous, child, nullptr);
        if (!first) first = child;
        previous = child;
    }
    fragment->RemoveChildAt(this, nullptr);
    // This may delete the form, so no member may be used after it; only the local pointer is
    // returned.
    FreeIfUnreferenced();
    return first;
}

void CForm::NotifyFormControlChanged(CFormControl* control, CHtmlNode** caretElement, CEditTransaction* transaction)
{
    // The list is complete before the first call, because a notified control may be replaced by a
    // clone, which changes the child lists that CollectControls walks.
    std::vector<CFormControl*> controls;
    CollectControls(this, controls);
    for (CFormControl* each : controls)
        each->NotifyFormControlChanged(control, caretElement, transaction);
}

// --- Writing --------------------------------------------------------------------------------------

CString CForm::StartTag(const CHtmlFormatter& out, bool lineBreak, bool named) const
{
    CString tag = lineBreak ? "\n<form " : "<form ";
    if (named && !GetName().IsEmpty()) tag += " name=\"" + EncodeAttributeValue(GetName(), out) + "\"";
    // There are three outcomes: a set action is written with its value, an empty one that the page
    // spelled out is written as empty, and one that was never given is left out.
    if (!m_strAction.IsEmpty())
        tag += " action = \"" + EncodeAttributeValue(m_strAction, out) + "\"";
    else if (m_bEmptyAction)
        tag += " action = \"\"";
    if (!m_strMethod.IsEmpty()) tag += " method = \"" + EncodeAttributeValue(m_strMethod, out) + "\"";
    if (named && !m_strTarget.IsEmpty()) tag += " target = \"" + EncodeAttributeValue(m_strTarget, out) + "\"";
    // The extra text is already attribute source, not a single value, so it goes in without
    // encoding.
    tag += m_strExtra + ">";
    return tag;
}

void CForm::WriteHiddenFields(CHtmlFormatter& out, bool lineBreak) const
{
    // Names and values are encoded as every other attribute value is: a quote in a value would
    // otherwise end it early and the rest of the value would be lost on the next load.
    for (const auto& field : m_hiddenFields) {
        CString text = lineBreak ? "\n" : "";
        text += "<input type=hidden name=\"" + EncodeAttributeValue(field->GetFieldName(), out) + "\"" + " value=\"" +
                EncodeAttributeValue(field->GetFieldValue(), out) + "\">";
        out.WriteString(text);
    }
}

void CForm::WriteHtml(CHtmlFormatter& out)
{
    // Inside preformatted text a line break would become part of the content, so the tags are then
    // written without one.
    const bool pre = IsWritingPreformatted(this);
    out.WriteString(StartTag(out, !pre, true));
    WriteHiddenFields(out, !pre);
    WriteChildrenHtml(out);
    out.WriteString(pre ? "</form>" : "\n</form>");
}

void CForm::WriteMarkedHtml(CHtmlFormatter& out)
{
    // Name and target are left out, so a copied fragment does not repeat the form's name.
    out.WriteString(StartTag(out, false, false));
    WriteHiddenFields(out, false);
    WriteMarkedChildren(out);
    out.WriteString("</form>");
}

void CForm::WriteFormHtml(CHtmlNode& node, CHtmlFormatter& out)
{
    const bool pre = IsWritingPreformatted(this);
    out.WriteString(StartTag(out, !pre, false));
    WriteHiddenFields(out, !pre);
    node.WriteMarkedHtml(out);
    out.WriteString(pre ? "</form>" : "</form>\n");
}

// --- Membership -----------------------------------------------------------------------------------

CForm* GetParentForm(const CHtmlNode* node)
{
    if (!node) return nullptr;
    // The cast holds because each CForm constructor sets the type Form through InitMarkers. A
    // control outside any form gets null, which callers must check.
    return static_cast<CForm*>(node->FindAncestor(Form));
}
