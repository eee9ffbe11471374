#include "platform/imaging/ImageFile.h"

#include <gd.h>

#include <algorithm>
#include <iterator>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/imaging/GdOnDemand.h"

namespace {

// Pictures are refused above this many pixels or this many bytes: the program's images are
// buttons, banners and page pictures, and a damaged header must not make us allocate gigabytes.
constexpr long long kMaxPixels = 25LL * 1000 * 1000;
constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

void QuietGdMessages(int, const char*, va_list) {}

// The decoders report damage on their own error channel; we report it to our callers instead.
void InstallQuietErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { gdSetErrorMethod(QuietGdMessages); });
}

struct GdImageDeleter
{
    void operator()(gdImagePtr im) const { gdImageDestroy(im); }
};
using GdImage = std::unique_ptr<gdImage, GdImageDeleter>;

const unsigned char* Bytes(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

bool Fail(CString* error, const char* reason)
{
    if (error) *error = reason;
    return false;
}

unsigned Le16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}
unsigned Be16(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}
unsigned long Be32(const unsigned char* p)
{
    return (static_cast<unsigned long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool CheckSize(ImageFileInfo& info, CString* error)
{
    if (info.width <= 0 || info.height <= 0) return Fail(error, "The image has no pixels.");
    if (info.width > CRasterImage::kMaxSide || info.height > CRasterImage::kMaxSide ||
        static_cast<long long>(info.width) * info.height > kMaxPixels)
        return Fail(error, "The image is too large.");
    return true;
}

bool GifHeader(std::string_view s, ImageFileInfo& info, CString* error)
{
    if (s.size() < 13) return Fail(error, "The GIF file is truncated.");
    const unsigned char* b = Bytes(s);
    info.format = kImageFormatGif;
    info.width = static_cast<int>(Le16(b + 6));
    info.height = static_cast<int>(Le16(b + 8));
    return CheckSize(info, error);
}

// Skips a chain of data sub-blocks; false when the file ends before its terminator.
bool SkipSubBlocks(std::string_view s, std::size_t& pos)
{
    const unsigned char* b = Bytes(s);
    for (;;) {
        if (pos >= s.size()) return false;
        std::size_t n = b[pos++];
        if (n == 0) return true;
        pos += n;
    }
}

// Walks the GIF's blocks up to the end of the first picture, so that a file cut short anywhere
// before it is complete is refused rather than decoded as far as it goes.
bool GifStructure(std::string_view s, CString* error)
{
    const unsigned char* b = Bytes(s);
    std::size_t pos = 13;
    if (b[10] & 0x80) pos += 3u * (1u << ((b[10] & 7) + 1));
    for (;;) {
        if (pos >= s.size()) return Fail(error, "The GIF file is truncated.");
        unsigned char block = b[pos++];
        if (block == 0x21) {
            ++pos; // extension label
            if (!SkipSubBlocks(s, pos)) return Fail(error, "The GIF file is truncated.");
        } else if (block == 0x2C) {
            if (pos + 10 > s.size()) return Fail(error, "The GIF file is truncated.");
            unsigned width = Le16(b + pos + 4), height = Le16(b + pos + 6);
            unsigned char packed = b[pos + 8];
            if (width == 0 || height == 0) return Fail(error, "The GIF file is damaged.");
            pos += 9;
            if (packed & 0x80) pos += 3u * (1u << ((packed & 7) + 1));
            if (pos >= s.size()) return Fail(error, "The GIF file is truncated.");
            unsigned char codeSize = b[pos++];
            if (codeSize < 1 || codeSize > 11) return Fail(error, "The GIF file is damaged.");
            if (!SkipSubBlocks(s, pos)) return Fail(error, "The GIF file is truncated.");
            return true;
        } else
            return Fail(error, "The GIF file is damaged.");
    }
}

bool IsJpegFrameMarker(unsigned char m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool JpegHeader(std::string_view s, ImageFileInfo& info, CString* error)
{
    const unsigned char* b = Bytes(s);
    info.format = kImageFormatJpeg;
    std::size_t pos = 2;
    for (;;) {
        if (pos >= s.size()) return Fail(error, "The JPEG file is truncated.");
        if (b[pos] != 0xFF) return Fail(error, "The JPEG file is damaged.");
        while (pos < s.size() && b[pos] == 0xFF)
            ++pos;
        if (pos >= s.size()) return Fail(error, "The JPEG file is truncated.");
        unsigned char marker = b[pos++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return Fail(error, "The JPEG file is damaged.");
        if (pos + 2 > s.size()) return Fail(error, "The JPEG file is truncated.");
        std::size_t length = Be16(b + pos);
        if (length < 2) return Fail(error, "The JPEG file is damaged.");
        if (pos + length > s.size()) return Fail(error, "The JPEG file is truncated.");
        if (IsJpegFrameMarker(marker)) {
            if (length < 8) return Fail(error, "The JPEG file is damaged.");
            info.height = static_cast<int>(Be16(b + pos + 3));
            info.width = static_cast<int>(Be16(b + pos + 5));
            return CheckSize(info, error);
        }
        pos += length;
    }
}

// Walks the JPEG's segments and the entropy-coded data after each scan header up to the end
// marker. The decoder only warns about a stream that stops early and fills the rest with grey;
// a file cut short is refused here instead.
bool JpegStructure(std::string_view s, CString* error)
{
    const unsigned char* b = Bytes(s);
    std::size_t pos = 2;
    for (;;) {
        while (pos < s.size() && b[pos] == 0xFF)
            ++pos;
        if (pos >= s.size()) return Fail(error, "The JPEG file is truncated.");
        unsigned char marker = b[pos++];
        if (marker == 0xD9) return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (pos + 2 > s.size()) return Fail(error, "The JPEG file is truncated.");
        std::size_t length = Be16(b + pos);
        if (length < 2) return Fail(error, "The JPEG file is damaged.");
        if (pos + length > s.size()) return Fail(error, "The JPEG file is truncated.");
        pos += length;
        if (marker == 0xDA) {
            // Entropy-coded data: runs until a marker other than a stuffed 0xFF00 or a restart.
            for (;;) {
                const void* ff = std::memchr(b + pos, 0xFF, s.size() - pos);
                if (!ff) return Fail(error, "The JPEG file is truncated.");
                pos = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - b);
                if (pos + 1 >= s.size()) return Fail(error, "The JPEG file is truncated.");
                unsigned char next = b[pos + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF)
                    pos += next == 0xFF ? 1 : 2;
                else
                    break;
            }
        }
        if (pos >= s.size()) return Fail(error, "The JPEG file is truncated.");
        if (b[pos] != 0xFF) return Fail(error, "The JPEG file is damaged.");
    }
}

bool PngHeader(std::string_view s, ImageFileInfo& info, CString* error)
{
    info.format = kImageFormatPng;
    if (s.size() < 33) return Fail(error, "The PNG file is truncated.");
    const unsigned char* b = Bytes(s);
    if (Be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) return Fail(error, "The PNG file is damaged.");
    unsigned long width = Be32(b + 16), height = Be32(b + 20);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return Fail(error, "The image is too large.");
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    return CheckSize(info, error);
}

bool ReadImageBytes(const CString& path, std::string& bytes, CString* error)
{
    CString resolved;
    long long size = 0, mtime = 0;
    if (path.IsEmpty() || !ResolvePath(path, resolved) || !GetFileInfo(resolved, size, mtime))
        return Fail(error, "The image file cannot be found.");
    if (size > kMaxFileBytes) return Fail(error, "The image file is too large.");
    if (!ReadWholeFile(resolved, bytes)) return Fail(error, "The image file cannot be read.");
    return true;
}

std::uint32_t Pack(int r, int g, int b)
{
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// One pixel of a decoded picture: its colour and gd's alpha (0 opaque .. 127 clear). The
// transparent entry of a palette picture, or the transparent colour of a true-colour one, is clear.
struct GdPixel
{
    int r, g, b, a;
};

GdPixel PixelAt(gdImagePtr im, int x, int y)
{
    if (gdImageTrueColor(im)) {
        const int c = im->tpixels[y][x];
        int a = gdTrueColorGetAlpha(c);
        if (im->transparent >= 0 && (c & 0xFFFFFF) == (im->transparent & 0xFFFFFF)) a = gdAlphaTransparent;
        return {gdTrueColorGetRed(c), gdTrueColorGetGreen(c), gdTrueColorGetBlue(c), a};
    }
    const int i = im->pixels[y][x];
    const int a = i == im->transparent ? gdAlphaTransparent : im->alpha[i];
    return {im->red[i], im->green[i], im->blue[i], a};
}

// gd's 7-bit alpha and the 8-bit opacity kept beside the image; each undoes the other exactly.
int OpacityFromGd(int a)
{
    return ((gdAlphaMax - a) * 255 + gdAlphaMax / 2) / gdAlphaMax;
}
int GdFromOpacity(int opacity)
{
    return gdAlphaMax - (opacity * gdAlphaMax + 127) / 255;
}

// A colour over white at an opacity of 0..255.
std::uint32_t OverWhite(std::uint32_t colour, int opacity)
{
    auto over = [opacity](std::uint32_t v) { return (v * opacity + 255 * (255 - opacity) + 127) / 255; };
    return Pack(int(over((colour >> 16) & 0xFF)), int(over((colour >> 8) & 0xFF)), int(over(colour & 0xFF)));
}

int ColourDistance(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

// `preferred` unless a visible colour has it, else a colour no visible pixel has, chosen far
// from `awayFrom` (a colour about to be drawn: the edges of drawn text blend into its neighbours).
std::uint32_t UnusedColour(const std::unordered_map<std::uint32_t, int>& used, std::uint32_t preferred,
                           std::int64_t awayFrom = -1)
{
    auto fits = [&](std::uint32_t v) {
        return !used.count(v) && (awayFrom < 0 || ColourDistance(v, std::uint32_t(awayFrom)) > 96);
    };
    if (fits(preferred)) return preferred;
    if (fits(0xFF00FF)) return 0xFF00FF;
    if (fits(0x00FF00)) return 0x00FF00;
    // A walk through the colour cube in big steps: at most 257 colours are taken.
    std::uint32_t v = 0x5A17C3;
    for (int i = 0; i < 1 << 24; ++i, v = (v + 0x9E3779) & 0xFFFFFF)
        if (fits(v)) return v;
    return v;
}

std::uint32_t ToPixel(COLORREF c)
{
    return Pack(int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c)));
}
COLORREF ToColorRef(std::uint32_t v)
{
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Copies a decoded picture. Without `transparency` GIF pictures keep their palette colours
// everywhere and the others show over white; with it, see also ImageTransparency.
bool CopyFromGd(gdImagePtr im, bool gif, CRasterImage& image, ImageTransparency* transparency)
{
    const int width = gdImageSX(im), height = gdImageSY(im);
    CRasterImage out(width, height);
    if (out.IsNull()) return false;

    bool clear = false, partial = false;
    std::uint32_t firstClear = 0;
    std::unordered_map<std::uint32_t, int> visible; // palette pictures only: at most 256
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const GdPixel p = PixelAt(im, x, y);
            if (p.a == 0) {
                if (!gdImageTrueColor(im)) visible.try_emplace(Pack(p.r, p.g, p.b), 0);
                continue;
            }
            if (!clear) firstClear = Pack(p.r, p.g, p.b);
            clear = true;
            if (p.a < gdAlphaTransparent) partial = true;
        }
    }
    enum class Mode { Palette, OverWhite, Keyed, Alpha } mode = gif ? Mode::Palette : Mode::OverWhite;
    std::uint32_t key = 0;
    if (transparency) {
        *transparency = ImageTransparency();
        if (clear && !partial && !gdImageTrueColor(im)) {
            mode = Mode::Keyed;
            key = UnusedColour(visible, firstClear);
            transparency->keyed = true;
            transparency->key = ToColorRef(key);
        } else if (clear) {
            mode = Mode::Alpha;
            transparency->loaded.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        }
    }
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = out.Row(y);
        for (int x = 0; x < width; ++x) {
            const GdPixel p = PixelAt(im, x, y);
            const std::uint32_t colour = Pack(p.r, p.g, p.b);
            const int opacity = OpacityFromGd(p.a);
            switch (mode) {
            case Mode::Palette: row[x] = colour; break;
            case Mode::Keyed: row[x] = p.a ? key : colour; break;
            case Mode::Alpha:
                transparency->loaded[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)] = (std::uint32_t(opacity) << 24) | colour;
                row[x] = OverWhite(colour, opacity);
                break;
            case Mode::OverWhite: row[x] = OverWhite(colour, opacity); break;
            }
        }
    }
    out.MarkDirty();
    image = std::move(out);
    return true;
}

