#pragma once
// Bitmap (.bmp) files of pictures drawn in memory: the information block that describes the
// pixels at a depth of 1, 4, 8, 16, 24 or 32 bits, and the writer of the file from it.

#include <cstdint>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gfx/RasterImage.h"

// The 40-byte header of the pixels (BITMAPINFOHEADER) and the colour table that follows it.
struct BitmapInfo
{
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: the rows are stored from the bottom up
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0; // BI_RGB: the pixels as they are
    std::uint32_t sizeImage = 0;   // bytes of pixel rows, each padded to 4 bytes
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0; // entries of the colour table
    std::uint32_t clrImportant = 0;
    // Entries 0x00RRGGBB, written as blue, green, red and a zero byte.
    std::vector<std::uint32_t> colours;

    // Bytes of one stored row.
    std::uint32_t RowBytes() const { return ((static_cast<std::uint32_t>(width) * bitCount + 31) / 32) * 4; }
};

// The information for the picture stored at `planes` x `bitsPerPixel` bits a pixel, rounded up to
// 1, 4, 8, 16, 24 or 32: a colour table of 2, 16 or 256 entries for the depths up to 8 (a standard
// palette: black and white; the 16 colours of VGA; a 6x6x6 colour cube with 40 greys), none for
// the deeper ones. An image without pixels gives a width and height of 0.
BitmapInfo CreateBitmapInfo(const CRasterImage& image, int bitsPerPixel = 24, int planes = 1);

// The bytes of the .bmp file: the 14-byte file header ("BM", file size, offset of the pixels),
// the 40-byte header, the colour table and the pixel rows from the bottom up (each pixel as the
// nearest colour of the table at the depths up to 8; 5-5-5 bits at 16; blue, green, red at 24;
// and a fourth zero byte at 32).
std::vector<unsigned char> EncodeBitmapFile(const BitmapInfo& info, const CRasterImage& image);

// Writes the .bmp file (through a temporary file and a rename: a failed write leaves an old file
// as it was); false, with the reason in `error`, when it could not be written.
bool WriteBitmapFile(const CString& path, const BitmapInfo& info, const CRasterImage& image, CString* error = nullptr);
