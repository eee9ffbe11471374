#pragma once
// What closing a style-selection or site-designer document decides: a changed site tree is
// written out and its pages regenerated, unless the whole program is closing.

#include "platform/core/WinTypes.h"

// The site designer's side of that decision; the designer's view implements it.
class ISiteDesignerClose
{
public:
    virtual ~ISiteDesignerClose() = default;
    // Set by every change of the page tree.
    virtual bool IsTreeModified() const = 0;
    // A style application still waiting to be done.
    virtual bool IsApplyPending() const = 0;
    virtual void ClearApplyPending() = 0;
    // Applies the web's style sheet (all pages regenerated when `allPages`).
    virtual void ApplyStyleSheet(BOOL allPages, BOOL force) = 0;
};

// Runs before the document goes. `designer` is the document's first view when that is the site
// designer, else null; `programClosing` is the main frame's closing flag.
void PrepareDocumentClose(ISiteDesignerClose* designer, bool programClosing);
