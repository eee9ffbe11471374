/*
 * Holds the state of a page's form controls, sizes them, shows them through live controls and
 * writes them back as HTML. The constructor of a concrete class takes the attributes and computes
 * the size before CreateWindow asks the host for a live control and fills it through
 * UpdateWindowFromElement. Clones share one live control, but only its recorded owner updates or
 * places it, and UpdateRegisteredName passes that ownership to a replacement. Layout clears the
 * remembered position, so the next PlaceWindow moves the control again. Saving runs the other way:
 * WriteHtml builds the tag from the element's state alone and never asks the live control.
 */
#include "elements/form/FormControl.h"

#include "elements/HTMLDoc.h"
#include "elements/TString.h"
#include "platform/html/HtmlFormatter.h"

#include <algorithm>

using namespace ElementType;

namespace {
CString Decimal(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}
} // namespace

// --- Base -----------------------------------------------------------------------------------------

CFormControl::CFormControl(IControlHost* host, CHTMLDoc* page, int kind) : m_nKind(kind), m_pHost(host)
{
    (void)page;
    SetType(FormControl);
}

// The base fields are copied by hand, so a new field of this class must be added to this list,
// while the subclasses have defaulted copy constructors. The live control is shared, not
// duplicated, and its owner is still the source, so OwnsWindow is false for the fresh copy.
CFormControl::CFormControl(const CFormControl& other)
    : CElement(other), m_nDisabled(other.m_nDisabled), m_strFieldName(other.m_strFieldName),
      m_strExtra(other.m_strExtra), m_nKind(other.m_nKind), m_bShown(other.m_bShown), m_nPlacedX(other.m_nPlacedX),
      m_nPlacedY(other.m_nPlacedY), m_nWidth(other.m_nWidth), m_nHeight(other.m_nHeight), m_pHost(other.m_pHost),
      m_pWindow(other.m_pWindow)
{
    SetName(other.GetName());
}

// Clones may keep the shared control alive after this element is gone, so the owner is cleared
// here to leave no dangling pointer in it.
CFormControl::~CFormControl()
{
    // A control that another element took over stays with it.
    if (m_pWindow && m_pWindow->GetOwner() == this) m_pWindow->SetOwner(nullptr);
}

void CFormControl::CreateWindow(CHTMLDoc* page)
{
    // No host is a normal state: the element then works without a live control, and AdoptHost can
    // supply one later.
    if (!m_pHost) return;
    // Ids count up per page, and a number is used up even when the host then returns no control.
    // Without a page the id is 0.
    int id = page ? ++page->m_nControlId : 0;
    std::unique_ptr<IControlWindow> window = m_pHost->CreateControlWindow(*this, m_nKind, id);
    if (!window) return;
    m_pWindow = std::move(window);
    // The owner must be set before the update, because the UpdateWindowFromElement overrides
    // return at once when this element does not own the control.
    m_pWindow->SetOwner(this);
    UpdateWindowFromElement();
}

// Gives a control built without a host its live control. It fails when one is present already,
// even one merely shared with another element.
bool CFormControl::AdoptHost(IControlHost* host)
{
    if (m_pWindow || !host) return false;
    // The host is stored before the attempt and stays stored if no control results, so later
    // metrics and measuring use it. The width and height computed earlier are not recomputed here.
    m_pHost = host;
    CreateWindow(GetPage());
    if (!m_pWindow) return false;
    // A control out of the page waits disabled until it comes back.
    if (!m_bShown) m_pWindow->Enable(false);
    return true;
}

CControlMetrics CFormControl::Metrics() const
{
    return m_pHost ? m_pHost->GetMetrics() : CControlMetrics();
}

CFormControl::MeasureRoutine CFormControl::s_measureRoutine = nullptr;

// Tries the host first, then the installed measure routine, and last the default metrics, so sizes
// computed before a host is known can differ from those computed with one.
CControlSize CFormControl::Measure(const CString& text) const
{
    if (m_pHost) return m_pHost->MeasureText(text);
    if (s_measureRoutine) return s_measureRoutine(text);
    // Without a host every character is as wide as the font's average character.
    const CControlMetrics metrics;
    // With the default metrics "Submit" is 6 characters times 7, so 42 wide and 16 high.
    return CControlSize{text.GetLength() * metrics.m_nAveCharWidth, metrics.m_nTextHeight};
}

