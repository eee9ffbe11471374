#pragma once
// The Blowfish block cipher over nettle, with the published key schedule (any key of 1 to 56
// bytes, taken cyclically) and the published block order: each 8-byte block is two big-endian
// 32-bit halves. Callers that store their blocks another way reorder the bytes themselves.

#include <nettle/blowfish.h>

#include <cstddef>
#include <cstdint>

class CBlowfish
{
public:
    static constexpr std::size_t kBlockSize = BLOWFISH_BLOCK_SIZE;
    static constexpr std::size_t kMaxKeySize = BLOWFISH_MAX_KEY_SIZE;

    // False for an empty key or one longer than 56 bytes; the cipher is then unusable.
    bool SetKey(const unsigned char* key, std::size_t length);
    // Enciphers whole 8-byte blocks; `length` must be a multiple of 8 (false otherwise, and
    // nothing is written). `out` may be `in`.
    bool Encrypt(const unsigned char* in, std::size_t length, unsigned char* out) const;

private:
    blowfish_ctx m_ctx{};
    bool m_keyed = false;
};
