/*
 * Turns the parsed tags of forms and their controls into elements of the document tree.
 * BuildForTag either builds a tag and answers true or hands it to the next factory, and
 * CloseForTag splits the closing of tags in the same way. The control builders copy the parser's
 * record into a CControlAttributes, choose a control class and let AddControl place the control at
 * the cursor. The open form lives in the parse state: BuildForm sets and clears it, and FormAt
 * reads it when a hidden input looks for its form. Building a hidden input can also change text
 * nodes the builder has yet to reach.
 */
#include "elements/form/FormElementFactory.h"

#include "elements/Inline.h"
#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "elements/form/Form.h"
#include "elements/form/FormControl.h"
#include "platform/htmlparse/AttributeReader.h"
#include "platform/htmlparse/ParseNode.h"

#include <cstring>

using namespace ElementType;

namespace {
// As deep as the builder lets containers nest.
constexpr int kMaxNesting = 200;

int Depth(const CHtmlNode* node)
{
    // The node itself counts, so a node without a parent has depth 1 and null has depth 0.
    int depth = 0;
    for (; node; node = node->GetParent())
        ++depth;
    return depth;
}

void EnterNameList(CHTMLDoc& page, CHtmlNode* element)
{
    // An element that found no place in the tree must not be listed. Duplicates are not looked
    // for, so one name can be in the list several times.
    if (!element->HasParent()) return;
    CString name = element->GetName();
    if (!name.IsEmpty()) page.GetNameList().push_back(name);
}

// Adds the control where inline content goes; a control nothing takes is freed.
void AddControl(CHTMLDoc& page, CFormControl* control, CComposite*& cursor, CParseState& state)
{
    CComposite* container = EnsureInlineContainer(cursor, state, false);
    container->AddChild(control, nullptr);
    if (!control->HasParent()) {
        control->FreeIfUnreferenced();
        return;
    }
    EnterNameList(page, control);
}

// Tags before which the reader drops the blanks that end a line.
bool BreaksLine(int code)
{
    // An end tag carries the negated code of its start tag, as -HC_FORM does, so dropping the sign
    // makes both break the line.
    switch (code < 0 ? -code : code) {
    case HC_P:
    case HC_H1:
    case HC_H2:
    case HC_H3:
    case HC_H4:
    case HC_H5:
    case HC_H6:
    case HC_ADDRESS:
    case HC_PRE:
    case HC_CENTER:
    case HC_FORM:
    case HC_HR:
    case HC_BR:
    case HC_UL:
    case HC_OL:
    case HC_MENU:
    case HC_LI:
    case HC_BLOCKQUOTE:
    case HC_NOTE:
    case HC_QUOTE:
    case HC_TABLE:
    case HC_TR:
    case HC_TD:
    case HC_TH:
    case HC_CAPTION:
    case HC_APPLET:
    case HC_MAP: return true;
    default: return false;
    }
}

bool IsBlankText(const ParseNode* node)
{
    // A text record with null or empty text counts as blank. A tab or line end is not a space and
    // makes the text content.
    auto* record = node && node->code == HC_TEXT ? dynamic_cast<const TextRecord*>(node->record) : nullptr;
    if (!record) return false;
    for (const char* at = record->text; at && *at; ++at)
        if (*at != ' ') return false;
    return true;
}

bool IsHiddenInput(const ParseNode* node)
{
    // An input without its record counts as not hidden, which stops the scan in
    // DropBlanksAroundHiddenInput there.
    auto* record = node && node->code == HC_INPUT ? dynamic_cast<const InputRecord*>(node->record) : nullptr;
    return record && record->type == IT_HIDDEN;
}

// The last leaf of a line that is content (the paragraph break that ends a block is not).
CHtmlNode* LastContentLeaf(const CComposite* container)
{
    const auto& children = container->GetChildren();
    // Searches from the end and goes down into composites. A composite without content is passed
    // over and the sibling before it is tried; null means the line holds no content.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->IsStructuralMarker()) continue;
        if (!(*it)->IsType(Composite)) return *it;
        if (CHtmlNode* leaf = LastContentLeaf(static_cast<const CComposite*>(*it))) return leaf;
    }
    return nullptr;
}

