#pragma once
// The site designer's side of closing its document: the application decides, when the Build
// Web document goes, whether the changed page tree is written out and its pages regenerated; the
// designer's view answers through this interface.

#include "platform/core/WinTypes.h"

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