// The colour and opacity (0 clear .. 255 opaque) each pixel is written with; false when every
// pixel is opaque.
bool WrittenPixels(const CRasterImage& image, const ImageTransparency& transparency, CRasterImage& colours,
                   std::vector<std::uint8_t>& opacity)
{
    if (!transparency.Any()) return false;
    const int width = image.Width(), height = image.Height();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const bool alpha = transparency.loaded.size() == count;
    if (!transparency.keyed && !alpha) return false;
    colours = image;
    opacity.assign(count, 255);
    const std::uint32_t key = ToPixel(transparency.key);
    bool any = false;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = colours.Row(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + std::size_t(x);
            const std::uint32_t now = row[x] & 0xFFFFFF;
            if (alpha) {
                const std::uint32_t was = transparency.loaded[at];
                const int wasOpacity = int(was >> 24);
                // A pixel nobody drew on goes back as it was read; one drawn on is opaque.
                if (wasOpacity < 255 && OverWhite(was & 0xFFFFFF, wasOpacity) == now) {
                    row[x] = was & 0xFFFFFF;
                    opacity[at] = static_cast<std::uint8_t>(wasOpacity);
                }
            } else if (now == key) {
                opacity[at] = 0;
            }
            any = any || opacity[at] < 255;
        }
    }
    if (any) colours.MarkDirty();
    return any;
}