// A hidden input that becomes a hidden field leaves the line, and with it the blank the reader
// kept because of it: the blank after it when the line so far is empty or already ends in one,
// the blank before it when the line ends there. The page so reads back as it was written.
void DropBlanksAroundHiddenInput(ParseNode& node, CComposite* cursor)
{
    // With the cursor in neither a text block nor a link, no line has begun: last stays null, and
    // a blank after the input is dropped as if at a line start.
    CComposite* line = cursor->IsType(TextBlock) || cursor->IsType(Anchor) ? cursor : nullptr;
    CComposite* block = line && line->IsType(TextBlock) ? line : line ? line->FindAncestor(TextBlock) : nullptr;
    if (block && block->GetParaFormat() == 2) return; // blanks in preformatted text are text
    CHtmlNode* last = line ? LastContentLeaf(line) : nullptr;
    CTString* run = last && last->IsType(ElementType::TString) ? static_cast<CTString*>(last) : nullptr;
    // A last leaf that is not text, such as a control, does not end in a blank, so the blank after
    // the input stays as the separator.
    const bool endsInBlank =
        !last || (run && run->GetText().GetLength() > 0 && run->GetText()[run->GetText().GetLength() - 1] == ' ');
    if (endsInBlank && node.next && node.next->code == HC_TEXT)
        if (auto* record = dynamic_cast<TextRecord*>(node.next->record); record && record->text) {
            char* text = record->text;
            size_t skip = 0;
            while (text[skip] == ' ')
                ++skip;
            // The parser's text is shortened in place. Source and target overlap, hence memmove,
            // and the + 1 takes the terminating zero along: for "  b" skip is 2 and two bytes
            // move.
            if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
            // Nothing left: the node is passed over, so that it opens no empty line either.
            if (!*text) node.next->code = HC_HEAD;
        }
    // The rest deals with the blank before the input, which exists only if the line ends in a text
    // run.
    if (!run) return;
    const ParseNode* next = node.next;
    // Blank texts and further hidden inputs do not keep the line going. For "a ", two hidden
    // inputs and then BR, the scan stops at BR and the first input already trims the run to "a".
    while (next && (IsBlankText(next) || IsHiddenInput(next)))
        next = next->next;
    const ParseNode* parent = ParentOf(&node);
    // With nothing after the input, the line ends if the parent is missing, is the top of the
    // parse tree or is itself a line-breaking tag. Inside another parent the line may go on after
    // it, so the blank stays.
    const bool lineEnds = next ? BreaksLine(next->code) : !parent || !ParentOf(parent) || BreaksLine(parent->code);
    if (!lineEnds) return;
    CString text = run->GetText();
    int length = text.GetLength();
    // "a  " goes from length 3 to 1 and keeps its first character; a run of two blanks goes to 0
    // and is removed whole.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    if (length == text.GetLength()) return;
    if (length > 0) {
        run->KeepPart(0, length);
        return;
    }
    // A run of blanks only goes with them.
    run->GetParent()->RemoveChildAt(run, nullptr);
    run->FreeIfUnreferenced();
}

CForm* FormAt(CComposite* cursor, const CParseState& state)
{
    // The nearest source wins: the cursor itself, then a form around it, then the form remembered
    // in the state. The last serves a cursor that stands outside the form element while the form's
    // tag is still open.
    if (cursor->IsType(Form)) return static_cast<CForm*>(cursor);
    if (CComposite* form = cursor->GetEnclosingForm()) return static_cast<CForm*>(form);
    if (state.m_bInForm && state.m_pOpenForm && state.m_pOpenForm->IsType(Form))
        return static_cast<CForm*>(state.m_pOpenForm);
    return nullptr;
}
} // namespace

CString TakeIdAttribute(CString& extra)
{
    if (extra.IsEmpty()) return CString();
    // Wrapping the text in a made-up tag lets the ordinary tag reader cut it into attributes.
    const std::string tag = "<x" + extra.str() + ">";
    TagToken token;
    size_t end = 0;
    // The reader must use up the whole made-up tag. If it stops earlier, the text is left as it is
    // and no id is returned.
    if (!ReadTag(tag, 0, token, end, EntityDecoding::Utf8) || end != tag.size()) return CString();
    std::string all, rest;
    CString id;
    bool found = false;
    for (const TagAttribute& attribute : token.attributes) {
        all += attribute.raw;
        // The first id with a value is taken; a later one, or one without a value, stays in the
        // remaining text.
        if (!found && attribute.name == "id" && attribute.hasValue) {
            id = attribute.value.c_str();
            found = true;
            continue;
        }
        rest += attribute.raw;
    }
    // Only a text the reader cuts into exactly its attributes is changed.
    if (!found || all != extra.str()) return CString();
    extra = rest.c_str();
    return id;
}