// Adds the frame on both sides, which PlaceWindow relies on when it moves the control in by one
// frame. An edit box of 162 by 24 with a frame of 4 reserves 170 by 32.
CControlSize CFormControl::GetLayoutExtent() const
{
    const int frame = Metrics().m_nFrame;
    return CControlSize{m_nWidth + 2 * frame, m_nHeight + 2 * frame};
}

CHtmlNode* CFormControl::GetOwningForm()
{
    return GetEnclosingForm();
}

void CFormControl::RegisterName()
{
    m_bShown = 1;
    // The control is only enabled here. It becomes visible in PlaceWindow, once its position is
    // known.
    if (m_pWindow && m_pWindow->GetOwner() == this) m_pWindow->Enable(true);
    CElement::RegisterName();
}

void CFormControl::UnregisterName()
{
    m_bShown = 0;
    // The owner test matters in a replacement: when the new element has already taken the control
    // over, removing the old one must not hide it.
    if (m_pWindow && m_pWindow->GetOwner() == this) {
        m_pWindow->Show(false);
        m_pWindow->Enable(false);
    }
    CElement::UnregisterName();
}

void CFormControl::UpdateRegisteredName(const CHtmlNode& oldNode)
{
    // The old element lets go of its control and this one adopts it, so that an edit by a
    // replacement keeps one live control.
    if (oldNode.IsType(FormControl)) {
        // The type test above makes this cast valid. If the old element has no live control, this
        // one keeps whatever it holds.
        const auto& old = static_cast<const CFormControl&>(oldNode);
        if (old.m_pWindow) m_pWindow = old.m_pWindow;
    }
    if (m_pWindow) {
        // From here on OwnsWindow is false for the old element, so its later destruction or
        // removal leaves the control alone.
        m_pWindow->SetOwner(this);
        // The copied position would make PlaceWindow skip the move when the replacement stands at
        // the same place, and a changed width or height would then never reach the control.
        m_nPlacedX = m_nPlacedY = -1;
        UpdateWindowFromElement();
    }
    CElement::UpdateRegisteredName(oldNode);
}

void CFormControl::Layout(CLayoutContext& context)
{
    // PlaceWindow compares positions only, not sizes, so the remembered position is dropped to
    // force one full placement after each layout.
    m_nPlacedX = m_nPlacedY = -1;
    CElement::Layout(context);
}

bool CFormControl::PlaceWindow(int x, int y)
{
    // Without an owned live control there is nothing to move, and the result just tells whether
    // the element is in the page.
    if (!m_pWindow || m_pWindow->GetOwner() != this) return m_bShown != 0;
    if (!m_bShown) {
        m_pWindow->Show(false);
        return false;
    }
    // Repeated calls with an unchanged position skip the move and only show the control again.
    if (x != m_nPlacedX || y != m_nPlacedY) {
        const int frame = Metrics().m_nFrame;
        // The position passed in is the corner of the layout extent, so the control sits one frame
        // inside it: x = 100 with a frame of 4 puts it at 104. Its own width and height exclude
        // that frame.
        m_pWindow->Place(x + frame, y + frame, m_nWidth, m_nHeight);
        m_nPlacedX = x;
        m_nPlacedY = y;
    }
    m_pWindow->Show(true);
    return true;
}

// The piece brings its own leading blank and equals sign, so " ID=" with the value box1 gives a
// blank followed by ID="box1". Only the value is encoded.
CString CFormControl::Quoted(const CHtmlFormatter& out, const char* piece, const CString& value)
{
    return CString(piece) + "\"" + EncodeAttributeValue(value, out) + "\"";
}

CString CFormControl::IdPiece(const CHtmlFormatter& out) const
{
    return GetName().IsEmpty() ? CString() : Quoted(out, " ID=", GetName());
}

bool CFormControl::Preformatted() const
{
    return IsWritingPreformatted(this);
}

// The writers put a line break before each control (and after a text area) to keep the page
// readable; a reader takes a line break for a blank, so it is written only where a blank is
// already, or where the reader drops it (at the start of a line), else the page would gain a
// blank between words or controls on every save.
namespace {
// A block written without a tag next to another such block: their lines run into one when the
// page is read again, so the edge between them is no line start.
bool JoinsLine(const CHtmlNode* neighbour)
{
    return neighbour && neighbour->IsType(TextBlock) &&
           static_cast<const CComposite*>(neighbour)->GetParaFormat() == 10;
}
} // namespace