GdImage TrueColourCopy(const CRasterImage& image)
{
    GdImage im(gdImageCreateTrueColor(image.Width(), image.Height()));
    if (!im) return im;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            std::uint32_t v = row[x];
            im->tpixels[y][x] = gdTrueColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
        }
    }
    return im;
}

// The colours of a palette picture, numbered in the order they are first met, found again
// without a map: a button whose smoothed text lies over a shaded face has more colours than a
// palette holds, and finding that out in a map of every colour cost more than drawing it.
class CPaletteTable
{
public:
    explicit CPaletteTable(std::size_t most) : m_most(most)
    {
        std::fill(std::begin(m_slots), std::end(m_slots), kEmpty);
    }

    // The entry of `colour` (0xRRGGBB), added when it is new; -1 when it would be one too many.
    int IndexOf(std::uint32_t colour)
    {
        std::size_t at = (colour * 0x9E3779B1u) >> 22;
        while (m_slots[at] != kEmpty) {
            if (m_slots[at] == colour) return m_index[at];
            at = (at + 1) & (kSlots - 1);
        }
        if (m_colours.size() >= m_most) return -1;
        m_slots[at] = colour;
        m_index[at] = static_cast<std::uint16_t>(m_colours.size());
        m_colours.push_back(colour);
        return m_index[at];
    }
    // The palette's entries in order, each given its colour in `pal` (a new palette picture).
    bool Allocate(gdImagePtr pal) const
    {
        for (const std::uint32_t colour : m_colours)
            if (gdImageColorAllocate(pal, int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)) <
                0)
                return false;
        return true;
    }

