// page-print PAGE --pdf OUT.pdf [--paper WxH]: prints a page as the page view prints it, one PDF
// page per sheet, without a print dialog. The sheet's printable area is given in pixels at 96 per
// inch (A4 by default). Prints the number of sheets.

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "elements/HTMLDoc.h"
#include "elements/form/FormElementFactory.h"
#include "platform/core/UserPrompt.h"
#include "view/PageView.h"
#include "view/insert/PagePrinter.h"

int main(int argc, char** argv)
{
    const char* page = nullptr;
    const char* pdf = nullptr;
    int width = 794, height = 1123;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc)
            pdf = argv[++i];
        else if (std::strcmp(argv[i], "--paper") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 50 || height < 50) {
                std::fprintf(stderr, "page-print: bad paper size %s\n", argv[i]);
                return 2;
            }
        } else if (!page && argv[i][0] != '-')
            page = argv[i];
        else {
            std::fprintf(stderr, "page-print: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (!page || !pdf) {
        std::fprintf(stderr, "usage: page-print PAGE --pdf OUT.pdf [--paper WxH]\n");
        return 2;
    }
    CPageView view;
    view.Resize(800, 600);
    // Forms and their controls are built as the page editor builds them.
    CFormElementFactory forms;
    auto loaded = std::make_unique<CHTMLDoc>();
    loaded->m_pFactory = &forms;
    CString error;
    const bool read = loaded->LoadFile(page, &error);
    // What the build kept to tell goes to standard error, as a tool's message boxes do.
    CUserResult built;
    loaded->TellBuildMessages(built);
    ShowUserResult(built);
    if (!read) {
        std::fprintf(stderr, "page-print: %s: %s\n", page, error.c_str());
        return 1;
    }
    view.SetPage(std::move(loaded));
    view.SetFocus(true);

    // 72 points to the inch on the PDF page, 96 pixels in the layout.
    const double scale = 72.0 / 96.0;
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf, width * scale, height * scale);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "page-print: cannot write %s\n", pdf);
        cairo_surface_destroy(surface);
        return 1;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    int pages = 0;
    {
        CPagePrinter printer(view, page);
        pages = printer.Begin(width, height);
        for (int n = 1; n <= pages; ++n) {
            {
                CCanvas canvas(cr);
                printer.PrintPage(canvas, n);
            }
            cairo_show_page(cr);
        }
        printer.End();
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fprintf(stderr, "page-print: writing %s failed\n", pdf);
        return 1;
    }
    std::printf("%d\n", pages);
    return 0;
}