// Looks at what stands directly before the control and answers whether a line break there would
// leave the page unchanged when read again. Preformatted text refuses at once, since a break is
// visible there.
bool CFormControl::BlankFitsBefore() const
{
    if (Preformatted()) return false;
    const CHtmlNode* previous = GetPrevSibling();
    // A first child counts as standing at a line start only directly inside a text block, and only
    // if that block does not run on from the one before it.
    if (!previous) return GetParent() && GetParent()->IsType(TextBlock) && !JoinsLine(GetParent()->GetPrevSibling());
    if (previous->IsType(LineBrk)) return true;
    // Character-format tags written between the two would part the blank from the line break.
    if (!previous->IsType(ElementType::TString) ||
        static_cast<const CElement*>(previous)->m_nAttributes != m_nAttributes)
        return false;
    const CString& text = static_cast<const CTString*>(previous)->GetText();
    // "Name: " before the control allows the break, while "Name:" does not, because the break
    // would put a blank between the colon and the control.
    return !text.IsEmpty() && text[text.GetLength() - 1] == ' ';
}

// The counterpart for the position after the end tag, used by the text area. It is not a mirror
// image: having no next sibling refuses the break here.
bool CFormControl::BlankFitsAfter() const
{
    if (Preformatted()) return false;
    // At the end of its line the control may still stand in a link or a font run, whose end tags
    // follow it: a line break there would become a blank inside them.
    const CHtmlNode* next = GetNextSibling();
    if (!next || next->IsType(ParaBrk)) return false;
    if (next->IsStructuralMarker() || next->IsType(LineBrk)) return true;
    // Text with different attributes may have format tags written between it and the control, so
    // its leading blank would not be next to the break.
    if (!next->IsType(ElementType::TString) || static_cast<const CElement*>(next)->m_nAttributes != m_nAttributes)
        return false;
    const CString& text = static_cast<const CTString*>(next)->GetText();
    return !text.IsEmpty() && text[0] == ' ';
}

// The tag text includes a trailing blank where the caller wants one: "input " gives "<input ",
// preceded by a line break if BlankFitsBefore allows it.
CString CFormControl::StartPiece(const char* tag) const
{
    return CString(BlankFitsBefore() ? "\n<" : "<") + tag;
}

// The element name from m_strId is not taken here. The constructors set it through SetName, so
// applying attributes later leaves the name as it was.
void CFormControl::TakeCommon(const CControlAttributes& attributes)
{
    m_strFieldName = attributes.m_strName;
    m_strExtra = attributes.m_strExtra;
    m_nDisabled = attributes.m_bDisabled;
}

// --- Text box -------------------------------------------------------------------------------------

CFormEditBox::CFormEditBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes)
    : CFormControl(host, page, KindEditBox)
{
    SetType(ElementType::FormEditBox);
    // The qualified call states which override runs, as virtual calls in a constructor do not
    // reach further derived classes. It must come before CreateWindow, so that the host receives
    // an element with its final values and size.
    CFormEditBox::ApplyAttributes(attributes);
    SetName(attributes.m_strId);
    CreateWindow(page);
}

void CFormEditBox::ComputeSize()
{
    const CControlMetrics metrics = Metrics();
    // A box without a size shows as wide as a browser draws one (20 characters).
    const int size = m_nSize > 0 ? m_nSize : 20;
    // With the default metrics and no size given this is 8 * 20 + 2 * 1 = 162, and the height is
    // 16 + 2 * 4 = 24. m_nSize itself stays 0, so no size attribute is written.
    m_nWidth = metrics.m_nBaseX * size + 2 * metrics.m_nBorder;
    m_nHeight = metrics.m_nTextHeight + 2 * metrics.m_nFrame;
}

// Changes the element only. A live control shows the new values after the next
// UpdateWindowFromElement, for instance when an edited clone takes the control over.
void CFormEditBox::ApplyAttributes(const CControlAttributes& attributes)
{
    TakeCommon(attributes);
    m_nInputType = attributes.m_nInputType;
    m_nSize = attributes.m_nSize;
    m_nMaxLength = attributes.m_nMaxLength;
    m_strValue = attributes.m_strValue;
    ComputeSize();
}

