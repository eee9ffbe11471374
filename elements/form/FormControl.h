#pragma once
// The form controls of a page: text box, text area, check box, radio button, push button
// (submit or reset), drop-down and list. Each is a leaf element that holds the control's state
// and writes it back as HTML; the page view shows each as a live child control through the
// control host below, so that the element model itself knows no window.
//
// The element's state is what is written. The live control shows it; text the user types
// reaches the element only when it is committed (an undoable replacement of the element by an
// edited clone, which takes the live control over).

#include "elements/Element.h"
#include "elements/form/Form.h"

#include <memory>
#include <vector>

class CForm;
class CFormControl;
class CHTMLDoc;

// The kinds of control, as the host's class table indexes them.
enum FormControlKind : int {
    KindNone = 0,
    KindEditBox = 1,
    KindMultiEdit = 2,
    KindCheckBox = 3,
    KindRadioButton = 4,
    KindSubmit = 5,
    KindReset = 6,
    KindComboBox = 7,
    KindListBox = 8,
};

// One option of a select: its text, flags, value (null when the tag gave none) and the words the
// option dialogs carry along.
struct COptionDefinition
{
    CString m_strText;
    int m_bSelected = 0;
    int m_nSecond = 0; // written as "disabled"
    int m_nFurther = 0;
    bool m_bHasValue = false;
    CString m_strValue;
    CString m_strFurther;
};

// A width and height in pixels.
struct CControlSize
{
    int cx = 0, cy = 0;
};

// What the in-place control of one element shows. The page view implements it over a real child
// control; tests over a recording fake.
class IControlWindow
{
public:
    virtual ~IControlWindow() = default;
    // The element the control now belongs to (a replacement by a clone hands it over).
    virtual void SetOwner(CFormControl* element) = 0;
    virtual CFormControl* GetOwner() const = 0;
    // Text of an edit control, label of a button; setting it clears the modified state.
    virtual void SetText(const CString& text) = 0;
    virtual CString GetText() const = 0;
    // True when the user changed the text since it was last set.
    virtual bool IsModified() const = 0;
    virtual void SetTextLimit(int maxLength) = 0; // 0: no limit
    virtual void SetCheck(bool checked) = 0;
    // Replaces the items of a select; the indexes of the selected ones follow.
    virtual void SetItems(const std::vector<CString>& texts, const std::vector<int>& selected) = 0;
    // Client coordinates of the page view.
    virtual void Place(int x, int y, int width, int height) = 0;
    virtual void Show(bool show) = 0;
    virtual void Enable(bool enable) = 0;
};

// Metrics the control sizes come from: the dialog base units, the text metrics of the control
// font and the system frame sizes. The defaults are those of the 96 dpi screen font.
struct CControlMetrics
{
    int m_nBaseX = 8, m_nBaseY = 16;
    int m_nTextHeight = 16, m_nInternalLeading = 3, m_nExternalLeading = 0, m_nMaxCharWidth = 14;
    int m_nAveCharWidth = 7;
    int m_nFrame = 4, m_nBorder = 1, m_nVScroll = 17;
};

// The page view's side of the form controls: it makes the live controls and measures text in
// their font. Without a host (a page loaded to be written only) controls have no window and
// measure with the default metrics.
class IControlHost
{
public:
    virtual ~IControlHost() = default;
    // A new hidden control of the kind, child-window id `id`, for the element.
    virtual std::unique_ptr<IControlWindow> CreateControlWindow(CFormControl& element, int kind, int id) = 0;
    virtual CControlMetrics GetMetrics() const = 0;
    // Width and height of a one-line text in the control font.
    virtual CControlSize MeasureText(const CString& text) const = 0;
};

// The control values of the insert dialogs and of a parsed tag.
struct CControlAttributes
{
    CString m_strName;  // the field name
    CString m_strValue; // value, text area text, or push-button label
    CString m_strExtra; // further attributes, written back as read
    CString m_strId;    // the element name, written as ID
    int m_nInputType = 1;
    int m_nSize = 0, m_nMaxLength = 0;
    int m_nRows = 0, m_nCols = 0;
    int m_bChecked = 0, m_bDisabled = 0, m_bMultiple = 0;
    bool m_bHasName = false, m_bHasValue = false;
    std::vector<COptionDefinition> m_options;
};

class CFormControl : public CElement
{
public:
    ~CFormControl() override;