bool CFormElementFactory::BuildForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state,
                                      bool& skipChildren)
{
    switch (node.code) {
    case HC_FORM:
    case -HC_FORM: return BuildForm(node, page, cursor, state);
    case HC_INPUT:
        // An image input, or one without its record, is refused here and goes to the next factory.
        if (BuildInput(node, page, cursor, state)) return true;
        break;
    // BuildSelect and BuildTextArea read the child nodes themselves; without skipChildren the
    // options and text would also be built as page content.
    case HC_SELECT: skipChildren = true; return BuildSelect(node, page, cursor, state);
    case HC_TEXTAREA: skipChildren = true; return BuildTextArea(node, page, cursor, state);
    default: break;
    }
    return m_pNext && m_pNext->BuildForTag(node, page, cursor, state, skipChildren);
}

bool CFormElementFactory::CloseForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    // Nothing needs closing for these tags: true just keeps later factories from acting on them.
    // The cursor leaves a form when BuildForm meets the -HC_FORM node.
    switch (node.code) {
    case HC_FORM:
    case -HC_FORM:
    case HC_SELECT:
    case HC_TEXTAREA: return true;
    case HC_INPUT:
        // Mirrors the test in BuildInput, so an input passed on when built is also passed on when
        // closed. Change both together.
        if (auto* record = dynamic_cast<const InputRecord*>(node.record); record && record->type != IT_IMAGE)
            return true;
        break;
    default: break;
    }
    return m_pNext && m_pNext->CloseForTag(node, page, cursor, state);
}

bool CFormElementFactory::BuildForm(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    // Forms never nest: a form start or end leaves the form the cursor stands in.
    auto leaveForm = [&] {
        CComposite* form = cursor->IsType(Form) ? cursor : cursor->FindAncestor(Form);
        // Going to the form's parent also leaves whatever is still open inside the form.
        if (form && form->GetParent()) cursor = form->GetParent();
    };
    if (node.code == -HC_FORM) {
        state.m_bInForm = 0;
        state.m_pOpenForm = nullptr;
        leaveForm();
        return true;
    }
    // Runs before the new form is made, so a form start inside a form does not become its child.
    // The loop below then climbs out of links and text blocks, but stops at a text block of format
    // 2 or 10, which takes the form in.
    leaveForm();
    // A paragraph or link open at the form ends there, as a browser ends it.
    while (cursor->GetParent() &&
           ((cursor->IsType(TextBlock) && cursor->GetParaFormat() != 10 && cursor->GetParaFormat() != 2) ||
            cursor->IsType(Anchor)))
        cursor = cursor->GetParent();
    // Set before the checks below, so the form counts as open even if no element is made for it.
    // m_pOpenForm is null then, and FormAt gets no form from the state.
    state.m_bInForm = 1;
    state.m_pOpenForm = nullptr;
    // A cursor at depth 199 still gets a form, which then stands at depth 200. Beyond that the tag
    // is claimed without an element.
    if (Depth(cursor) >= kMaxNesting) return true;
    auto* form = new CForm(&page, node);
    form->AppendTo(cursor);
    // Later tags need a place to go, so a cursor that is null after the append falls back to the
    // page.
    if (!cursor) cursor = &page;
    // Comes before m_pOpenForm is set, so the state does not point to a freed form.
    if (!form->HasParent()) {
        form->DeleteAllChildren();
        form->FreeIfUnreferenced();
        return true;
    }
    state.m_pOpenForm = form;
    EnterNameList(page, form);
    return true;
}