private:
    static constexpr std::size_t kSlots = 1024; // a quarter full at most: the probes stay short
    static_assert(gdMaxColors * 4 <= kSlots);
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu; // no colour: the alpha byte is masked off
    std::size_t m_most;
    std::uint32_t m_slots[kSlots];
    std::uint16_t m_index[kSlots];
    std::vector<std::uint32_t> m_colours;
};

// A palette chosen by median cut for a picture of more colours than `entries`, without
// dithering (which would speckle the flat areas of buttons).
GdImage ChosenPalette(const CRasterImage& image, int entries)
{
    GdImage trueColour = TrueColourCopy(image);
    if (!trueColour) return trueColour;
    gdImageTrueColorToPaletteSetMethod(trueColour.get(), GD_QUANT_JQUANT, 0);
    return GdImage(gdImageCreatePaletteFromTrueColor(trueColour.get(), 0, entries));
}

// The palette picture of `image`, its pixels that `isClear` names left out (at entry 0): its
// colours kept exactly when there are at most `most`; null when there are more.
template <typename IsClear> GdImage ExactPalette(const CRasterImage& image, std::size_t most, IsClear isClear)
{
    GdImage pal(gdImageCreate(image.Width(), image.Height()));
    if (!pal) return pal;
    CPaletteTable table(most);
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint32_t* row = image.Row(y);
        // Pictures are mostly runs of one colour: a pixel like the one before it needs no lookup.
        std::uint32_t before = ~0u;
        int index = 0;
        for (int x = 0; x < image.Width(); ++x) {
            if (isClear(x, y)) continue;
            const std::uint32_t colour = row[x] & 0xFFFFFF;
            if (colour != before) {
                before = colour;
                index = table.IndexOf(colour);
                if (index < 0) return GdImage();
            }
            pal->pixels[y][x] = static_cast<unsigned char>(index);
        }
    }
    if (!table.Allocate(pal.get())) return GdImage();
    return pal;
}

