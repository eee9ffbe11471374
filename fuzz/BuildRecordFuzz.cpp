// A web's build record, as a rebuild reads it from the cache folder: any bytes are either a
// whole record or none, and a record read is one a rebuild can write again the same way.

#include <string>
#include <unordered_map>

#include "fuzz/FuzzSupport.h"
#include "site/designer/BuildRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string inputs;
    std::unordered_map<std::string, CBuildRecord::Stamp> pages;
    if (!CBuildRecord::Parse(bytes, inputs, pages)) return 0;
    // What was read names every page once, with a name the record can hold.
    for (const auto& [name, stamp] : pages)
        if (name.empty() || name.find('\n') != std::string::npos) __builtin_trap();
    if (inputs.size() != 64) __builtin_trap();
    return 0;
}
