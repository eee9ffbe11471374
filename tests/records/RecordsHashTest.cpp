// The stored password hash: MD5 and Blowfish against their published vectors, the little-endian
// block order, and fixed hashes of a few passwords computed by an independent implementation.

#include <cstring>
#include <string>

#include "data/FieldHash.h"
#include "platform/crypto/HexText.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Unhex(const char* hex)
{
    std::string out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
    return out;
}

std::string Hex(const std::string& bytes)
{
    return HexOfBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

const unsigned char* Bytes(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(RecordsHash, Md5GivesTheRfc1321DigestsAndZeroesTheRestOfTheBuffer)
{
    struct
    {
        const char* text;
        const char* digest;
    } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                 {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                 {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}};
    for (const auto& c : cases) {
        unsigned char out[128];
        std::memset(out, 0xAA, sizeof out);
        ASSERT_EQ(MD5Digest(reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text), out, sizeof out), 16);
        EXPECT_EQ(HexOfBytes(out, 16), c.digest) << c.text;
        for (size_t k = 16; k < sizeof out; ++k)
            ASSERT_EQ(out[k], 0) << k;
    }
}

TEST(RecordsHash, BlowfishBlocksAreTheReversedPublishedBlocks)
{
    // Published (big-endian) vectors: key, plain, cipher. The buffer cipher reads each half
    // little-endian and writes R' then L', so the input halves are byte-reversed and the whole
    // output block comes out reversed.
    struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {{"0000000000000000", "0000000000000000", "4ef997456198dd78"},
                 {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
                 {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"}};
    for (const auto& c : cases) {
        std::string plain = Unhex(c.plain), key = Unhex(c.key), expected = Unhex(c.cipher);
        std::string in =
            std::string(plain.rbegin() + 4, plain.rend()) + std::string(plain.rbegin(), plain.rbegin() + 4);
        std::string out(8, '\0');
        ASSERT_EQ(
            BlowfishEncipherBuffer(Bytes(in), 8, Bytes(key), key.size(), reinterpret_cast<unsigned char*>(out.data())),
            8);
        EXPECT_EQ(Hex(out), Hex(std::string(expected.rbegin(), expected.rend()))) << c.cipher;
    }
    unsigned char out[8];
    const unsigned char key[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(BlowfishEncipherBuffer(key, 5, key, 5, out), 0) << "odd lengths are refused";
}

TEST(RecordsHash, PasswordsHashToTheFixedStoredTexts)
{
    // Computed with OpenSSL's Blowfish and Python's MD5 under the same key and block order.
    struct
    {
        const char* password;
        const char* storedHex;
    } cases[] = {
        {"a", "ab"},
        {"secret", "9402d1ac6940"},
        {"password", "f2021824ddcaca13"},
        {"admin123", "8d5dce3446191570"},
        {"pw839", "5d6d8f33"}, // two zero cipher bytes (0 and 1 of five): "3" = 48 + 2^0 + 2^1 follows
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(HashedPassword(c.password).str()), c.storedHex) << c.password;
    // Longer passwords use eight cipher bytes; the hash never exceeds nine characters.
    EXPECT_EQ(HashedPassword("a much longer password").GetLength(), 8);
    char out[18];
    HashFieldValue("pw839", out, 16);
    EXPECT_LE(std::strlen(out), 17u);
    EXPECT_EQ(HashedPassword("secret"), HashedPassword("secret"));
}

} // namespace