CControlAttributes CFormEditBox::GetAttributes() const
{
    CControlAttributes attributes;
    attributes.m_strName = m_strFieldName;
    attributes.m_strValue = m_strValue;
    attributes.m_strExtra = m_strExtra;
    attributes.m_strId = GetName();
    attributes.m_nInputType = m_nInputType;
    attributes.m_nSize = m_nSize;
    attributes.m_nMaxLength = m_nMaxLength;
    attributes.m_bDisabled = m_nDisabled;
    return attributes;
}

void CFormEditBox::UpdateWindowFromElement()
{
    if (!OwnsWindow()) return;
    m_pWindow->SetText(m_strValue);
    // Both 0 and 65535 mean no limit in the element, while the live control knows only 0 for that.
    m_pWindow->SetTextLimit(m_nMaxLength == 65535 ? 0 : m_nMaxLength);
}

void CFormEditBox::WriteHtml(CHtmlFormatter& out)
{
    CString s = StartPiece("input ");
    switch (m_nInputType) {
    case TypePassword: s += "type = password"; break;
    case TypeFile: s += "type = file"; break;
    case TypeHidden: s += "type = hidden"; break;
    // Any input type without a case of its own is written as a text box.
    default: s += "type = text"; break;
    }
    if (!m_strFieldName.IsEmpty()) s += Quoted(out, " name = ", m_strFieldName);
    if (m_nSize != 0) s += " size = " + Decimal(m_nSize);
    if (m_nMaxLength != 0 && m_nMaxLength != 65535) s += " maxlength = " + Decimal(m_nMaxLength);
    if (!m_strValue.IsEmpty()) s += Quoted(out, " value = ", m_strValue);
    if (m_nDisabled) s += " disabled";
    // The extra attributes go in as they are, neither encoded nor separated, so the string has to
    // begin with its own blank.
    s += IdPiece(out) + m_strExtra + ">";
    out.WriteString(s);
}

// --- Text area ------------------------------------------------------------------------------------

CFormMultiEdit::CFormMultiEdit(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes)
    : CFormControl(host, page, KindMultiEdit)
{
    SetType(ElementType::FormMultiEdit);
    CFormMultiEdit::ApplyAttributes(attributes);
    SetName(attributes.m_strId);
    CreateWindow(page);
}

void CFormMultiEdit::ComputeSize()
{
    const CControlMetrics metrics = Metrics();
    // Without rows or columns the area shows as a browser's default one does.
    const int cols = m_nCols > 0 ? m_nCols : 20;
    const int rows = m_nRows > 0 ? m_nRows : 2;
    m_nWidth = metrics.m_nBaseX * cols;
    // The height stops at four rows: 10 rows show as 16 * 4 = 64 pixels, yet m_nRows keeps 10 and
    // is written as 10.
    m_nHeight = metrics.m_nBaseY * std::min(rows, 4);
}

void CFormMultiEdit::ApplyAttributes(const CControlAttributes& attributes)
{
    TakeCommon(attributes);
    m_strText = attributes.m_strValue;
    m_nRows = attributes.m_nRows;
    m_nCols = attributes.m_nCols;
    ComputeSize();
}

CControlAttributes CFormMultiEdit::GetAttributes() const
{
    CControlAttributes attributes;
    attributes.m_strName = m_strFieldName;
    attributes.m_strValue = m_strText;
    attributes.m_strExtra = m_strExtra;
    attributes.m_strId = GetName();
    attributes.m_nRows = m_nRows;
    attributes.m_nCols = m_nCols;
    attributes.m_bDisabled = m_nDisabled;
    return attributes;
}

void CFormMultiEdit::UpdateWindowFromElement()
{
    if (OwnsWindow()) m_pWindow->SetText(m_strText);
}