    // --- Node operations ----------------------------------------------------------------------
    bool IsFlowContent() const override { return true; }
    CHtmlNode* GetOwningForm() override;
    // Entering the page shows the control, leaving it hides and disables it.
    void RegisterName() override;
    void UnregisterName() override;
    // A replacement hands the live control of the old element to this one.
    void UpdateRegisteredName(const CHtmlNode& oldNode) override;
    // Every relayout moves the live control again.
    void Layout(CLayoutContext& context) override;

    // --- Control operations -----------------------------------------------------------------
    int GetKind() const { return m_nKind; }
    // The element's size on screen; layout reserves it plus a frame on each side.
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    CControlSize GetLayoutExtent() const;
    // How a control without a host measures its labels and options: the layout engine installs
    // its canvas measure here (as it installs the layout routine), so that a page laid out
    // without windows gets the sizes the screen shows. Null: every character is as wide as the
    // default font's average character.
    using MeasureRoutine = CControlSize (*)(const CString& text);
    static MeasureRoutine s_measureRoutine;
    // Puts the live control at the client position (x, y) of the view; false (and hidden) while
    // the element is out of the page.
    bool PlaceWindow(int x, int y);
    // Pushes the element's state into its live control.
    virtual void UpdateWindowFromElement() {}
    IControlWindow* GetWindow() const { return m_pWindow.get(); }
    // A clone shares its source's control until it takes it over: only the owner shows itself.
    bool OwnsWindow() const { return m_pWindow && m_pWindow->GetOwner() == this; }
    IControlHost* GetHost() const { return m_pHost; }
    // A control made without a host (a page parsed for a view, a control inserted or pasted)
    // gets its live control from the host of the view that shows it. False when it has a live
    // control already, or the host makes none.
    bool AdoptHost(IControlHost* host);
    bool IsShown() const { return m_bShown != 0; }
    // The radio buttons of a form answer this; every other control ignores it.
    virtual void NotifyFormControlChanged(CFormControl*, CHtmlNode**, CEditTransaction*) {}
    // Takes the values a properties dialog gives (the sizes follow).
    virtual void ApplyAttributes(const CControlAttributes& attributes) = 0;
    // The control's values as its properties dialog shows them.
    virtual CControlAttributes GetAttributes() const = 0;

    int m_nDisabled = 0;
    CString m_strFieldName;
    CString m_strExtra;

protected:
    CFormControl(IControlHost* host, CHTMLDoc* page, int kind);
    // Copies every field and shares the live control until the copy takes it over.
    CFormControl(const CFormControl& other);
    // Makes the live control (with a host) after the subclass computed its size.
    void CreateWindow(CHTMLDoc* page);
    CControlMetrics Metrics() const;
    CControlSize Measure(const CString& text) const;
    // The attribute pieces every writer shares.
    static CString Quoted(const CHtmlFormatter& out, const char* piece, const CString& value);
    CString IdPiece(const CHtmlFormatter& out) const;
    CString StartPiece(const char* tag) const;
    bool BlankFitsBefore() const;
    bool BlankFitsAfter() const;
    bool Preformatted() const;
    // The common values of a properties edit or a parsed tag.
    void TakeCommon(const CControlAttributes& attributes);

    int m_nKind;
    int m_bShown = 1;
    int m_nPlacedX = -1, m_nPlacedY = -1;
    int m_nWidth = 0, m_nHeight = 0;
    IControlHost* m_pHost;
    std::shared_ptr<IControlWindow> m_pWindow;
};

