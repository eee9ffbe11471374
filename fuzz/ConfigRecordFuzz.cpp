// The configuration block file: the validity test and, for a block it accepts, every face name.

#include <vector>

#include "view/ConfigRecord.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so a read past the block is seen.
    const std::vector<unsigned char> record(data, data + size);
    if (!IsConfigRecord(record.data(), record.size())) return 0;
    for (std::size_t row = 0; row < kConfigFontRowCount; ++row) {
        const std::string face = ConfigFaceName(record, row);
        // An accepted block's faces are C strings inside their fields.
        const char* field = reinterpret_cast<const char*>(&record[kConfigFontRowsOffset + row * kConfigFontRowSize]);
        if (face != field) __builtin_trap();
    }
    ConfigField(record, kConfigBackgroundOffset);
    return 0;
}
