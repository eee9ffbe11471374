#pragma once
// CCWizardPage: the base of the program's wizard pages. Paints its side bitmap (when it has
// one) at the page's top-left corner, 80 x 140 dialog units with a sunken edge. Derived pages
// call CCWizardPage::OnInitDialog first in their own and reach their sheet through GetSheet.

#include <wx/dc.h>
#include <wx/event.h>

#include "ui/base/PropertyPage.h"

class CCWizardSheet;

class CCWizardPage : public CPropertyPage
{
public:
    CCWizardPage(UINT templateId, UINT captionId = 0, UINT bitmapId = 0);

    // The wizard that holds the page (nullptr outside one).
    CCWizardSheet* GetSheet() const;

    UINT GetBitmapId() const { return m_nBitmapId; }
    // Stores the id; a non-zero id repaints the page.
    virtual void SetBitmap(UINT id);
    // Draws bitmap `id` at (x, y) in dialog units, cut to cx x cy, with a sunken edge around
    // that rectangle. Draws nothing (and returns false) when the bitmap does not load.
    virtual bool DrawBitmap(wxDC& dc, UINT id, int x, int y, int cx, int cy);
    // What the page paints: the side bitmap when the id is not 0. True when it drew one.
    bool PaintSideBitmap(wxDC& dc);

protected:
    bool BuildPage(wxWindow* parent) override;
    BOOL OnInitDialog() override;

    UINT m_nBitmapId;
    CString m_strTemplateName;

private:
    void onPaint(wxPaintEvent& event);
};