class CFormEditBox : public CFormControl, public IFieldNameValue
{
public:
    enum InputType : int { TypeText = 1, TypePassword = 14, TypeHidden = 15, TypeFile = 16 };
    CFormEditBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes);
    CHtmlNode* Clone() const override { return new CFormEditBox(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void UpdateWindowFromElement() override;
    void ApplyAttributes(const CControlAttributes& attributes) override;
    CControlAttributes GetAttributes() const override;
    CString GetFieldName() const override { return m_strFieldName; }
    void SetFieldName(const CString& name) override { m_strFieldName = name; }
    CString GetFieldValue() const override { return m_strValue; }
    void SetFieldValue(const CString& value) override { m_strValue = value; }

    int m_nInputType = TypeText;
    int m_nSize = 0;
    int m_nMaxLength = 0; // 0 and 65535: none
    CString m_strValue;

private:
    CFormEditBox(const CFormEditBox& other) = default;
    void ComputeSize();
};

class CFormMultiEdit : public CFormControl
{
public:
    CFormMultiEdit(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes);
    CHtmlNode* Clone() const override { return new CFormMultiEdit(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void UpdateWindowFromElement() override;
    void ApplyAttributes(const CControlAttributes& attributes) override;
    CControlAttributes GetAttributes() const override;

    int m_nRows = 0, m_nCols = 0;
    CString m_strText; // line ends as LF

private:
    CFormMultiEdit(const CFormMultiEdit& other) = default;
    void ComputeSize();
};

// Check box and radio button.
class CFormToggle : public CFormControl
{
public:
    void UpdateWindowFromElement() override;
    void ApplyAttributes(const CControlAttributes& attributes) override;
    CControlAttributes GetAttributes() const override;

    int m_bChecked = 0;
    int m_bDisabledFlag = 0;
    CString m_strValue;
    // An empty value given is written: without one a browser sends "on".
    bool m_bHasValue = false;

protected:
    CFormToggle(IControlHost* host, CHTMLDoc* page, int kind, const CControlAttributes& attributes);
    CFormToggle(const CFormToggle& other) = default;
};

class CFormCheckBox : public CFormToggle
{
public:
    CFormCheckBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes);
    CHtmlNode* Clone() const override { return new CFormCheckBox(*this); }
    void WriteHtml(CHtmlFormatter& out) override;

private:
    CFormCheckBox(const CFormCheckBox& other) = default;
};

class CFormRadioButton : public CFormToggle
{
public:
    CFormRadioButton(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes);
    CHtmlNode* Clone() const override { return new CFormRadioButton(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    // Another radio button of the same name (compared without case) became checked: this one is
    // unchecked, undoably when there is a recording transaction.
    void NotifyFormControlChanged(CFormControl* control, CHtmlNode** caretElement,
                                  CEditTransaction* transaction) override;

private:
    CFormRadioButton(const CFormRadioButton& other) = default;
};

class CFormPushButton : public CFormControl
{
public:
    // Kind codes of the insert commands and the parser.
    static constexpr int CodeSubmit = 11, CodeReset = 12;
    CFormPushButton(IControlHost* host, CHTMLDoc* page, const CControlAttributes* attributes, int code);
    // Insert > Submit Button or Reset Button: a button given no name is labelled, named and
    // field-named after its kind ("Submit", "Reset").
    static CFormPushButton* CreateInserted(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes,
                                           int code);
    CHtmlNode* Clone() const override { return new CFormPushButton(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void UpdateWindowFromElement() override;
    void ApplyAttributes(const CControlAttributes& attributes) override;
    CControlAttributes GetAttributes() const override;
    // Label, name and kind for the code; the size follows the label.
    void SetPushButtonValues(const CControlAttributes* attributes, int code);

    CString m_strLabel;
    CString m_strButtonName;
    // An empty label given is written: without one a browser shows its own.
    bool m_bHasLabel = false;

private:
    CFormPushButton(const CFormPushButton& other) = default;
};

// Drop-down and list: the options, which the element owns and the live control shows.
class CFormSelect : public CFormControl
{
public:
    void UpdateWindowFromElement() override;
    const std::vector<COptionDefinition>& GetOptions() const { return m_options; }
    // Appends an option (the tree builder, one per parsed "option"); the select widens for a
    // longer text, never beyond the widest a select may be.
    void AddOption(const COptionDefinition& option);
    void TakeOptionDefinitions(std::vector<COptionDefinition> options);

    int m_nWidestOption = 0; // in characters
    CString m_strSelectName;

protected:
    CFormSelect(IControlHost* host, CHTMLDoc* page, int kind);
    CFormSelect(const CFormSelect& other) = default;
    void WriteSelect(CHtmlFormatter& out, const CString& attributes);
    int MaxSelectWidth() const;
    virtual int OptionWidth(const CString& text) const = 0;

    std::vector<COptionDefinition> m_options;
};

class CFormComboBox : public CFormSelect
{
public:
    CFormComboBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes);
    CHtmlNode* Clone() const override { return new CFormComboBox(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void ApplyAttributes(const CControlAttributes& attributes) override;
    CControlAttributes GetAttributes() const override;

private:
    CFormComboBox(const CFormComboBox& other) = default;
    int OptionWidth(const CString& text) const override;
};

class CFormListBox : public CFormSelect
{
public:
    CFormListBox(IControlHost* host, CHTMLDoc* page, const CControlAttributes& attributes);
    CHtmlNode* Clone() const override { return new CFormListBox(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void ApplyAttributes(const CControlAttributes& attributes) override;
    CControlAttributes GetAttributes() const override;

    int m_nVisibleRows = 0;
    int m_bMultiple = 0;

private:
    CFormListBox(const CFormListBox& other) = default;
    int OptionWidth(const CString& text) const override;
};