void CFormMultiEdit::WriteHtml(CHtmlFormatter& out)
{
    // No trailing blank here, as each attribute piece starts with one and a text area without
    // attributes must close directly with ">".
    CString s = StartPiece("textarea");
    if (!m_strFieldName.IsEmpty()) s += Quoted(out, " name = ", m_strFieldName);
    if (m_nRows != 0) s += " rows = " + Decimal(m_nRows);
    if (m_nCols != 0) s += " cols = " + Decimal(m_nCols);
    if (m_nDisabled) s += " disabled";
    s += IdPiece(out) + m_strExtra + ">";
    // The whole text, every line with its line break: a reader drops one line break right after
    // the start tag, so a text that begins with one gets one more.
    if (!m_strText.IsEmpty() && m_strText[0] == '\n') s += "\n";
    s += EncodeForScriptPage(m_strText, out);
    // Text after the end tag is page content again, so a line break is added only where
    // BlankFitsAfter finds that it adds no blank.
    s += BlankFitsAfter() ? "</textarea>\n" : "</textarea>";
    out.WriteString(s);
}

// --- Check box and radio button -------------------------------------------------------------------

CFormToggle::CFormToggle(IControlHost* host, CHTMLDoc* page, int kind, const CControlAttributes& attributes)
    : CFormControl(host, page, kind)
{
    // CreateWindow is left to the check box and radio button constructors, which set their element
    // type first.
    CFormToggle::ApplyAttributes(attributes);
    SetName(attributes.m_strId);
}

void CFormToggle::ApplyAttributes(const CControlAttributes& attributes)
{
    TakeCommon(attributes);
    m_bChecked = attributes.m_bChecked;
    // Toggles keep the disabled state twice: the writers and GetAttributes read this flag, not the
    // m_nDisabled set by TakeCommon, so both must change together.
    m_bDisabledFlag = attributes.m_bDisabled;
    m_strValue = attributes.m_strValue;
    // A non-empty value counts as given even if the caller left the flag unset. An empty one
    // counts only with the flag.
    m_bHasValue = attributes.m_bHasValue || !m_strValue.IsEmpty();
    const CControlMetrics metrics = Metrics();
    // Multiplying before dividing keeps the fraction: 8 * 7 / 4 is 14, whereas 7 / 4 alone would
    // round to 1. The default height is also 14, from 16 * 7 / 8.
    m_nWidth = metrics.m_nBaseX * 7 / 4;
    m_nHeight = metrics.m_nBaseY * 7 / 8;
}

CControlAttributes CFormToggle::GetAttributes() const
{
    CControlAttributes attributes;
    attributes.m_strName = m_strFieldName;
    attributes.m_strValue = m_strValue;
    attributes.m_strExtra = m_strExtra;
    attributes.m_strId = GetName();
    attributes.m_bChecked = m_bChecked;
    attributes.m_bDisabled = m_bDisabledFlag;
    attributes.m_bHasValue = m_bHasValue;
    return attributes;
}

void CFormToggle::UpdateWindowFromElement()
{
    if (OwnsWindow()) m_pWindow->SetCheck(m_bChecked != 0);
}

CFormCheckBox::CFormCheckBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes)
    : CFormToggle(host, page, KindCheckBox, attributes)
{
    SetType(ElementType::FormCheckBox);
    CreateWindow(page);
}

void CFormCheckBox::WriteHtml(CHtmlFormatter& out)
{
    CString s = StartPiece("input ") + " type = checkbox";
    if (!m_strFieldName.IsEmpty()) s += Quoted(out, " name = ", m_strFieldName) + " ";
    // Tests the flag rather than the text, so a value given as empty survives a save.
    if (m_bHasValue) s += Quoted(out, " value = ", m_strValue);
    if (m_bChecked) s += " checked";
    if (m_bDisabledFlag) s += " disabled";
    s += IdPiece(out) + m_strExtra + ">";
    out.WriteString(s);
}

CFormRadioButton::CFormRadioButton(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes)
    : CFormToggle(host, page, KindRadioButton, attributes)
{
    SetType(ElementType::FormRadioButton);
    CreateWindow(page);
}

void CFormRadioButton::WriteHtml(CHtmlFormatter& out)
{
    CString s = StartPiece("input ") + " type=radio";
    if (!m_strFieldName.IsEmpty()) s += Quoted(out, " name=", m_strFieldName);
    if (m_bChecked) s += " checked";
    if (m_bHasValue) s += Quoted(out, " value=", m_strValue);
    if (m_bDisabledFlag) s += " disabled";
    s += IdPiece(out) + m_strExtra + ">";
    out.WriteString(s);
}

