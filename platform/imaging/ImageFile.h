#pragma once
// Image files: GIF, JPEG and PNG read into true colour, and written back as GIF (8 bits per
// pixel with a palette made for the picture), JPEG or PNG. Files are checked before the decoder
// sees them, so truncated or damaged files are refused with a reason instead of being half read.

#include <cstdint>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/RasterImage.h"

// Format codes as the program stores and passes them.
constexpr int kImageFormatUnknown = 0;
constexpr int kImageFormatGif = 2;
constexpr int kImageFormatJpeg = 10;
constexpr int kImageFormatPng = 20;
// A surface's default save format: the format the picture was read in (PNG for one that was not).
constexpr int kImageFormatOwn = 5;

// The JPEG quality the program writes with unless a caller asks for another.
constexpr int kDefaultJpegQuality = 30;

struct ImageFileInfo
{
    int format = kImageFormatUnknown;
    int width = 0; // for GIF the logical screen, which is what a browser shows
    int height = 0;
};

// What of a picture lets the page behind it show through. The true-colour image has no alpha,
// so this travels beside it: a picture loaded, drawn on and saved keeps its see-through parts.
struct ImageTransparency
{
    // Palette pictures (GIF) whose see-through entries are fully clear: every pixel of this
    // colour is see-through. It is a colour that no visible pixel of the picture had.
    bool keyed = false;
    COLORREF key = 0;
    // Pictures with an alpha channel (PNG): every pixel as read, 0xAARRGGBB (AA 255 opaque,
    // 0 clear), row by row; the image shows them over white. On writing, a pixel that still
    // shows its colour over white is written as read, and a pixel drawn on is written opaque.
    std::vector<std::uint32_t> loaded;

    bool Any() const { return keyed || !loaded.empty(); }
};

// Drawing in the key colour of a keyed picture would make what is drawn see-through: moves the
// key (and the pixels in it) to a colour the picture does not show when `drawColour` is it.
void KeepKeyApartFrom(CRasterImage& image, ImageTransparency& transparency, COLORREF drawColour);

// Format and size from the file's header, without decoding the pixels; false (and a reason in
// `error`) when the file is missing, unknown or damaged in its header.
bool GetImageFileInfo(const CString& path, ImageFileInfo& info, CString* error = nullptr);
// The same for bytes already in memory.
bool GetImageInfo(std::string_view bytes, ImageFileInfo& info, CString* error = nullptr);

// Reads the whole picture as true colour (transparent parts of PNG pictures over white; GIF
// pictures keep the colours of their palette). On failure the image is left empty and false is
// returned with a reason. `format` (when given) receives the file's format code.
bool LoadImageFile(const CString& path, CRasterImage& image, int* format = nullptr, CString* error = nullptr);
bool DecodeImage(std::string_view bytes, CRasterImage& image, int* format = nullptr, CString* error = nullptr);
// The same, keeping what is see-through: palette pictures show their see-through pixels in the
// key colour, pictures with an alpha channel show them over white.
bool LoadImageFile(const CString& path, CRasterImage& image, ImageTransparency& transparency, int* format = nullptr,
                   CString* error = nullptr);
bool DecodeImage(std::string_view bytes, CRasterImage& image, ImageTransparency& transparency, int* format = nullptr,
                 CString* error = nullptr);

// The file bytes of the image in a format; false for an empty image or an unknown format code.
bool EncodeImage(const CRasterImage& image, int format, std::string& bytes, int jpegQuality = kDefaultJpegQuality);
// The same, with see-through parts: GIF gets a transparent palette entry for every pixel less
// than half opaque, PNG an alpha channel; JPEG has none and is written as without.
bool EncodeImage(const CRasterImage& image, const ImageTransparency& transparency, int format, std::string& bytes,
                 int jpegQuality = kDefaultJpegQuality);

// Writes the image to the file in the format of the code: 2 GIF at 8 bits per pixel, 10 JPEG at
// 24 bits per pixel with the quality factor, 20 PNG at 24 bits per pixel. Returns 1 when written.
// The file is replaced only once the new one is complete; on failure the old file stays as it was.
int SaveImageFile(const CString& path, const CRasterImage& image, int format, int jpegQuality = kDefaultJpegQuality);
int SaveImageFile(const CString& path, const CRasterImage& image, const ImageTransparency& transparency, int format,
                  int jpegQuality = kDefaultJpegQuality);