// An image of at most 256 colours keeps them exactly; a richer one gets a palette chosen for it.
GdImage PaletteCopy(const CRasterImage& image)
{
    if (GdImage exact = ExactPalette(image, gdMaxColors, [](int, int) { return false; })) return exact;
    return ChosenPalette(image, gdMaxColors);
}

// A GIF palette picture in which every pixel less than half opaque takes one transparent
// entry (in the key colour when the picture had one).
GdImage PaletteCopyWithClear(const CRasterImage& colours, const std::vector<std::uint8_t>& opacity,
                             std::uint32_t clearColour)
{
    const int width = colours.Width(), height = colours.Height();
    auto isClear = [&](int x, int y) {
        return opacity[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + std::size_t(x)] < 128;
    };
    // One entry is kept for the clear pixels.
    GdImage pal = ExactPalette(colours, gdMaxColors - 1, isClear);
    if (!pal) {
        pal = ChosenPalette(colours, gdMaxColors - 1);
        if (!pal || gdImageColorsTotal(pal.get()) >= gdMaxColors) return GdImage();
    }
    const int clearIndex = gdImageColorAllocate(pal.get(), int((clearColour >> 16) & 0xFF),
                                                int((clearColour >> 8) & 0xFF), int(clearColour & 0xFF));
    if (clearIndex < 0) return GdImage();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isClear(x, y)) pal->pixels[y][x] = static_cast<unsigned char>(clearIndex);
    gdImageColorTransparent(pal.get(), clearIndex);
    return pal;
}

