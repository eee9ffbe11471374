/*
 * Builds, checks and reads a flat byte block whose numbers are stored as little-endian 32-bit
 * values. BuildDefaultConfigRecord starts from zeroed bytes, writes the version text and size that
 * IsConfigRecord tests, then has parseDefaultFontRow turn each text row into a binary one. The 16
 * rows of 76 bytes start at byte 16 and so end at 1232, where the single fields begin.
 * IsConfigRecord takes a raw pointer and length, while the accessors check each offset against the
 * vector's size.
 */
#include "view/ConfigRecord.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kVersion[] = "ver 3.00";

// Face, points, style bits and five further numbers; the record keeps the face, the points,
// the style bits and the fifth field.
const char* const kDefaultFontRows[kConfigFontRowCount] = {
    "Times New Roman,12,0,1,0,2,0,0",  "Times New Roman,12,8,1,0,1,1,0", "Times New Roman,12,0,1,24,2,2,0",
    "Courier New,10,0,1,24,1,1,0",     "Courier New,12,0,1,0,2,0,0",     "Courier New,10,0,1,0,1,1,0",
    "Times New Roman,12,0,1,24,2,0,0", "Times New Roman,24,4,1,0,2,0,0", "Times New Roman,18,4,1,0,2,0,0",
    "Times New Roman,14,4,1,0,2,0,0",  "Times New Roman,12,4,1,0,2,0,0", "Times New Roman,10,4,1,0,2,0,0",
    "Times New Roman,8,4,1,0,2,0,0",   "Symbol,14,0,1,24,0,1,0",         "Arial,14,0,1,32,1,1,255",
    "Times New Roman,12,0,1,0,2,0,0",
};

// Splits the text at its commas and writes one binary row. "Courier New,10,0,1,24,1,1,0" gives the
// face at byte 0, 10 at 64, 0 at 68 and 24 at 72. `row` must have room for kConfigFontRowSize
// bytes.
void parseDefaultFontRow(const char* text, unsigned char* row)
{
    std::string fields[8];
    int n = 0;
    for (const char* p = text; *p && n < 8; ++p) {
        if (*p == ',') {
            ++n;
        } else {
            fields[n] += *p;
        }
    }
    std::memset(row, 0, kConfigFontRowSize);
    // Copies at most 63 bytes, so the zeroed row always keeps a NUL after the face.
    std::memcpy(row, fields[0].data(), std::min<std::size_t>(fields[0].size(), kConfigFaceNameSize - 1));
    const auto put = [row](std::size_t offset, long value) {
        const auto v = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            row[offset + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(64, std::strtol(fields[1].c_str(), nullptr, 10));
    put(68, std::strtol(fields[2].c_str(), nullptr, 10));
    put(72, std::strtol(fields[4].c_str(), nullptr, 10));
}

} // namespace

bool IsConfigRecord(const unsigned char* record, std::size_t length)
{
    // The length test must come first, since all later reads rely on it.
    if (!record || length < kConfigRecordSize) return false;
    // sizeof counts the terminating NUL, so nine bytes are compared and a longer version text
    // fails.
    if (std::memcmp(record, kVersion, sizeof kVersion) != 0) return false;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = (size << 8) | record[kConfigSizeOffset + i];
    if (size != kConfigRecordSize) return false;
    for (std::size_t row = 0; row < kConfigFontRowCount; ++row) {
        const unsigned char* face = record + kConfigFontRowsOffset + row * kConfigFontRowSize;
        if (!std::memchr(face, '\0', kConfigFaceNameSize)) return false;
    }
    return true;
}

std::string ConfigFaceName(const std::vector<unsigned char>& record, std::size_t row)
{
    const std::size_t offset = kConfigFontRowsOffset + row * kConfigFontRowSize;
    if (row >= kConfigFontRowCount || offset + kConfigFaceNameSize > record.size()) return {};
    const char* face = reinterpret_cast<const char*>(record.data() + offset);
    return std::string(face, strnlen(face, kConfigFaceNameSize));
}

std::uint32_t ConfigField(const std::vector<unsigned char>& record, std::size_t offset)
{
    std::uint32_t v = 0;
    // A field that doesn't fit whole reads as 0, which a caller can't tell from a stored 0.
    if (offset + 4 > record.size()) return 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | record[offset + i];
    return v;
}

void SetConfigField(std::vector<unsigned char>& record, std::size_t offset, std::uint32_t value)
{
    if (offset + 4 > record.size()) return;
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::vector<unsigned char> BuildDefaultConfigRecord(int horzRes, int horzSizeMm)
{
    std::vector<unsigned char> record(kConfigRecordSize, 0);
    std::memcpy(record.data(), kVersion, sizeof kVersion);
    SetConfigField(record, kConfigSizeOffset, kConfigRecordSize);
    for (std::size_t i = 0; i < kConfigFontRowCount; ++i) {
        parseDefaultFontRow(kDefaultFontRows[i], &record[kConfigFontRowsOffset + i * kConfigFontRowSize]);
    }
    const int fiftieths = 12;
    int pixels = 0;
    // A fiftieth of an inch is 0.508 mm, hence 508 / 1000. With 1920 pixels over 508 mm, 12
    // fiftieths give 23 pixels, and the half, rounded up, is 12. A width of zero or less leaves
    // both at 0.
    if (horzSizeMm > 0) pixels = fiftieths * horzRes * 508 / horzSizeMm / 1000;
    const int half = (pixels + 1) / 2;
    SetConfigField(record, 1232, static_cast<std::uint32_t>(half));
    SetConfigField(record, 1236, static_cast<std::uint32_t>(half));
    SetConfigField(record, 1240, fiftieths);
    SetConfigField(record, 1244, fiftieths);
    SetConfigField(record, 1248, 1);
    SetConfigField(record, 1252, 0);
    SetConfigField(record, 1256, 1);
    SetConfigField(record, kConfigSysBackgroundOffset, 0);
    SetConfigField(record, kConfigBackgroundOffset, 0xC0C0C0);
    SetConfigField(record, 1268, 1);
    SetConfigField(record, 1272, 0xFF0000);
    return record;
}
