/*
 * Each byte gives its high four bits first, then its low four: 0x4F becomes 4f.
 */
#include "platform/crypto/HexText.h"

std::string HexOfBytes(const unsigned char* bytes, std::size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}