// A true-colour picture with an alpha channel, for PNG.
GdImage AlphaCopy(const CRasterImage& colours, const std::vector<std::uint8_t>& opacity)
{
    GdImage im(gdImageCreateTrueColor(colours.Width(), colours.Height()));
    if (!im) return im;
    gdImageAlphaBlending(im.get(), 0);
    gdImageSaveAlpha(im.get(), 1);
    for (int y = 0; y < colours.Height(); ++y) {
        const std::uint32_t* row = colours.Row(y);
        for (int x = 0; x < colours.Width(); ++x) {
            const std::uint32_t v = row[x];
            const int a = GdFromOpacity(
                opacity[static_cast<std::size_t>(y) * static_cast<std::size_t>(colours.Width()) + std::size_t(x)]);
            im->tpixels[y][x] = gdTrueColorAlpha(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), a);
        }
    }
    return im;
}

} // namespace

void KeepKeyApartFrom(CRasterImage& image, ImageTransparency& transparency, COLORREF drawColour)
{
    if (!transparency.keyed || transparency.key != drawColour || image.IsNull()) return;
    const std::uint32_t oldKey = ToPixel(transparency.key);
    std::unordered_map<std::uint32_t, int> shown{{oldKey, 0}};
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x)
            shown.try_emplace(row[x] & 0xFFFFFF, 0);
    }
    const std::uint32_t newKey = UnusedColour(shown, oldKey, ToPixel(drawColour));
    for (int y = 0; y < image.Height(); ++y) {
        std::uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x)
            if ((row[x] & 0xFFFFFF) == oldKey) row[x] = newKey;
    }
    image.MarkDirty();
    transparency.key = ToColorRef(newKey);
}

