/*
 * Password texts are made and checked with one derivation, Derive, and read back by one parser,
 * Parse. The iteration count and the salt travel inside the text, so a check repeats the work with
 * the stored values, and texts made with another count still verify. The salt and key sizes are
 * fixed, so changing either constant makes the texts already stored unreadable to Parse.
 */
#include "platform/crypto/PasswordHash.h"

#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "platform/crypto/HexText.h"

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256$";
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kKeySize = 32;

int HexDigit(char c)
{
    // Upper-case digits are refused: HexOfBytes writes lower case only.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadHex(std::string_view text, uint8_t* out, std::size_t size)
{
    // The exact length is checked first, which keeps every index in the loop within the text.
    if (text.size() != size * 2) return false;
    for (std::size_t i = 0; i < size; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

struct Parsed
{
    unsigned iterations = 0;
    uint8_t salt[kSaltSize];
    uint8_t key[kKeySize];
};

bool Parse(std::string_view text, Parsed& p)
{
    if (text.substr(0, kScheme.size()) != kScheme) return false;
    text.remove_prefix(kScheme.size());
    std::size_t d1 = text.find('$');
    // Seven digits are enough for the upper limit of 1000000 and keep the sum below from
    // overflowing.
    if (d1 == std::string_view::npos || d1 == 0 || d1 > 7) return false;
    unsigned long n = 0;
    for (char c : text.substr(0, d1)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    if (n < 1000 || n > 1000000) return false;
    p.iterations = static_cast<unsigned>(n);
    text.remove_prefix(d1 + 1);
    std::size_t d2 = text.find('$');
    if (d2 == std::string_view::npos) return false;
    // The key takes all that is left, so anything after its 64 digits fails the length check in
    // ReadHex.
    return ReadHex(text.substr(0, d2), p.salt, kSaltSize) && ReadHex(text.substr(d2 + 1), p.key, kKeySize);
}

void Derive(std::string_view password, unsigned iterations, const uint8_t* salt, uint8_t* key)
{
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), iterations, kSaltSize, salt,
                       kKeySize, key);
}

} // namespace

std::string PasswordHash(std::string_view password, unsigned iterations)
{
    if (password.empty() || password.size() > kPasswordMaxLength) return std::string();
    if (iterations < 1000 || iterations > 1000000) return std::string();
    uint8_t salt[kSaltSize];
    std::size_t got = 0;
    // getrandom may be interrupted or give fewer bytes than asked, so the loop goes on until the
    // salt is full.
    while (got < sizeof salt) {
        ssize_t n = getrandom(salt + got, sizeof salt - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::string();
        }
        got += static_cast<std::size_t>(n);
    }
    uint8_t key[kKeySize];
    Derive(password, iterations, salt, key);
    return std::string(kScheme) + std::to_string(iterations) + "$" + HexOfBytes(salt, sizeof salt) + "$" +
           HexOfBytes(key, sizeof key);
}

bool PasswordCheck(std::string_view password, std::string_view stored)
{
    Parsed p;
    if (!Parse(stored, p)) return false;
    if (password.size() > kPasswordMaxLength) return false;
    uint8_t key[kKeySize];
    Derive(password, p.iterations, p.salt, key);
    // An empty password never matches, but costs the same as any other.
    return memeql_sec(key, p.key, kKeySize) != 0 && !password.empty();
}

bool IsPasswordHash(std::string_view text)
{
    Parsed p;
    return Parse(text, p);
}
