/*
 * Computes the stored form of a password: HashedPassword calls HashFieldValue, which takes the MD5
 * digest, enciphers its 16 bytes and renders some of them as text. The rendering leaves out zero
 * bytes, because the result is a zero-terminated string, and notes their positions in one extra
 * character.
 */
#include "data/FieldHash.h"

#include <algorithm>
#include <cstring>

#include "platform/crypto/Blowfish.h"
#include "platform/crypto/Md5.h"

namespace {

const unsigned char kHashKey[5] = {0x5C, 0x2E, 0x90, 0xA7, 0xD3};

} // namespace

int MD5Digest(const unsigned char* in, std::size_t length, unsigned char* out, std::size_t outSize)
{
    if (!out || outSize < CMd5::kDigestSize) return 0;
    std::memset(out, 0, outSize);
    CMd5 md5;
    // With length 0 the input pointer is not used, so it may be null.
    if (length) md5.Update(in, length);
    CMd5::Digest digest = md5.Finish();
    std::memcpy(out, digest.data(), digest.size());
    return static_cast<int>(CMd5::kDigestSize);
}

int BlowfishEncipherBuffer(const unsigned char* in, std::size_t length, const unsigned char* key, std::size_t keyLength,
                           unsigned char* out)
{
    if (length % 2 != 0 || !in || !out) return 0;
    CBlowfish cipher;
    if (!cipher.SetKey(key, keyLength)) return 0;
    std::memset(out, 0, length);
    for (std::size_t at = 0; at < length; at += 8) {
        unsigned char block[8] = {};
        // A length of 12 gives a second block of 4 input bytes and 4 zeros, of whose result 4
        // bytes are written.
        std::memcpy(block, in + at, std::min<std::size_t>(8, length - at));
        // The halves are little-endian words; the cipher reads big-endian ones.
        unsigned char swapped[8];
        for (int k = 0; k < 4; ++k) {
            swapped[k] = block[3 - k];
            swapped[4 + k] = block[7 - k];
        }
        unsigned char enciphered[8];
        cipher.Encrypt(swapped, 8, enciphered);
        // R' little-endian, then L' little-endian: the whole block reversed.
        unsigned char result[8];
        for (int k = 0; k < 8; ++k)
            result[k] = enciphered[7 - k];
        std::memcpy(out + at, result, std::min<std::size_t>(8, length - at));
    }
    return static_cast<int>(length);
}

void HashFieldValue(const char* text, char* out, int n)
{
    unsigned char digest[128];
    const std::size_t length = text ? std::strlen(text) : 0;
    MD5Digest(reinterpret_cast<const unsigned char*>(text ? text : ""), length, digest, sizeof digest);
    unsigned char cipher[16];
    BlowfishEncipherBuffer(digest, 16, kHashKey, sizeof kHashKey, cipher);
    const int m = std::min(16, std::max(n, 0));
    unsigned sum = 0;
    int used = 0;
    for (int k = 0; k < m; ++k) {
        if (cipher[k] != 0)
            out[used++] = static_cast<char>(cipher[k]);
        else
            sum += 1u << k;
    }
    if (sum != 0) out[used++] = static_cast<char>((sum + 48) % 256);
    out[used] = '\0';
}

CString HashedPassword(const CString& password)
{
    char out[8 + 2];
    // The whole password goes into the digest; the length, up to 8, limits how many cipher bytes
    // are rendered. An empty password gives an empty text.
    HashFieldValue(password.c_str(), out, std::min(password.GetLength(), 8));
    return CString(out);
}
