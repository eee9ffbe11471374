#include "view/insert/PagePrinter.h"

#include <algorithm>

#include "elements/HTMLDoc.h"
#include "platform/gfx/Canvas.h"
#include "view/ElementLayout.h"
#include "view/FormControlPaint.h"
#include "view/PageView.h"

LOGFONT PrintHeaderFont()
{
    LOGFONT font;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = FF_SWISS;
    // The size of the desktop's icon titles (9 points) at the printer's resolution.
    font.lfHeight = -std::abs(MulDiv(-12, CCanvas::kPixelsPerInch, 72) + 1);
    SetFaceName(font, "Arial");
    return font;
}

CPagePrinter::CPagePrinter(CPageView& view, const CString& path) : m_view(view)
{
    m_strTitle = view.GetPage().m_strTitle;
    m_strTitle.Trim();
    if (m_strTitle.IsEmpty()) {
        const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
        m_strTitle = path.Mid(slash + 1);
    }
}

CPagePrinter::~CPagePrinter()
{
    End();
}

int CPagePrinter::Begin(int width, int height)
{
    m_bPrinting = true;
    m_nWidth = std::max(1, width);
    m_nHeight = std::max(1, height);
    m_caret = m_view.GetCaretElementPos();
    m_view.ClearSelection();

    CCanvas& canvas = m_view.GetMeasureCanvas();
    {
        const CPrintingControls printing;
        LayoutInto(m_view.GetPage(), m_lines, canvas, m_nWidth - m_nWidth / 10);
    }

    canvas.SelectFont(PrintHeaderFont());
    const SIZE title = canvas.GetTextExtentUtf8(m_strTitle.IsEmpty() ? CString(" ") : m_strTitle);
    m_nHeaderFooter = std::min(6 * static_cast<int>(title.cy), m_nHeight / 2);
    const int band = std::max(1, m_nHeight - m_nHeaderFooter);
    const int content = std::max(1, m_lines.m_nContentHeight);
    m_breaks.assign(1, 0);
    while (m_breaks.back() < content) {
        const int start = m_breaks.back();
        int next = start + band;
        // The first line that starts in the band but ends below it opens the next band, unless
        // it is taller than a band itself (then it is cut).
        for (const auto& line : m_lines.GetLines()) {
            const int top = line->GetTop(), bottom = top + line->m_nHeight;
            if (top > start && top < next && bottom > next) {
                next = top;
                break;
            }
        }
        m_breaks.push_back(std::min(next, content));
    }
    m_nPages = static_cast<int>(m_breaks.size()) - 1;
    return m_nPages;
}

bool CPagePrinter::PrintPage(CCanvas& canvas, int page)
{
    if (!m_bPrinting || page < 1 || page > m_nPages) return false;
    const int half = m_nHeaderFooter / 2;
    const int top = m_breaks[static_cast<std::size_t>(page - 1)], bottom = m_breaks[static_cast<std::size_t>(page)];

    // A sheet of paper is white, whatever the page's background.
    canvas.SetViewportOrg(0, 0);
    canvas.SetClipRect(nullptr);
    canvas.FillRect(RECT{0, 0, m_nWidth, m_nHeight}, RGB(255, 255, 255));

    canvas.SelectFont(PrintHeaderFont());
    canvas.SetTextColor(RGB(0, 0, 0));
    canvas.SetBkMode(TRANSPARENT);
    canvas.DrawTextUtf8(m_strTitle, RECT{0, 0, m_nWidth, half}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CString footer;
    footer.Format("Page %d", page);
    canvas.DrawText(footer, RECT{0, m_nHeight - half, m_nWidth, m_nHeight}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    // The band's lines, shifted below the header and clipped to the band.
    canvas.SetViewportOrg(0, half - top);
    const RECT rect{0, top, m_nWidth, bottom};
    canvas.SetClipRect(&rect);
    {
        const CPrintingControls printing;
        PaintLines(m_lines, canvas, rect, true);
    }
    canvas.SetClipRect(nullptr);
    canvas.SetViewportOrg(0, 0);
    return true;
}

void CPagePrinter::End()
{
    if (!m_bPrinting) return;
    m_bPrinting = false;
    m_lines.RemoveAll();
    // Tables keep their geometry in their elements: the screen layout is made again.
    m_view.RelayoutKeepCaret();
    if (m_caret.IsSet() && m_view.PlaceCaret(m_caret)) m_view.ShowCaret();
}
