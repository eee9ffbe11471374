/*
 * Gives a wizard page its side picture. OnInitDialog binds the paint handler once the window
 * exists and passes the id to SetBitmap, which requests a repaint. Each paint event then runs
 * PaintSideBitmap and DrawBitmap, which loads the bitmap afresh, so a changed id shows at the next
 * paint.
 */
#include "ui/base/CWizardPage.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "ui/base/BitmapResources.h"
#include "ui/base/CWizardSheet.h"

CCWizardPage::CCWizardPage(UINT templateId, UINT captionId, UINT bitmapId)
    : CPropertyPage(templateId, captionId), m_nBitmapId(bitmapId)
{
}

CCWizardSheet* CCWizardPage::GetSheet() const
{
    return dynamic_cast<CCWizardSheet*>(GetParentSheet());
}

bool CCWizardPage::BuildPage(wxWindow* parent)
{
    // A template name set by the derived page wins over the base class's way of building.
    if (!m_strTemplateName.IsEmpty()) return LoadFromXrc(parent, m_strTemplateName);
    return CPropertyPage::BuildPage(parent);
}

BOOL CCWizardPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pWnd) {
        m_pWnd->Bind(wxEVT_PAINT, &CCWizardPage::onPaint, this);
    }
    SetBitmap(m_nBitmapId);
    return TRUE;
}

void CCWizardPage::onPaint(wxPaintEvent&)
{
    // The paint DC is made even when there is no bitmap: a paint handler must create one, or
    // Windows keeps sending paint events.
    wxPaintDC dc(m_pWnd);
    PaintSideBitmap(dc);
}

void CCWizardPage::SetBitmap(UINT id)
{
    m_nBitmapId = id;
    // Id 0 is stored without a repaint, so a picture already on screen stays until something else
    // repaints the page.
    if (id != 0 && m_pWnd) m_pWnd->Refresh(true);
}

bool CCWizardPage::PaintSideBitmap(wxDC& dc)
{
    if (m_nBitmapId == 0) return false;
    return DrawBitmap(dc, m_nBitmapId, 0, 0, 80, 140);
}

bool CCWizardPage::DrawBitmap(wxDC& dc, UINT id, int x, int y, int cx, int cy)
{
    const wxBitmap bitmap = LoadBitmapResource(id);
    if (!bitmap.IsOk()) return false;
    wxPoint pos(x, y);
    wxSize size(cx, cy);
    // Without a window the dialog units are used as pixels.
    if (m_pWnd) {
        pos = m_pWnd->ConvertDialogToPixels(pos);
        size = m_pWnd->ConvertDialogToPixels(size);
    }
    // The bitmap's top-left part, unstretched.
    wxMemoryDC mem;
    mem.SelectObjectAsSource(bitmap);
    // Copies no more than the bitmap has: with a 120-pixel-wide area and a 100-pixel bitmap, 100
    // columns are copied, while the edge below still spans 120.
    dc.Blit(pos.x, pos.y, std::min(size.x, bitmap.GetWidth()), std::min(size.y, bitmap.GetHeight()), &mem, 0, 0);
    mem.SelectObject(wxNullBitmap);

    // Sunken edge: shadow on the top and left, light on the bottom and right.
    const wxRect r(pos, size);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetLeft(), r.GetBottom());
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
    // DrawLine leaves out its end point, hence the + 1 to include the bottom-right corner pixel.
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    dc.SetPen(wxNullPen);
    return true;
}
