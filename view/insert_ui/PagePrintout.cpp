/*
 * Prints and previews the page by drawing each sheet into a cairo image and putting that image on
 * the toolkit's device context as a bitmap. OnPreparePrinting has to run first: it derives the
 * sheet size and starts the page printer, whose page count then bounds GetPageInfo, HasPage and
 * OnPrintPage. OnEndPrinting releases that printer. Print jobs share one static set of printer
 * settings, which a successful print updates.
 */
#include "view/insert_ui/PagePrintout.h"

#include <cairo.h>

#include <algorithm>

#include <wx/dc.h>
#include <wx/image.h>

#include "platform/core/wx/WxText.h"
#include "platform/gfx/Canvas.h"
#include "view/PageView.h"
#include "view/insert/InsertCommandIds.h"
#include "view/insert/PagePrinter.h"

namespace {

// Sheets are drawn at three times the layout's 96 pixels per inch: sharp on paper, and the same
// layout as on screen.
constexpr int kSheetScale = 3;

wxImage RenderSheet(CPagePrinter& printer, const wxSize& sheet, int page)
{
    const int w = sheet.x * kSheetScale, h = sheet.y * kSheetScale;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kSheetScale, kSheetScale);
    {
        // The canvas draws through `cr`, so this block ends its life before the context is
        // destroyed.
        CCanvas canvas(cr);
        printer.PrintPage(canvas, page);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly, or pending drawing could be
    // missing.
    cairo_surface_flush(surface);
    wxImage image(w, h, false);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* out = image.GetData();
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride because cairo may pad them. An RGB24 pixel is a native-endian
        // 32-bit value with red in bits 16 to 23, so shifts work in either byte order: 0x00FF8000
        // gives 255, 128, 0.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x, out += 3) {
            const std::uint32_t pixel = row[x];
            out[0] = static_cast<unsigned char>(pixel >> 16);
            out[1] = static_cast<unsigned char>(pixel >> 8);
            out[2] = static_cast<unsigned char>(pixel);
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

CPagePrintout::CPagePrintout(CPageView& view, const CString& path)
    : wxPrintout(ToWx(path.IsEmpty() ? CString("Page") : path)), m_view(view), m_strPath(path)
{
}

CPagePrintout::~CPagePrintout()
{
    if (m_printer) m_printer->End();
}

void CPagePrintout::OnPreparePrinting()
{
    int w = 0, h = 0, ppiX = 0, ppiY = 0;
    GetPageSizePixels(&w, &h);
    GetPPIPrinter(&ppiX, &ppiY);
    if (ppiX <= 0) ppiX = CCanvas::kPixelsPerInch;
    if (ppiY <= 0) ppiY = CCanvas::kPixelsPerInch;
    // Multiplying before dividing keeps the precision: 4800 device pixels at 600 per inch give
    // 4800 * 96 / 600 = 768. The lower bound of 1 keeps the image from having an empty side.
    m_sheet = wxSize(std::max(1, w * CCanvas::kPixelsPerInch / ppiX), std::max(1, h * CCanvas::kPixelsPerInch / ppiY));
    if (m_printer) m_printer->End();
    m_printer = std::make_unique<CPagePrinter>(m_view, m_strPath);
    m_nPages = m_printer->Begin(m_sheet.x, m_sheet.y);
}

void CPagePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = std::max(1, m_nPages);
}

bool CPagePrintout::HasPage(int page)
{
    // With no pages GetPageInfo still reports 1 to 1, but page 1 is refused here.
    return page >= 1 && page <= m_nPages;
}

bool CPagePrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || !m_printer || !HasPage(page)) return false;
    const wxImage image = RenderSheet(*m_printer, m_sheet, page);
    // Scales the device context so that the enlarged bitmap fits the page at any device
    // resolution.
    FitThisSizeToPage(wxSize(image.GetWidth(), image.GetHeight()));
    dc->DrawBitmap(wxBitmap(image), 0, 0);
    return true;
}

void CPagePrintout::OnEndPrinting()
{
    if (m_printer) m_printer->End();
    // Dropping the printer keeps the destructor from ending it again.
    m_printer.reset();
}

wxPrintData& PagePrintData()
{
    static wxPrintData data;
    return data;
}

bool PrintPageView(wxWindow* parent, CPageView& view, const CString& path)
{
    wxPrintDialogData dialogData(PagePrintData());
    wxPrinter printer(&dialogData);
    CPagePrintout printout(view, path);
    const bool printed = printer.Print(parent, &printout, true);
    // The next print starts from the printer and the settings chosen now.
    if (printed) PagePrintData() = printer.GetPrintDialogData().GetPrintData();
    return printed;
}

void PreviewPageView(wxWindow* parent, CPageView& view, const CString& path)
{
    // The preview owns both printouts: the first draws the preview, the second prints from its
    // frame. Deleting the preview deletes them too.
    auto* preview = new wxPrintPreview(new CPagePrintout(view, path), new CPagePrintout(view, path));
    if (!preview->IsOk()) {
        delete preview;
        return;
    }
    auto* frame = new wxPreviewFrame(preview, parent, "Print Preview");
    frame->Initialize();
    frame->Show();
}

CPageCommandList GetPrintCommands(std::function<wxWindow*()> parent, std::function<CString(const CPageView&)> path)
{
    // The callbacks are captured by value, so the commands can outlive this call; an unset one
    // yields an empty path or a null parent.
    auto pathOf = [path](const CPageView& view) { return path ? path(view) : CString(); };
    auto window = [parent] { return parent ? parent() : nullptr; };
    // Printing changes nothing: also a display-only page prints.
    return {
        {InsertCmd::FilePrint, [=](CPageView& view) { PrintPageView(window(), view, pathOf(view)); }, nullptr},
        {InsertCmd::FilePrintPreview, [=](CPageView& view) { PreviewPageView(window(), view, pathOf(view)); }, nullptr},
    };
}
