#pragma once
// SHA-256 (FIPS 180-4) over nettle. The publish manifest compares what is in the web with what
// was sent by it, since a size alone misses a page edited to the same length.

#include <nettle/sha2.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/CString.h"

class CSha256
{
public:
    static constexpr std::size_t kDigestSize = SHA256_DIGEST_SIZE;
    using Digest = std::array<unsigned char, kDigestSize>;

    CSha256();
    void Update(const void* data, std::size_t length);
    // The digest; the object starts over afterwards.
    Digest Finish();
    // The digest as 64 lower-case hex digits; the object starts over afterwards.
    std::string FinishHex();

    static std::string OfBytes(std::string_view bytes);
    // False when the file cannot be read (missing, a folder, a read error midway).
    static bool OfFile(const CString& path, std::string& hex);

private:
    sha256_ctx m_ctx;
};
