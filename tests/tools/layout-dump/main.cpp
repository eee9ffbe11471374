// layout-dump PAGE --width N [--png OUT.png]: lays a page out at a width and prints its lines and
// boxes; with --png the laid-out page is drawn into a picture as well.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "elements/HTMLDoc.h"
#include "platform/core/Paths.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/RasterImage.h"
#include "platform/core/UserPrompt.h"
#include "tests/tools/layout-dump/LayoutDump.h"
#include "view/ElementLayout.h"
#include "view/ImageRef.h"
#include "view/LineList.h"

namespace {

// A drawing surface holds at most 32767 pixels a side, and a long manual is laid out taller than
// that: the page is drawn a band at a time and its rows streamed into the picture.
constexpr int kBandHeight = 8192;

bool WritePagePng(const char* path, const CHTMLDoc& doc, const CLineList& list, int width, int height)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(width) * 3);
        for (int top = 0; ok && top < height; top += kBandHeight) {
            const int bandHeight = std::min(kBandHeight, height - top);
            CRasterImage band(width, bandHeight);
            if (band.IsNull()) {
                ok = false;
                break;
            }
            CCanvas canvas(band);
            canvas.SetViewportOrg(0, -top);
            const RECT area{0, top, width, top + bandHeight};
            PaintPageBackground(doc, canvas, area);
            PaintLines(list, canvas, area);
            for (int y = 0; y < bandHeight; ++y) {
                const std::uint32_t* pixels = band.Row(y);
                for (int x = 0; x < width; ++x) {
                    row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(pixels[x] >> 16);
                    row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(pixels[x] >> 8);
                    row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixels[x]);
                }
                png_write_row(png, row.data());
            }
        }
        if (ok) png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

} // namespace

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
    if (!std::getenv("FONTCONFIG_FILE")) {
        const char* source = std::getenv("TW_SOURCE_DIR");
        const CString top = source && *source ? CString(source) : ProgramFolder() + TW_SOURCE_FROM_TOOL;
        setenv("FONTCONFIG_FILE", (AddTrailingSlash(top) + "tests/fixtures/gfx/fonts.conf").c_str(), 1);
    }

    CHTMLDoc doc;
    CString error;
    const bool read = doc.LoadFile(page, &error);
    // What the build kept to tell goes to standard error, as a tool's message boxes do.
    CUserResult built;
    doc.TellBuildMessages(built);
    ShowUserResult(built);
    if (!read) {
        std::fprintf(stderr, "layout-dump: %s\n", static_cast<const char*>(error));
        return 1;
    }
    // Pictures are measured from their files beside the page.
    std::string folder = page;
    folder = folder.substr(0, folder.find_last_of('/') + 1);
    const CPicturesBesideHost host(folder);
    doc.SetLayoutHost(&host);
    CCanvas measure;
    CLineList list;
    LayoutInto(doc, list, measure, width);
    std::fputs(DumpLineList(list).c_str(), stdout);

    if (png && !WritePagePng(png, doc, list, width, std::max(1, list.m_nContentHeight))) {
        std::fprintf(stderr, "layout-dump: cannot write \"%s\"\n", png);
        return 1;
    }
    return 0;
}
