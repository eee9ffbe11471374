#pragma once
// The 1,288-byte configuration block ("ver 3.00") that the page editor's layout reads: its
// validity test and the record of defaults used when no valid file exists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kConfigRecordSize = 1288;
constexpr std::size_t kConfigSizeOffset = 12;
constexpr std::size_t kConfigFontRowsOffset = 16;
constexpr std::size_t kConfigFontRowSize = 76;
constexpr std::size_t kConfigFontRowCount = 16;
// Each font row starts with its face name, NUL-terminated inside this many bytes.
constexpr std::size_t kConfigFaceNameSize = 64;
constexpr std::size_t kConfigSysBackgroundOffset = 1260;
constexpr std::size_t kConfigBackgroundOffset = 1264;

// True when the block starts with the NUL-terminated text "ver 3.00", its size field at byte 12
// holds 1288 and it really is that long: a shorter block would be read past its end. A block
// with a face name that fills its field without a NUL is refused too: every reader of a face
// takes it as a C string.
bool IsConfigRecord(const unsigned char* record, std::size_t length);

// The face name of font row `row` (0 to 15), never read beyond its field; empty when the row
// lies outside the record.
std::string ConfigFaceName(const std::vector<unsigned char>& record, std::size_t row);

// The default record. `horzRes` and `horzSizeMm` are the display's width in pixels and in
// millimetres; they turn the two default sizes (fiftieths of an inch) into pixels.
std::vector<unsigned char> BuildDefaultConfigRecord(int horzRes, int horzSizeMm);

// Little-endian 32-bit fields of the record.
std::uint32_t ConfigField(const std::vector<unsigned char>& record, std::size_t offset);
void SetConfigField(std::vector<unsigned char>& record, std::size_t offset, std::uint32_t value);