void CFormRadioButton::NotifyFormControlChanged(CFormControl* control, CHtmlNode** caretElement,
                                                CEditTransaction* transaction)
{
    // Only a checked radio button reacts, and not to its own change.
    if (!control || control == this || !m_bChecked || !control->IsType(ElementType::FormRadioButton)) return;
    if (m_strFieldName.CompareNoCase(control->m_strFieldName) != 0) return;
    // Without a transaction nothing is recorded, so the element is changed in place and its live
    // control follows at once.
    if (!transaction) {
        m_bChecked = 0;
        UpdateWindowFromElement();
        return;
    }
    // The clone still shares this button's live control. The cleared check mark reaches the
    // control when the clone takes it over in UpdateRegisteredName.
    auto* clone = static_cast<CFormRadioButton*>(Clone());
    clone->m_bChecked = 0;
    ReplaceWith(clone, transaction);
    // A caret that stood on this button has to follow to the clone, since this element is no
    // longer the one in the page.
    if (caretElement && *caretElement == this) *caretElement = clone;
    FreeIfDropped(transaction);
}

// --- Push button ----------------------------------------------------------------------------------

CFormPushButton::CFormPushButton(IControlHost* host, CHTMLDoc* page, const CControlAttributes* attributes, int code)
    : CFormControl(host, page, code == CodeSubmit ? KindSubmit : KindReset)
{
    SetType(ElementType::FormPushButton);
    SetPushButtonValues(attributes, code);
    // Attributes may be null, in which case SetPushButtonValues supplies a default label and the
    // button has no field name.
    if (attributes) SetName(attributes->m_strId);
    CreateWindow(page);
}

CFormPushButton* CFormPushButton::CreateInserted(IControlHost* host, CHTMLDoc* page,
                                                 const CControlAttributes& attributes, int code)
{
    CControlAttributes values = attributes;
    // A missing name replaces the label too: a reset button given the label "Go" but no name ends
    // up with "Reset" as both name and label.
    if (values.m_strName.IsEmpty()) {
        const char* word = code == CodeSubmit ? "Submit" : "Reset";
        values.m_strName = values.m_strValue = word;
        values.m_bHasValue = true;
    }
    return new CFormPushButton(host, page, &values, code);
}

void CFormPushButton::SetPushButtonValues(const CControlAttributes* attributes, int code)
{
    const bool submit = code == CodeSubmit;
    // Any code other than CodeSubmit makes a reset button.
    m_nKind = submit ? KindSubmit : KindReset;
    if (attributes) {
        // Only what the tag says is kept: a default name would add a field to what the form
        // sends, and a default label would replace the one the page gives.
        m_strFieldName = m_strButtonName = attributes->m_strName;
        m_strLabel = attributes->m_strValue;
        m_bHasLabel = attributes->m_bHasValue || !m_strLabel.IsEmpty();
        m_nDisabled = attributes->m_bDisabled;
        m_strExtra = attributes->m_strExtra;
    } else {
        m_strLabel = submit ? "Submit " : "Reset ";
        m_bHasLabel = true;
    }
    const CControlMetrics metrics = Metrics();
    // An unlabelled button is measured by the word it shows, but m_strLabel stays empty so that no
    // value attribute is written.
    CControlSize label = Measure(!m_bHasLabel ? CString(submit ? "Submit" : "Reset") : m_strLabel);
    // With the default metrics and no measure routine, "Submit" gives 42 + 8 * 2 = 58 wide and 16
    // + 16 / 2 = 24 high.
    m_nWidth = label.cx + metrics.m_nBaseX * 2;
    m_nHeight = label.cy + metrics.m_nBaseY / 2;
}

void CFormPushButton::ApplyAttributes(const CControlAttributes& attributes)
{
    // For push buttons the input type field carries the control kind, as GetAttributes stores it.
    // Only KindReset gives a reset button, so attributes with the default type 1 give a submit
    // button.
    SetPushButtonValues(&attributes, attributes.m_nInputType == KindReset ? CodeReset : CodeSubmit);
}

CControlAttributes CFormPushButton::GetAttributes() const
{
    CControlAttributes attributes;
    attributes.m_strName = m_strButtonName;
    attributes.m_strValue = m_strLabel;
    attributes.m_bHasValue = m_bHasLabel;
    attributes.m_strExtra = m_strExtra;
    attributes.m_strId = GetName();
    attributes.m_nInputType = m_nKind;
    attributes.m_bDisabled = m_nDisabled;
    return attributes;
}

