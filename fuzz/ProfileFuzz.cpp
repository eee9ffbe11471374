// Profile (INI) files: every listing and read into buffers of every small size, then a write.

#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    // The first byte picks the buffer size, the rest is the file.
    const DWORD bufferSize = data[0] % 40;
    const std::string path =
        fuzz::WriteScratchFile("fuzz.ini", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    // Exactly the asked size on the heap, so the sanitizer sees a write past it.
    std::vector<char> buffer(bufferSize ? bufferSize : 1);
    char* out = bufferSize ? buffer.data() : nullptr;

    GetPrivateProfileString(nullptr, nullptr, "", out, bufferSize, path.c_str());
    // Every call reads the file again: a few sections and keys give every path its turn.
    int reads = 0;
    for (const CString& section : GetProfileSectionNames(path.c_str())) {
        if (++reads > 64) break;
        GetPrivateProfileString(section, nullptr, "", out, bufferSize, path.c_str());
        for (const CString& key : GetProfileKeyNames(section, path.c_str())) {
            if (++reads > 64) break;
            GetPrivateProfileString(section, key, "default", out, bufferSize, path.c_str());
            GetPrivateProfileCString(section, key, "", path.c_str());
            GetPrivateProfileInt(section, key, 7, path.c_str());
        }
    }
    // Every other byte must survive a write, whatever the file held.
    if (data[0] & 0x80) WritePrivateProfileString("Fuzz", "Key", "value", path.c_str());
    return 0;
}
