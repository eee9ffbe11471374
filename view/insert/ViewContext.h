#pragma once
// What the last right press or double click in a page view found: the element under the pointer
// (the context element) and the node the chosen command is to act on (the context target). The
// menu commands run after their menu closed, so they read these, not the pointer. Both hold a
// reference to their node: a node an edit took out of the page lives on until it is let go here.

#include "elements/HtmlNode.h"
#include "platform/core/RefCounted.h"

class CPageView;

// Whether the node is part of the view's page (also inside a table cell of it); a node an edit
// took out, or one of another page, is not.
bool IsInViewPage(CPageView& view, const CHtmlNode* node);

class CViewContext
{
public:
    static CViewContext& Get();
    ~CViewContext() { Clear(); }

    CHtmlNode* GetElement() const { return m_pElement.get(); }
    CHtmlNode* GetTarget() const { return m_pTarget.get(); }
    void SetElement(CHtmlNode* element) { m_pElement.reset(element); }
    void SetTarget(CHtmlNode* target) { m_pTarget.reset(target); }
    void Clear()
    {
        SetElement(nullptr);
        SetTarget(nullptr);
    }

    // Set while the table menu is tracked: a further right press then only clears the selection.
    bool m_bMenuOpen = false;

private:
    CRefPtr<CHtmlNode> m_pElement;
    CRefPtr<CHtmlNode> m_pTarget;
};
