#pragma once
// The form element: a container bracketed by its two markers ("Form Begin" first, "Form End"
// last) that carries the form's attributes and hidden fields, writes the form tag around its
// content, and decides which form a form control belongs to.
//
// Every edit keeps the markers at the ends: new content lands between them, inserting next to a
// marker on its outer side goes next to the form instead, and a split or merge leaves each form
// with its own pair. Forms never nest: a pasted form inside a form gives up its content.

#include "elements/Composite.h"

#include <memory>
#include <vector>

class CFormControl;
class CHTMLDoc;
struct CParseState;
struct FormRecord;
struct ParseNode;

// One name/value pair of a form field, as the form properties and the field pages edit it.
class IFieldNameValue
{
public:
    virtual ~IFieldNameValue() = default;
    // (Named apart from the element name, which a text box also has: its anchor name.)
    virtual CString GetFieldName() const = 0;
    virtual void SetFieldName(const CString& name) = 0;
    virtual CString GetFieldValue() const = 0;
    virtual void SetFieldValue(const CString& value) = 0;
};

// A hidden input of a form: written with the form's start tag, never shown in the page.
class CFormHiddenField : public IFieldNameValue
{
public:
    CFormHiddenField() = default;
    CFormHiddenField(CString name, CString value) : m_strName(std::move(name)), m_strValue(std::move(value)) {}
    CString GetFieldName() const override { return m_strName; }
    void SetFieldName(const CString& name) override { m_strName = name; }
    CString GetFieldValue() const override { return m_strValue; }
    void SetFieldValue(const CString& value) override { m_strValue = value; }

private:
    CString m_strName, m_strValue;
};

// The form's attributes as the insert dialog and the parsed tag give them.
struct CFormAttributes
{
    CString m_strName, m_strAction, m_strMethod, m_strTarget, m_strExtra;
};

class CForm : public CComposite
{
public:
    // A new, empty form (Insert > Form): the two markers and nothing between them.
    CForm();
    // From a parsed "form" tag; a non-empty name enters the page's name list.
    CForm(CHTMLDoc* page, const ParseNode& node);
    // From attribute values, or none (the implicit form around loose controls).
    CForm(CHTMLDoc* page, const CFormAttributes* attributes);
    ~CForm() override;

    // --- Node and container operations ------------------------------------------------------
    // A clone has the attributes and hidden fields of the form and its own markers, no content.
    CHtmlNode* Clone() const override { return new CForm(*this); }
    void WriteHtml(CHtmlFormatter& out) override;
    void WriteMarkedHtml(CHtmlFormatter& out) override;
    bool DecreaseIndent(CEditTransaction* transaction, CElementPos* pos1, CElementPos* pos2) override;
    bool CanContain(const CHtmlNode* node) const override;
    void AddChild(CHtmlNode* node, CEditTransaction* transaction) override;
    CHtmlNode* DetachLastChild(CEditTransaction* transaction) override;
    CHtmlNode* DetachFirstChild(CEditTransaction* transaction) override;
    void AddFirstChild(CHtmlNode* node, CEditTransaction* transaction) override;
    void InsertTextBlockNextTo(CHtmlNode* node, CHtmlNode* child, bool after, int paraFormat, CElementPos* pos,
                               CEditTransaction* transaction) override;
    void InsertNodeNextTo(CHtmlNode* node, CHtmlNode* child, bool after, CElementPos* pos,
                          CEditTransaction* transaction) override;
    void InsertNodeList(CComposite* source, CHtmlNode* child, bool after, CElementPos* pos,
                        CEditTransaction* transaction) override;
    // Each half, and the merged form, keeps a begin and an end marker of its own, so that undo
    // and redo of a split or merge find every form bracketed.
    bool KeepsHeadMarker() const override { return true; }
    void SplitInto(CComposite* first, CComposite* second, int index, CEditTransaction* transaction) override
    {
        SplitIntoKeepingEnds(first, second, index, transaction);
    }
    void MergeWithNextInto(CComposite* newContainer, CEditTransaction* transaction) override
    {
        MergeWithNextKeepingEnds(newContainer, transaction);
    }

    // --- Attributes and hidden fields -------------------------------------------------------
    // With values: action, method, target and extra text take them; without: action, method and
    // target are emptied and the extra text stays.
    void SetAttributes(const CFormAttributes* attributes);
    void AddHiddenField(std::unique_ptr<CFormHiddenField> field) { m_hiddenFields.push_back(std::move(field)); }
    void RemoveAllHiddenFields() { m_hiddenFields.clear(); }
    const std::vector<std::unique_ptr<CFormHiddenField>>& GetHiddenFields() const { return m_hiddenFields; }

    // --- Membership -------------------------------------------------------------------------
    // Takes the form out of a pasted fragment, leaving its content (markers dropped) in its
    // place; answers the first moved child, or null for a form without content.
    CHtmlNode* ReplaceByChildren(CComposite* fragment);
    // Tells every control of the form that one of them changed (a radio button became checked),
    // so that one radio button per name stays checked. The caret element follows a replaced
    // control.
    void NotifyFormControlChanged(CFormControl* control, CHtmlNode** caretElement, CEditTransaction* transaction);
    // The marked HTML of the node wrapped in this form's start tag, hidden fields and end tag
    // (copying a selection that lies inside the form).
    void WriteFormHtml(CHtmlNode& node, CHtmlFormatter& out);

    CString m_strAction, m_strMethod, m_strTarget;
    CString m_strExtra; // further attributes of the tag, written back as read
    // The page gave the form an empty action (the page itself): written back so, not left out.
    bool m_bEmptyAction = false;

protected:
    CForm(const CForm& other);

private:
    void InitMarkers();
    void RemoveMarkers();
    // The start tag; `named` adds the name and target (the whole form's writer only).
    CString StartTag(const CHtmlFormatter& out, bool lineBreak, bool named) const;
    void WriteHiddenFields(CHtmlFormatter& out, bool lineBreak) const;
    bool IsBeginMarker(const CHtmlNode* node) const;
    bool IsEndMarker(const CHtmlNode* node) const;

    std::vector<std::unique_ptr<CFormHiddenField>> m_hiddenFields;
};

// The nearest form among the node's ancestors, from its parent on; unlike the enclosing form it
// does not go on from a table cell's table.
CForm* GetParentForm(const CHtmlNode* node);
