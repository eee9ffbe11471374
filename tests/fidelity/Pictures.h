#pragma once
// Chromium's pictures of local pages, all drawn by one headless browser (tests/support/chromium.py),
// and their comparison.

#include <gd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "tests/support/GoldenFile.h"
#include "tests/support/TestSupport.h"

namespace pictures {

struct Request
{
    std::string page;
    std::string png;
    bool fresh = false; // draw it even when the cache holds a picture of the same page
};

inline std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Draws every page at `width` x `height` into its png; returns the driver's report (a JSON text
// with the pictures taken from the cache and the errors). A picture that could not be drawn is
// missing afterwards.
inline std::string Draw(const std::vector<Request>& requests, const std::string& workFolder, int width = 1024,
                        int height = 3000)
{
    // A few windows at once: drawing is the renderers' work, each on a core of its own.
    const int tabs = std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 4);
    std::string list = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
                       ", \"tabs\": " + std::to_string(tabs) + ", \"pages\": [";
    for (size_t i = 0; i < requests.size(); ++i) {
        std::remove(requests[i].png.c_str()); // an earlier picture must not pass for this one
        list += (i ? ",\n" : "\n") + std::string("{\"page\": ") + JsonString(requests[i].page) +
                ", \"png\": " + JsonString(requests[i].png) + ", \"fresh\": " + (requests[i].fresh ? "true" : "false") +
                "}";
    }
    list += "]}\n";
    const std::string in = workFolder + "pictures.json", out = workFolder + "pictures-out.json";
    WriteWholeFile(CString(in.c_str()), list);
    std::string log;
    RunCommand("/usr/bin/python3 '" + std::string(SourceDir().str()) + "tests/support/chromium.py' pictures '" + in +
                   "' '" + out + "' 2>&1",
               &log);
    const std::string report = ReadBytes(CString(out.c_str()));
    return report.empty() ? "the picture driver gave no report: " + log : report;
}

struct GdImageDeleter
{
    void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using Image = std::unique_ptr<gdImage, GdImageDeleter>;

inline Image ReadPng(const std::string& bytes)
{
    if (bytes.empty()) return nullptr;
    return Image(gdImageCreateFromPngPtr(static_cast<int>(bytes.size()), const_cast<char*>(bytes.data())));
}

// The number of pixels that differ between two png files (all of them when the sizes differ;
// -1 when one cannot be read).
inline long DifferentPixels(const std::string& pngA, const std::string& pngB)
{
    const std::string bytesA = ReadBytes(CString(pngA.c_str())), bytesB = ReadBytes(CString(pngB.c_str()));
    if (!bytesA.empty() && bytesA == bytesB) return 0;
    const Image a = ReadPng(bytesA), b = ReadPng(bytesB);
    if (!a || !b) return -1;
    if (gdImageSX(a.get()) != gdImageSX(b.get()) || gdImageSY(a.get()) != gdImageSY(b.get()))
        return static_cast<long>(gdImageSX(a.get())) * gdImageSY(a.get());
    long count = 0;
    for (int y = 0; y < gdImageSY(a.get()); ++y)
        for (int x = 0; x < gdImageSX(a.get()); ++x)
            if (gdImageGetTrueColorPixel(a.get(), x, y) != gdImageGetTrueColorPixel(b.get(), x, y)) ++count;
    return count;
}

} // namespace pictures