void CFormPushButton::UpdateWindowFromElement()
{
    if (!OwnsWindow()) return;
    // A button without a label shows the one a browser shows.
    m_pWindow->SetText(!m_bHasLabel ? CString(m_nKind == KindSubmit ? "Submit" : "Reset") : m_strLabel);
}

void CFormPushButton::WriteHtml(CHtmlFormatter& out)
{
    CString s = StartPiece("input ");
    s += m_nKind == KindReset ? "type=\"reset\"" : "type=\"submit\"";
    if (m_bHasLabel) s += Quoted(out, " value=", m_strLabel);
    if (!m_strButtonName.IsEmpty()) s += Quoted(out, " name=", m_strButtonName);
    if (m_nDisabled) s += " disabled";
    s += IdPiece(out) + m_strExtra + ">";
    out.WriteString(s);
}

// --- Selects --------------------------------------------------------------------------------------

CFormSelect::CFormSelect(IControlHost* host, CHTMLDoc* page, int kind) : CFormControl(host, page, kind)
{
    // The starting width is one widest character, which an empty select keeps. AddOption widens
    // from there.
    m_nWidth = Metrics().m_nMaxCharWidth;
}

int CFormSelect::MaxSelectWidth() const
{
    return 10 * Metrics().m_nMaxCharWidth;
}

void CFormSelect::AddOption(const COptionDefinition& option)
{
    // Every option fits (the select is at least as wide as its widest option), so a select of
    // short options is not left as narrow as one character.
    m_nWidestOption = std::max(m_nWidestOption, option.m_strText.GetLength());
    // The width only grows, up to the cap of ten widest characters. With the default metrics "Red"
    // needs 21 + 17 + 4 = 42 in a drop-down, while 20 characters would need 161 and are held at
    // 140.
    m_nWidth = std::min(std::max(m_nWidth, OptionWidth(option.m_strText)), MaxSelectWidth());
    m_options.push_back(option);
    // Sends the whole list again for each option added. During construction there is no live
    // control yet, so this does nothing and CreateWindow sends the finished list once.
    UpdateWindowFromElement();
}

void CFormSelect::TakeOptionDefinitions(std::vector<COptionDefinition> options)
{
    for (COptionDefinition& option : options)
        AddOption(option);
}

void CFormSelect::UpdateWindowFromElement()
{
    if (!OwnsWindow()) return;
    std::vector<CString> texts;
    std::vector<int> selected;
    for (size_t i = 0; i < m_options.size(); ++i) {
        texts.push_back(m_options[i].m_strText);
        if (m_options[i].m_bSelected) selected.push_back(static_cast<int>(i));
    }
    // A drop-down shows its last selected option; with none selected both kinds show the first.
    if (m_nKind == KindComboBox && selected.size() > 1) selected.erase(selected.begin(), selected.end() - 1);
    // This fallback is for display only. The option is not marked in the element, so no "selected"
    // is written for it.
    if (selected.empty() && !texts.empty()) selected.push_back(0);
    m_pWindow->SetItems(texts, selected);
}

void CFormSelect::WriteSelect(CHtmlFormatter& out, const CString& attributes)
{
    // In preformatted text the options follow one another without line breaks.
    const bool pre = Preformatted();
    // The attribute string already ends with the ">" that closes the start tag, so the options can
    // follow directly.
    out.WriteString(StartPiece("select ") + attributes);
    for (const COptionDefinition& option : m_options) {
        CString s = pre ? "<option" : "\n<option";
        if (option.m_bSelected) s += " selected";
        if (option.m_nSecond) s += " disabled";
        // An empty value is a value: a browser sends it instead of the option's text.
        if (option.m_bHasValue) s += Quoted(out, " value = ", option.m_strValue);
        // No end tag is written for an option, as HTML lets the next option or the end of the
        // select close it.
        s += ">" + EncodeForScriptPage(option.m_strText, out);
        out.WriteString(s);
    }
    out.WriteString("</select>");
}

