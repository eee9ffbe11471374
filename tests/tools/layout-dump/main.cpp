// layout-dump PAGE --width N [--png OUT.png]: lays a page out at a width and prints its lines and
// boxes; with --png the laid-out page is drawn into a picture as well.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "elements/Page.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "platform/core/UserPrompt.h"
#include "platform/imaging/ImageFile.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ImageRef.h"
#include "view/LineList.h"

int main(int argc, char** argv)
{
    const char* page = nullptr;
    const char* png = nullptr;
    int width = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            png = argv[++i];
        else if (!page && argv[i][0] != '-')
            page = argv[i];
        else {
            std::fprintf(stderr, "layout-dump: unknown argument \"%s\"\n", argv[i]);
            return 2;
        }
    }
    if (!page || width < 1) {
        std::fprintf(stderr, "usage: layout-dump PAGE --width N [--png OUT.png]\n");
        return 2;
    }
    // The same fonts as the tests, so a dump can be compared with the golden files.
    if (!std::getenv("FONTCONFIG_FILE")) setenv("FONTCONFIG_FILE", TW_SOURCE_DIR "/tests/fixtures/gfx/fonts.conf", 1);

    CHTMLDoc doc;
    CString error;
    const bool read = doc.LoadFile(page, &error);
    // What the build kept to tell goes to standard error, as a tool's message boxes do.
    doc.TellBuildMessages(MessageBoxPrompt());
    if (!read) {
        std::fprintf(stderr, "layout-dump: %s\n", static_cast<const char*>(error));
        return 1;
    }
    // Pictures are measured from their files beside the page.
    std::string folder = page;
    folder = folder.substr(0, folder.find_last_of('/') + 1);
    SetImageSizeResolver(PictureSizesBeside(folder));
    CImageSite site;
    site.m_resolve = [folder](const CString& src) {
        return src.GetLength() > 0 && src[0] == '/' ? src : CString((folder + std::string(src)).c_str());
    };
    SetImageSite(site);
    CCanvas measure;
    CLineList list;
    LayoutInto(doc, list, measure, width);
    std::fputs(DumpLineList(list).c_str(), stdout);

    if (png) {
        CRasterImage image(width, std::max(1, list.m_nContentHeight));
        CCanvas canvas(image);
        PaintPageBackground(doc, canvas, RECT{0, 0, width, image.Height()});
        PaintLines(list, canvas, RECT{0, 0, width, image.Height()});
        if (SaveImageFile(png, image, kImageFormatPng) != 1) {
            std::fprintf(stderr, "layout-dump: cannot write \"%s\"\n", png);
            return 1;
        }
    }
    return 0;
}
