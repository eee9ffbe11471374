#pragma once
// MD5 (RFC 1321) over nettle, for the hashed password fields of the web's tables. Not for
// anything that must resist a forger: the manifest uses SHA-256.

#include <nettle/md5.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class CMd5
{
public:
    static constexpr std::size_t kDigestSize = MD5_DIGEST_SIZE;
    using Digest = std::array<unsigned char, kDigestSize>;

    CMd5();
    void Update(const void* data, std::size_t length);
    // The digest; the object starts over afterwards.
    Digest Finish();

    static Digest OfBytes(std::string_view bytes);
    static std::string HexOfBytes(std::string_view bytes);

private:
    md5_ctx m_ctx;
};