CFormComboBox::CFormComboBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes)
    : CFormSelect(host, page, KindComboBox)
{
    SetType(ElementType::FormComboBox);
    const CControlMetrics metrics = Metrics();
    // Set once, because options affect only the width: 16 * 3 / 2 is 24 with the default metrics.
    m_nHeight = metrics.m_nBaseY * 3 / 2;
    CFormComboBox::ApplyAttributes(attributes);
    SetName(attributes.m_strId);
    CreateWindow(page);
}

int CFormComboBox::OptionWidth(const CString& text) const
{
    const CControlMetrics metrics = Metrics();
    // Beside the text there must be room for the drop-down button, taken to be as wide as a scroll
    // bar, and a small margin.
    return Measure(text).cx + metrics.m_nVScroll + metrics.m_nBaseX / 2;
}

void CFormComboBox::ApplyAttributes(const CControlAttributes& attributes)
{
    TakeCommon(attributes);
    // The name is held twice. WriteHtml and GetAttributes read m_strSelectName, so changing
    // m_strFieldName alone would not alter the saved page.
    m_strSelectName = attributes.m_strName;
    // TakeOptionDefinitions appends, so the old options must go first or they would appear twice.
    m_options.clear();
    TakeOptionDefinitions(attributes.m_options);
}

CControlAttributes CFormComboBox::GetAttributes() const
{
    CControlAttributes attributes;
    attributes.m_strName = m_strSelectName;
    attributes.m_strExtra = m_strExtra;
    attributes.m_strId = GetName();
    attributes.m_bDisabled = m_nDisabled;
    attributes.m_options = m_options;
    return attributes;
}

void CFormComboBox::WriteHtml(CHtmlFormatter& out)
{
    CString s;
    if (!m_strSelectName.IsEmpty()) s += Quoted(out, " name = ", m_strSelectName);
    // Written for each drop-down; a select of size 1 without "multiple" is what browsers draw as
    // one.
    s += " size=1";
    if (m_nDisabled) s += " disabled";
    s += IdPiece(out) + m_strExtra + ">";
    WriteSelect(out, s);
}

CFormListBox::CFormListBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes)
    : CFormSelect(host, page, KindListBox)
{
    SetType(ElementType::FormListBox);
    const CControlMetrics metrics = Metrics();
    // The height does not depend on the visible rows. With the default metrics it is 2 * (8 + 16 +
    // 3 + 0) + 24 = 78.
    m_nHeight =
        2 * (metrics.m_nBaseY / 2 + metrics.m_nTextHeight + metrics.m_nInternalLeading + metrics.m_nExternalLeading) +
        24;
    CFormListBox::ApplyAttributes(attributes);
    SetName(attributes.m_strId);
    CreateWindow(page);
}

int CFormListBox::OptionWidth(const CString& text) const
{
    // Only a small margin is added here, without the scroll bar width a drop-down reserves: "Red"
    // needs 21 + 4 = 25.
    return Measure(text).cx + Metrics().m_nBaseX * 2 / 4;
}

void CFormListBox::ApplyAttributes(const CControlAttributes& attributes)
{
    TakeCommon(attributes);
    m_strSelectName = attributes.m_strName;
    // The row count of the attributes serves as the list's size. Zero or less means none was
    // given, and WriteHtml then leaves the attribute out.
    m_nVisibleRows = attributes.m_nRows;
    m_bMultiple = attributes.m_bMultiple;
    m_options.clear();
    TakeOptionDefinitions(attributes.m_options);
}

CControlAttributes CFormListBox::GetAttributes() const
{
    CControlAttributes attributes;
    attributes.m_strName = m_strSelectName;
    attributes.m_strExtra = m_strExtra;
    attributes.m_strId = GetName();
    attributes.m_nRows = m_nVisibleRows;
    attributes.m_bMultiple = m_bMultiple;
    attributes.m_bDisabled = m_nDisabled;
    attributes.m_options = m_options;
    return attributes;
}

void CFormListBox::WriteHtml(CHtmlFormatter& out)
{
    CString s;
    if (!m_strSelectName.IsEmpty()) s += Quoted(out, " name = ", m_strSelectName);
    if (m_nVisibleRows > 0) s += " SIZE=" + Decimal(m_nVisibleRows);
    if (m_nDisabled) s += " disabled";
    s += IdPiece(out);
    if (m_bMultiple) s += " multiple";
    s += m_strExtra + ">";
    WriteSelect(out, s);
}