bool CFormElementFactory::BuildInput(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    auto* record = dynamic_cast<const InputRecord*>(node.record);
    if (!record || record->type == IT_IMAGE) return false;
    CControlAttributes attributes;
    attributes.m_strName = CString(record->name);
    // The flag tells an attribute that was not written from one written with an empty value.
    attributes.m_bHasName = record->name != nullptr;
    attributes.m_strValue = CString(record->value);
    attributes.m_bHasValue = record->value != nullptr;
    attributes.m_strExtra = CString(record->extraAttributes);
    // Needs m_strExtra filled first and takes the id out of it. The hidden field test below relies
    // on the two being separate.
    attributes.m_strId = TakeIdAttribute(attributes.m_strExtra);
    attributes.m_nInputType = record->type;
    attributes.m_nSize = record->size;
    attributes.m_nMaxLength = record->maxLength;
    attributes.m_bChecked = record->checked;
    attributes.m_bDisabled = record->disabled;
    // A control outside any form tag stays outside: a browser submits it with no form, and a
    // form written around it would take in everything after it.
    if (record->type == IT_HIDDEN) {
        if (CForm* form = FormAt(cursor, state);
            form && attributes.m_strId.IsEmpty() && attributes.m_strExtra.IsEmpty() && !attributes.m_bDisabled) {
            form->AddHiddenField(std::make_unique<CFormHiddenField>(attributes.m_strName, attributes.m_strValue));
            DropBlanksAroundHiddenInput(node, cursor);
            return true;
        }
        // A hidden input that carries more than a name and a value (or has no form to go to)
        // stays a control of its own, written where it stood.
    }
    CFormControl* control = nullptr;
    switch (record->type) {
    case IT_CHECKBOX: control = new CFormCheckBox(m_pHost, &page, attributes); break;
    case IT_RADIO: control = new CFormRadioButton(m_pHost, &page, attributes); break;
    case IT_SUBMIT: control = new CFormPushButton(m_pHost, &page, &attributes, CFormPushButton::CodeSubmit); break;
    case IT_RESET: control = new CFormPushButton(m_pHost, &page, &attributes, CFormPushButton::CodeReset); break;
    // Takes the types without a case of their own, among them a hidden input that stayed a
    // control.
    default: control = new CFormEditBox(m_pHost, &page, attributes); break;
    }
    AddControl(page, control, cursor, state);
    if (record->type == IT_RADIO && record->checked && control->HasParent())
        if (CComposite* form = control->GetEnclosingForm())
            static_cast<CForm*>(form)->NotifyFormControlChanged(control, nullptr, nullptr);
    return true;
}

bool CFormElementFactory::BuildSelect(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    auto* record = dynamic_cast<const SelectRecord*>(node.record);
    CControlAttributes attributes;
    // A select without its record still becomes a control, with default attributes, whereas
    // BuildInput refuses such a node.
    if (record) {
        attributes.m_strName = CString(record->name);
        attributes.m_bHasName = record->name != nullptr;
        attributes.m_strExtra = CString(record->extraAttributes);
        attributes.m_strId = TakeIdAttribute(attributes.m_strExtra);
        attributes.m_nRows = record->size;
        attributes.m_bMultiple = record->multiple;
        attributes.m_bDisabled = record->disabled;
    }
    for (const ParseNode* child = node.firstChild; child; child = child->next) {
        // Options are taken from direct children; other nodes between them are ignored.
        if (child->code != HC_OPTION) continue;
        COptionDefinition option;
        if (auto* optionRecord = dynamic_cast<const OptionRecord*>(child->record)) {
            option.m_bSelected = optionRecord->selected;
            option.m_nSecond = optionRecord->disabled;
            option.m_nFurther = optionRecord->unused;
            option.m_bHasValue = optionRecord->value != nullptr;
            option.m_strValue = CString(optionRecord->value);
        }
        if (child->firstChild) option.m_strText = WithLfLineEnds(CollectParsedText(child).c_str());
        attributes.m_options.push_back(option);
    }
    CFormControl* control;
    // A combo box needs single choice and at most one row: size 0 or 1 gives one, while size 4 or
    // multiple gives a list box.
    if (attributes.m_bMultiple == 0 && attributes.m_nRows <= 1)
        control = new CFormComboBox(m_pHost, &page, attributes);
    else
        control = new CFormListBox(m_pHost, &page, attributes);
    AddControl(page, control, cursor, state);
    return true;
}

bool CFormElementFactory::BuildTextArea(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state)
{
    auto* record = dynamic_cast<const TextAreaRecord*>(node.record);
    CControlAttributes attributes;
    if (record) {
        attributes.m_strName = CString(record->name);
        attributes.m_bHasName = record->name != nullptr;
        attributes.m_strExtra = CString(record->extraAttributes);
        attributes.m_strId = TakeIdAttribute(attributes.m_strExtra);
        attributes.m_nRows = record->rows;
        attributes.m_nCols = record->cols;
        attributes.m_bDisabled = record->disabled;
    }
    // The value of a text area is the text between its tags, not an attribute.
    if (node.firstChild) attributes.m_strValue = WithLfLineEnds(CollectParsedText(&node).c_str());
    AddControl(page, new CFormMultiEdit(m_pHost, &page, attributes), cursor, state);
    return true;
}
