// The hashes and the cipher against the published test vectors: FIPS 180-4's examples for
// SHA-256, RFC 1321's test suite for MD5, and Eric Young's Blowfish vectors (fixed-length keys
// and the variable-length key schedule, short keys included).

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/crypto/Blowfish.h"
#include "platform/crypto/HexText.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Sha256.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks SHA-256, MD5 and Blowfish against known answers and probes how each class treats awkward
// input. Keys and plain blocks are written as hex and turned into bytes by Bytes(); results come
// back as lower-case hex, so the upper-case Blowfish answers pass through Lower() before
// comparison. The digests are also computed by a second route, in chunks for SHA-256 and as raw
// bytes for MD5, and both routes must agree. The Blowfish tests depend on call order, because
// Encrypt() works only after a successful SetKey().
std::vector<unsigned char> Bytes(const std::string& hex)
{
    std::vector<unsigned char> out;
    // Testing i + 1 keeps an empty string from wrapping around and leaves out an unpaired last
    // digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

std::string Lower(std::string s)
{
    // The cast to unsigned char is required: tolower() is undefined for negative values other than
    // EOF.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only the file digest needs a temporary folder; the other tests here use no fixture.
class CryptoFile : public TwTest
{
};

} // namespace

TEST(CryptoSha256, PublishedVectors)
{
    // The 56-byte input matters for padding: with one marker byte and eight length bytes it comes
    // to 65, just over a 64-byte block, so a second block is needed.
    const struct
    {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSha256::OfBytes(c.input), c.digest) << c.input.size() << " bytes";
        // Fed in uneven chunks, across block boundaries, the digest is the same.
        CSha256 h;
        // Steps run 1, 4, 13, 40, 121, 167 and so on, staying within 1 to 197, so the loop always
        // advances. The 56-byte input is fed as 1, 4, 13 and a last piece cut from 40 to 38. Empty
        // input never calls Update() at all.
        for (std::size_t pos = 0, step = 1; pos < c.input.size(); pos += step, step = step * 3 % 197 + 1)
            h.Update(c.input.data() + pos, std::min(step, c.input.size() - pos));
        EXPECT_EQ(h.FinishHex(), c.digest) << c.input.size() << " bytes in chunks";
    }
}

TEST_F(CryptoFile, FileDigestMatchesBytesAndUnreadableFilesFail)
{
    std::string bytes;
    // The low byte of i * 7 repeats every 256 bytes; adding i >> 9 shifts the pattern every 512,
    // so blocks read in the wrong order would change the digest.
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>(i * 7 + (i >> 9));
    const CString path = WriteTempFile("big.bin", bytes);
    std::string hex = "unchanged";
    ASSERT_TRUE(CSha256::OfFile(path, hex));
    EXPECT_EQ(hex, CSha256::OfBytes(bytes));
    // A failed read leaves the caller's text alone.
    hex = "unchanged";
    EXPECT_FALSE(CSha256::OfFile(TempDir() + "none.bin", hex));
    // On Linux a folder can be opened for reading and fails only when read, so this reaches a
    // different failure from the missing file.
    EXPECT_FALSE(CSha256::OfFile(TempDir(), hex)) << "a folder is not a file";
    EXPECT_EQ(hex, "unchanged");
}

TEST(CryptoMd5, Rfc1321TestSuite)
{
    // The 62-character input also spills its padding into a second 64-byte block, and the
    // 80-character one has more than a block of data.
    const struct
    {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMd5::HexOfBytes(c.input), c.digest) << c.input;
        const CMd5::Digest d = CMd5::OfBytes(c.input);
        EXPECT_EQ(HexOfBytes(d.data(), d.size()), c.digest) << c.input;
    }
}

TEST(CryptoBlowfish, PublishedVectors)
{
    const struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        // The variable-length key schedule: keys shorter than a block are taken cyclically.
        {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
        {"F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
        {"F0E1D2", "FEDCBA9876543210", "E9C2B70A1BC65CF3"},
        {"F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},
        {"F0E1D2C3B4", "FEDCBA9876543210", "B39E44481BDB1E6E"},
    };
    for (const auto& c : cases) {
        // The key length follows from the hex text: F0E1D2 becomes three bytes, and that size is
        // what SetKey() receives.
        const std::vector<unsigned char> key = Bytes(c.key), plain = Bytes(c.plain);
        CBlowfish bf;
        ASSERT_TRUE(bf.SetKey(key.data(), key.size())) << c.key;
        unsigned char out[8] = {};
        ASSERT_TRUE(bf.Encrypt(plain.data(), plain.size(), out)) << c.key;
        EXPECT_EQ(HexOfBytes(out, sizeof out), Lower(c.cipher)) << "key " << c.key;
    }
}

TEST(CryptoBlowfish, BlocksAreIndependentAndBadInputIsRefused)
{
    const std::vector<unsigned char> key = Bytes("0123456789ABCDEF");
    CBlowfish bf;
    unsigned char out[16] = {};
    const std::vector<unsigned char> plain = Bytes("11111111111111111111111111111111");
    EXPECT_FALSE(bf.Encrypt(plain.data(), 16, out)) << "no key yet";
    ASSERT_TRUE(bf.SetKey(key.data(), key.size()));
    // Two equal blocks encipher alike (ECB), in place too.
    std::vector<unsigned char> buffer = plain;
    // Source and destination are the same buffer, so each block must be read in full before its
    // result is stored.
    ASSERT_TRUE(bf.Encrypt(buffer.data(), buffer.size(), buffer.data()));
    EXPECT_EQ(HexOfBytes(buffer.data(), buffer.size()), "61f9c3802281b09661f9c3802281b096");
    // A length that is no multiple of a block writes nothing.
    unsigned char untouched[16] = {};
    // Twelve bytes hold one whole block and a half; not even the whole one may be written.
    EXPECT_FALSE(bf.Encrypt(plain.data(), 12, untouched));
    EXPECT_EQ(HexOfBytes(untouched, sizeof untouched), std::string(32, '0'));
    // A good key was set earlier, so this shows that a refused key also discards the previous one.
    EXPECT_FALSE(bf.SetKey(key.data(), 0));
    EXPECT_FALSE(bf.Encrypt(plain.data(), 8, out)) << "a refused key leaves no usable cipher";
    // Blowfish keys end at 56 bytes, so 57 is the first length too long. The parentheses matter:
    // braces would make a vector of two elements.
    const std::vector<unsigned char> tooLong(57, 1);
    EXPECT_FALSE(bf.SetKey(tooLong.data(), tooLong.size()));
}
