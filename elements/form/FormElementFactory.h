#pragma once
// The tree builder's factory for forms and form controls: a "form" tag becomes a form element,
// "input", "select" (with its options) and "textarea" become control elements, a hidden input
// a hidden field of its form; a control met outside any form gets an implicit form. Tags it does
// not build go on to the next factory in the chain (tables, framesets), and from there to the
// builder's own handling.

#include "elements/TreeBuilder.h"

class IControlHost;

class CFormElementFactory : public CElementFactory
{
public:
    // The host makes the live controls (null: elements without windows); `next` is asked about
    // every tag this factory does not build.
    explicit CFormElementFactory(IControlHost* host = nullptr, CElementFactory* next = nullptr)
        : m_pHost(host), m_pNext(next)
    {
    }
    bool BuildForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state,
                     bool& skipChildren) override;
    bool CloseForTag(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state) override;

    void SetNext(CElementFactory* next) { m_pNext = next; }

private:
    bool BuildForm(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state);
    bool BuildInput(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state);
    bool BuildSelect(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state);
    bool BuildTextArea(ParseNode& node, CHTMLDoc& page, CComposite*& cursor, CParseState& state);

    IControlHost* m_pHost;
    CElementFactory* m_pNext;
};

// The "id" attribute taken out of a tag's further attribute text ("" when it has none, and then
// the text is unchanged).
CString TakeIdAttribute(CString& extra);