bool GetImageInfo(std::string_view bytes, ImageFileInfo& info, CString* error)
{
    info = ImageFileInfo();
    const unsigned char* b = Bytes(bytes);
    bool ok = false;
    if (bytes.size() >= 6 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a"))
        ok = GifHeader(bytes, info, error);
    else if (bytes.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        ok = JpegHeader(bytes, info, error);
    else if (bytes.size() >= 8 && std::memcmp(b, "\x89PNG\r\n\x1A\n", 8) == 0)
        ok = PngHeader(bytes, info, error);
    else
        ok = Fail(error, "The file is not a GIF, JPEG or PNG image.");
    if (!ok) info = ImageFileInfo();
    return ok;
}

bool GetImageFileInfo(const CString& path, ImageFileInfo& info, CString* error)
{
    info = ImageFileInfo();
    std::string bytes;
    if (!ReadImageBytes(path, bytes, error)) return false;
    return GetImageInfo(bytes, info, error);
}

namespace {

bool Decode(std::string_view bytes, CRasterImage& image, ImageTransparency* transparency, int* format, CString* error)
{
    if (transparency) *transparency = ImageTransparency();
    InstallQuietErrors();
    image = CRasterImage();
    if (format) *format = kImageFormatUnknown;
    ImageFileInfo info;
    if (!GetImageInfo(bytes, info, error)) return false;
    if (info.format == kImageFormatGif && !GifStructure(bytes, error)) return false;
    if (info.format == kImageFormatJpeg && !JpegStructure(bytes, error)) return false;
    if (bytes.size() > static_cast<std::size_t>(kMaxFileBytes)) return Fail(error, "The image file is too large.");

    if (!GdLibrary().Load()) return Fail(error, GdLibrary().Explain("The image library cannot be loaded").c_str());

    int size = static_cast<int>(bytes.size());
    void* data = const_cast<char*>(bytes.data()); // the decoders only read
    GdImage im;
    switch (info.format) {
    case kImageFormatGif: im.reset(gdImageCreateFromGifPtr(size, data)); break;
    case kImageFormatJpeg:
        // Warnings (a stream that ends early, a damaged segment) count as failures.
        im.reset(gdImageCreateFromJpegPtrEx(size, data, 0));
        break;
    default: im.reset(gdImageCreateFromPngPtr(size, data)); break;
    }
    if (!im || gdImageSX(im.get()) <= 0 || gdImageSY(im.get()) <= 0) return Fail(error, "The image file is damaged.");
    if (!CopyFromGd(im.get(), info.format == kImageFormatGif, image, transparency))
        return Fail(error, "The image is too large.");
    if (format) *format = info.format;
    return true;
}

} // namespace

bool DecodeImage(std::string_view bytes, CRasterImage& image, int* format, CString* error)
{
    return Decode(bytes, image, nullptr, format, error);
}

bool DecodeImage(std::string_view bytes, CRasterImage& image, ImageTransparency& transparency, int* format,
                 CString* error)
{
    return Decode(bytes, image, &transparency, format, error);
}

bool LoadImageFile(const CString& path, CRasterImage& image, int* format, CString* error)
{
    image = CRasterImage();
    if (format) *format = kImageFormatUnknown;
    std::string bytes;
    if (!ReadImageBytes(path, bytes, error)) return false;
    return DecodeImage(bytes, image, format, error);
}

bool LoadImageFile(const CString& path, CRasterImage& image, ImageTransparency& transparency, int* format,
                   CString* error)
{
    image = CRasterImage();
    transparency = ImageTransparency();
    if (format) *format = kImageFormatUnknown;
    std::string bytes;
    if (!ReadImageBytes(path, bytes, error)) return false;
    return DecodeImage(bytes, image, transparency, format, error);
}

bool EncodeImage(const CRasterImage& image, int format, std::string& bytes, int jpegQuality)
{
    return EncodeImage(image, ImageTransparency(), format, bytes, jpegQuality);
}

bool EncodeImage(const CRasterImage& image, const ImageTransparency& transparency, int format, std::string& bytes,
                 int jpegQuality)
{
    InstallQuietErrors();
    bytes.clear();
    if (image.IsNull()) return false;
    if (format != kImageFormatGif && format != kImageFormatJpeg && format != kImageFormatPng) return false;
    CRasterImage colours;
    std::vector<std::uint8_t> opacity;
    const bool clear = format != kImageFormatJpeg && WrittenPixels(image, transparency, colours, opacity);
    int size = 0;
    void* data = nullptr;
    if (clear && format == kImageFormatGif) {
        GdImage pal = PaletteCopyWithClear(colours, opacity, transparency.keyed ? ToPixel(transparency.key) : 0xFFFFFF);
        if (!pal) return false;
        data = gdImageGifPtr(pal.get(), &size);
    } else if (clear) {
        GdImage im = AlphaCopy(colours, opacity);
        if (!im) return false;
        data = gdImagePngPtr(im.get(), &size);
    } else if (format == kImageFormatGif) {
        GdImage pal = PaletteCopy(image);
        if (!pal) return false;
        data = gdImageGifPtr(pal.get(), &size);
    } else {
        GdImage trueColour = TrueColourCopy(image);
        if (!trueColour) return false;
        if (format == kImageFormatJpeg)
            data = gdImageJpegPtr(trueColour.get(), &size, std::clamp(jpegQuality, 0, 100));
        else
            data = gdImagePngPtr(trueColour.get(), &size);
    }
    if (!data) return false;
    bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    gdFree(data);
    return size > 0;
}

int SaveImageFile(const CString& path, const CRasterImage& image, int format, int jpegQuality)
{
    return SaveImageFile(path, image, ImageTransparency(), format, jpegQuality);
}

int SaveImageFile(const CString& path, const CRasterImage& image, const ImageTransparency& transparency, int format,
                  int jpegQuality)
{
    if (path.IsEmpty()) return 0;
    std::string bytes;
    if (!EncodeImage(image, transparency, format, bytes, jpegQuality)) return 0;
    return WriteWholeFile(ResolveForCreate(path), bytes) ? 1 : 0;
}
